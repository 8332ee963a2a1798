/*
 * Carries out bus operations on a simulated controller's state. For 8- and 16-bit accesses,
 * Resolve maps a space and address to a 16-bit physical register, and then ReadByte and WriteByte
 * apply locks, liveness, port routing and fixed or hidden bit masks. These masks come from tables
 * the constructor builds once from the ChipModel. The 32-bit map keeps in state only the words
 * that differ from their reset values, and the I2C EEPROM is reached through an 8-bit pointer that
 * steps after each byte. Every change to the state passes through Assign or Changed, which append
 * a StateChange to the journal and bump the change count.
 */
#include "libs/comm/simulator/sim_device.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <iterator>

namespace vorlik::commlib::sim {

// Relies on member order: model_ is declared before reset_ and state_, so both are built from the
// moved-in model. An empty live list makes every register live; otherwise only the listed runs are
// live.
SimDevice::SimDevice(ChipModel model)
    : model_(std::move(model)),
      reset_(ResetState(model_)),
      state_(reset_),
      fixedBits_(kRegisterCount, 0),
      hiddenBits_(kRegisterCount, 0),
      portOfData_(kRegisterCount, kNoPort),
      liveRegister_(kRegisterCount, model_.liveRegisters.empty()) {
  for (const LiveRun& run : model_.liveRegisters)
    std::fill(liveRegister_.begin() + run.first, liveRegister_.begin() + run.last + 1, true);
  for (const RegisterModel& reg : model_.registers) {
    fixedBits_[reg.address] = reg.Byte().Fixed();
    hiddenBits_[reg.address] = reg.Byte().Hidden();
  }
  // A later port of the USB or mailbox kind replaces an earlier one in usbPort_ or mailboxPort_.
  for (size_t port = 0; port < model_.ports.size(); ++port) {
    const PortModel& p = model_.ports[port];
    // USB data registers are latches, MDIO value registers are filled by requests and the
    // mailbox's data register holds the byte to store: all are ordinary registers to the bus.
    if (p.kind == PortKind::Usb) usbPort_ = static_cast<int>(port);
    else if (p.kind == PortKind::Mailbox) mailboxPort_ = static_cast<int>(port);
    else if (p.kind != PortKind::Mdio) portOfData_[p.DataAddress()] = static_cast<int>(port);
    // portLive_, portFixed_ and portHidden_ gain one entry per port in model order, so they share
    // the port's index.
    std::vector<bool>& live = portLive_.emplace_back(p.Size(), p.live.empty());
    for (const LiveRun& run : p.live)
      std::fill(live.begin() + run.first, live.begin() + run.last + 1, true);
    portFixed_.emplace_back(p.Size(), 0);
    portHidden_.emplace_back(p.Size(), 0);
    for (const CellRun& run : p.cells) {
      for (uint32_t cell = run.first; cell <= run.last; ++cell) {
        portFixed_.back()[cell] = run.byte.Fixed();
        portHidden_.back()[cell] = run.byte.Hidden();
      }
    }
  }
  // Keyed by address, so Model32 finds a word's description in one lookup.
  for (const Register32Model& reg : model_.registers32) registers32_[reg.address] = reg;
}

// Wide addresses reach 16 bits; every other space takes an 8-bit offset.
bool SimDevice::InSpace(RegisterSpace space, uint32_t address) {
  return address <= (space == RegisterSpace::Wide ? 0xFFFFu : 0xFFu);
}

// Example: a non-wide address 0xFE stepped by 3 gives 0x101 & 0xFF = 0x01.
uint32_t SimDevice::Step(RegisterSpace space, uint32_t address, uint32_t step) {
  return (address + step) & (space == RegisterSpace::Wide ? 0xFFFFu : 0xFFu);
}

uint16_t SimDevice::Resolve(RegisterSpace space, uint32_t address) const {
  // Example: with the page-select register holding 0x22, paged offset 0x10 resolves to 0x2210. The
  // page-select offset on any page, in the wide space too, always reaches the same single
  // register.
  uint32_t wide = address;
  if (space == RegisterSpace::Paged)
    wide = (uint32_t{state_.registers[kPageSelectOffset]} << 8) | address;
  else if (space == RegisterSpace::Mcu)
    wide = (uint32_t{kMcuPage} << 8) | address;
  // Every page shows the one page-select register at the same offset, so that the page can be
  // changed from whichever page is selected.
  if ((wide & 0xFF) == kPageSelectOffset) wide = kPageSelectOffset;
  return static_cast<uint16_t>(wide);
}

// The DDR range is checked first and decides on its own, regardless of the domain locks.
bool SimDevice::Locked(uint16_t physical) const {
  if (model_.ddrWindow && physical >= kDdrWindowFirst && physical < kDdrWindowAddress)
    return state_.ddrWindow != DdrWindow::Open;
  if (!model_.domainLocks) return false;
  const uint32_t page = physical >> 8;
  constexpr uint8_t kLock = 0x40;
  // Bit 0x40 of register 0xFE20 switches off pages 0x82..0xDF, and the same bit of 0xFE22 switches
  // off pages 0x22..0x7F.
  if (page >= 0x82 && page <= 0xDF) return (state_.registers[0xFE20] & kLock) != 0;
  if (page >= 0x22 && page <= 0x7F) return (state_.registers[0xFE22] & kLock) != 0;
  return false;
}

// Example, with the three address bytes zero: 4 arms and a later 6 opens; 4, 4, 6 also opens. A 6
// that is not armed, or any other value, closes the window again.
void SimDevice::DdrWindowCommand(uint8_t value) {
  constexpr uint8_t kArm = 4;
  constexpr uint8_t kOpen = 6;
  // Once open, the window stays so until a soft reset; a step out of order starts over.
  if (state_.ddrWindow == DdrWindow::Open) return;
  const bool addressCleared = state_.registers[kDdrWindowAddress] == 0 &&
                              state_.registers[kDdrWindowAddress + 1] == 0 &&
                              state_.registers[kDdrWindowAddress + 2] == 0;
  DdrWindow next = DdrWindow::Closed;
  if (addressCleared && value == kArm) next = DdrWindow::Armed;
  if (addressCleared && value == kOpen && state_.ddrWindow == DdrWindow::Armed)
    next = DdrWindow::Open;
  Assign(state_.ddrWindow, next);
}

// Records one SoftReset entry for the whole state, and none when the reset changes nothing.
void SimDevice::SoftReset() {
  SimState next = SoftResetOf(state_, reset_);
  if (next == state_) return;
  state_ = std::move(next);
  Changed({StateChange::Kind::SoftReset});
}

// Maps an address inside state_ to the journal entry that names it, by checking which container's
// storage holds the byte.
StateChange SimDevice::ChangeOf(const void* target) const {
  using Kind = StateChange::Kind;
  const auto* byte = static_cast<const uint8_t*>(target);
  const auto within = [byte](const auto& container) {
    const auto* first = reinterpret_cast<const uint8_t*>(container.data());
    return byte >= first && byte < first + container.size() * sizeof(container[0]);
  };
  const auto offset = [byte](const auto& container) {
    return static_cast<uint32_t>((byte - reinterpret_cast<const uint8_t*>(container.data())) /
                                 sizeof(container[0]));
  };
  if (within(state_.registers)) return {Kind::Register, 0, offset(state_.registers)};
  if (within(state_.eeprom)) return {Kind::Eeprom, 0, offset(state_.eeprom)};
  if (within(state_.cursors)) return {Kind::Cursor, offset(state_.cursors), 0};
  if (target == &state_.mailbox) return {Kind::Mailbox};
  if (target == &state_.ddrWindow) return {Kind::DdrWindow};
  if (target == &state_.eepromPointer) return {Kind::EepromPointer};
  for (uint32_t port = 0; port < state_.ports.size(); ++port)
    if (within(state_.ports[port])) return {Kind::Cell, port, offset(state_.ports[port])};
  // Reached only for an address that lies outside every place listed above.
  std::abort();  // a place of the state without a kind: a new member was not added here
}

// Locked or absent registers read 0 without touching ports or polls.
uint8_t SimDevice::ReadByte(uint16_t physical) {
  if (Locked(physical) || !liveRegister_[physical]) return 0;
  const int port = portOfData_[physical];
  if (port != kNoPort) return ReadPort(static_cast<size_t>(port));
  const uint8_t value = state_.registers[physical] & ~hiddenBits_[physical];
  // The value is taken before the poll, so the poll's effect shows on the next read.
  if (model_.usb && physical == model_.usb->controlAddress) PollUsbControl();
  return value;
}

void SimDevice::WriteByte(uint16_t physical, uint8_t value) {
  if (Locked(physical) || !liveRegister_[physical]) return;
  const int port = portOfData_[physical];
  if (port != kNoPort) {
    WritePort(static_cast<size_t>(port), value);
    return;
  }
  uint8_t& stored = state_.registers[physical];
  // Example: fixed bits 0xF0, stored 0xA5, written 0x3C give 0xA0 | 0x0C = 0xAC.
  Assign(stored,
         static_cast<uint8_t>((stored & fixedBits_[physical]) | (value & ~fixedBits_[physical])));
  // Gets the value as written, not as stored, and runs even when the stored byte did not change.
  AfterRegisterWrite(physical, value);
}

int32_t SimDevice::Read(RegisterSpace space, uint32_t address, std::span<uint8_t> buffer,
                        bool autoIncrement) {
  if (!InSpace(space, address)) return kInvalidParameter;
  // Fails before reading anything, so the buffer is left as it was.
  if (blockReadsRefused_ && autoIncrement && buffer.size() > 1 && space != RegisterSpace::Mcu)
    return kReadFail;
  for (size_t i = 0; i < buffer.size(); ++i) {
    const uint32_t step = autoIncrement ? static_cast<uint32_t>(i) : 0;
    // Resolved per byte: a transfer that writes the page-select register moves on in the new page.
    buffer[i] = ReadByte(Resolve(space, Step(space, address, step)));
  }
  return kOk;
}

int32_t SimDevice::Write(RegisterSpace space, uint32_t address, std::span<const uint8_t> data,
                         bool autoIncrement) {
  if (!InSpace(space, address)) return kInvalidParameter;
  for (size_t i = 0; i < data.size(); ++i) {
    const uint32_t step = autoIncrement ? static_cast<uint32_t>(i) : 0;
    WriteByte(Resolve(space, Step(space, address, step)), data[i]);
  }
  return kOk;
}

int32_t SimDevice::WriteBits(RegisterSpace space, uint32_t address, uint8_t keepMask,
                             uint8_t setBits) {
  if (!InSpace(space, address)) return kInvalidParameter;
  const uint16_t physical = Resolve(space, address);
  // The old value comes through ReadByte, so hidden bits read as 0 and are written back as 0
  // unless setBits has them.
  WriteByte(physical, (ReadByte(physical) & keepMask) | setBits);
  return kOk;
}

int32_t SimDevice::WritePortBits(RegisterSpace space, uint32_t address, uint32_t dataAddress,
                                 uint8_t keepMask, uint8_t setBits) {
  if (!InSpace(space, address) || !InSpace(space, dataAddress)) return kInvalidParameter;
  const uint16_t indexRegister = Resolve(space, address);
  const auto port = std::find_if(model_.ports.begin(), model_.ports.end(), [&](const PortModel& p) {
    return p.indexAddress == indexRegister && p.wideIndex;
  });
  // Only a wide-index port registered on this index makes it two bytes; any other case uses one.
  // The second byte's address wraps through Step.
  const uint32_t indexBytes = port == model_.ports.end() ? 1 : 2;

  // The bus sequence: note the selected index, read the data register, select the noted index
  // again (a port that steps its index on each access has moved on), write the data register.
  std::array<uint8_t, 2> selected{};
  for (uint32_t i = 0; i < indexBytes; ++i)
    selected[i] = ReadByte(Resolve(space, Step(space, address, i)));
  const uint16_t data = Resolve(space, dataAddress);
  const uint8_t old = ReadByte(data);
  for (uint32_t i = 0; i < indexBytes; ++i)
    WriteByte(Resolve(space, Step(space, address, i)), selected[i]);
  WriteByte(data, (old & keepMask) | setBits);
  return kOk;
}

bool SimDevice::Check32(uint32_t address, size_t count, bool autoIncrement) const {
  if (address % 4 != 0 || count == 0) return false;
  // Example: at 0xFFFFFFF0, (0xFFFFFFFF - 0xFFFFFFF0) / 4 is 3, so 4 words fit with the last at
  // 0xFFFFFFFC, but 5 fail.
  return !autoIncrement || count - 1 <= (0xFFFFFFFFu - address) / 4;
}

bool SimDevice::LiveWord(uint32_t address) const {
  const std::vector<LiveRun>& runs = model_.liveWords;
  if (runs.empty()) return true;
  // Finds the first run starting above the address; only the run before it can hold the address.
  // Example: with runs {0x100,0x10C} and {0x200,0x200}, 0x108 is live and 0x110 is not.
  const auto after = std::upper_bound(runs.begin(), runs.end(), address,
                                      [](uint32_t a, const LiveRun& run) { return a < run.first; });
  return after != runs.begin() && address <= std::prev(after)->last;
}

const Register32Model* SimDevice::Model32(uint32_t address) const {
  const auto it = registers32_.find(address);
  return it == registers32_.end() ? nullptr : &it->second;
}

// state_.registers32 holds only words that differ from their reset value. An absent word reads as
// its reset value, or 0 when the map has no description for it.
uint32_t SimDevice::Value32(uint32_t address, const Register32Model* reg) const {
  const auto it = state_.registers32.find(address);
  if (it != state_.registers32.end()) return it->second;
  return reg ? reg->resetValue : 0;
}

int32_t SimDevice::Read32(uint32_t address, std::span<uint32_t> buffer, bool autoIncrement) const {
  if (!model_.hasRegister32Map) return kFunctionNotSupported;
  if (!Check32(address, buffer.size(), autoIncrement)) return kInvalidParameter;
  for (size_t i = 0; i < buffer.size(); ++i) {
    const uint32_t target = address + (autoIncrement ? 4 * static_cast<uint32_t>(i) : 0);
    const Register32Model* reg = Model32(target);
    const uint32_t hidden = reg ? reg->writeOnly | reg->reserved : 0;
    buffer[i] = LiveWord(target) ? Value32(target, reg) & ~hidden : 0;
  }
  return kOk;
}

int32_t SimDevice::Write32(uint32_t address, std::span<const uint32_t> data, bool autoIncrement) {
  if (!model_.hasRegister32Map) return kFunctionNotSupported;
  if (!Check32(address, data.size(), autoIncrement)) return kInvalidParameter;
  for (size_t i = 0; i < data.size(); ++i) {
    const uint32_t target = address + (autoIncrement ? 4 * static_cast<uint32_t>(i) : 0);
    if (!LiveWord(target)) continue;
    const Register32Model* reg = Model32(target);
    const uint32_t fixed = reg ? reg->readOnly | reg->reserved : 0;
    const uint32_t current = Value32(target, reg);
    // Example: fixed 0xFFFF0000, current 0x12340000, written 0xABCD5678 give 0x12345678.
    const uint32_t next = (current & fixed) | (data[i] & ~fixed);
    if (next == current) continue;
    // Erasing a word that is back at its reset value keeps the map to differences only, which
    // Value32 relies on.
    if (next == (reg ? reg->resetValue : 0))
      state_.registers32.erase(target);
    else
      state_.registers32[target] = next;
    // Recorded directly rather than through Assign, because an erased map entry has no place in
    // state_ for ChangeOf to find.
    Changed({StateChange::Kind::Word32, 0, target});
  }
  return kOk;
}

int32_t SimDevice::Write32Bits(uint32_t address, uint32_t keepMask, uint32_t setBits) {
  uint32_t value = 0;
  // Read32 masks write-only and reserved bits, so the new value starts with them at 0; reserved
  // bits stay protected on write anyway.
  if (const int32_t result = Read32(address, {&value, 1}); result != kOk) return result;
  const uint32_t next = (value & keepMask) | setBits;
  return Write32(address, {&next, 1});
}

int32_t SimDevice::I2cWrite(uint8_t slave, std::span<const uint8_t> bytes) {
  // The low bit is masked off, so both the write and the read form of the EEPROM's address are
  // acknowledged.
  if ((slave & 0xFE) != kEepromSlave) return kI2cNoAck;
  if (bytes.empty()) return kOk;  // an address-only write is acknowledged and changes nothing
  // The first byte is the EEPROM's address; the data follow from there, wrapping at its end.
  Assign(state_.eepromPointer, bytes[0]);
  for (const uint8_t value : bytes.subspan(1)) {
    Assign(state_.eeprom[state_.eepromPointer], value);
    // The pointer is 8-bit, so it wraps from 0xFF to 0.
    Assign(state_.eepromPointer, static_cast<uint8_t>(state_.eepromPointer + 1));
  }
  return kOk;
}

int32_t SimDevice::I2cRead(uint8_t slave, std::span<const uint8_t> subAddress,
                           std::span<uint8_t> buffer) {
  // The sub-address sets the pointer first; with an empty sub-address the read continues from
  // wherever the pointer already is.
  if (const int32_t result = I2cWrite(slave, subAddress); result != kOk) return result;
  for (uint8_t& value : buffer) {
    value = state_.eeprom[state_.eepromPointer];
    Assign(state_.eepromPointer, static_cast<uint8_t>(state_.eepromPointer + 1));
  }
  return kOk;
}

}  // namespace vorlik::commlib::sim
