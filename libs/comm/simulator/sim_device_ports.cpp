// The blocks a controller reaches through registers: ports, OSD and USB entries, MDIO sets.
#include <bit>

#include "libs/comm/simulator/sim_device.h"

namespace vorlik::commlib::sim {

namespace {

// UsbRequest moves data only while this bit is set in the enable register and both kUsbPhyBits are
// set in the register just below it.
constexpr uint8_t kUsbEnable = 0x80;
constexpr uint8_t kUsbPhyBits = 0x03;
// Each USB request moves this many consecutive cells, from the entry PortCell picks, to or from
// the same number of registers starting at the port's data address.
constexpr size_t kUsbDataRegisters = 4;

// MDIO operations come from the low two bits written to the set's control register; the other two
// values, 0 and 2, do nothing.
constexpr uint8_t kMdioRead = 1;
constexpr uint8_t kMdioWrite = 3;
constexpr uint16_t kMdioWriteValue = 2;  // from the register number: the value to write
constexpr uint16_t kMdioReadValue = 4;   // the value read (the set's data register)
constexpr uint16_t kMdioControl = 6;

// The OSD lanes bits 7..5 of the lane register choose, lane 0 first.
uint8_t OsdLanes(uint8_t laneRegister) {
  // The shift leaves the top three bits as a lane mask: for example, 0xA0 gives 0b101, which
  // selects lanes 0 and 2.
  return laneRegister >> 5;
}

}  // namespace

uint32_t SimDevice::RegisterField(uint16_t address, uint8_t shift, uint8_t keep) const {
  // The keep bits are cleared before the shift, so they never reach the field: for example,
  // register 0xB7 with keep 0x80 and shift 2 gives 0x37 >> 2 = 0x0D.
  return static_cast<uint32_t>(state_.registers[address] & ~keep & 0xFF) >> shift;
}

uint32_t SimDevice::PortIndex(const PortModel& port) const {
  const uint32_t low = RegisterField(port.indexAddress, port.indexShift, port.indexKeep);
  if (!port.wideIndex) return low;
  // The register after the index register supplies bits 8 and up as a whole byte, with no shift or
  // keep mask.
  return low | uint32_t{state_.registers[static_cast<uint16_t>(port.indexAddress + 1)]} << 8;
}

std::optional<uint32_t> SimDevice::PortCell(size_t port) const {
  const PortModel& p = model_.ports[port];
  const uint16_t cursor = state_.cursors[port];
  // A command-selected port walks its own cursor and ignores the index register.
  uint32_t index = p.kind == PortKind::CommandSelected ? cursor : PortIndex(p);
  const uint32_t page =
      p.pageAddress ? RegisterField(p.pageAddress, p.pageShift, p.pageKeep) : 0;
  uint32_t lane = 0;
  if (p.kind == PortKind::Osd) {
    // The cursor counts the accesses since the entry was chosen; they step through the lanes.
    const uint8_t lanes = OsdLanes(state_.registers[kOsdLaneSelect]);
    if (lanes == 0) return std::nullopt;
    // The loop stops on the (cursor mod lane count)-th set bit. With lanes 0b101 and cursor 1,
    // lane 0 uses up the single step and lane 2 is chosen; lane 1 is skipped without a step.
    uint32_t step = cursor % static_cast<uint32_t>(std::popcount(lanes));
    for (lane = 0; lane < 3; ++lane)
      if (((lanes >> lane) & 1) && step-- == 0) break;
  }
  // Any field out of range gives no cell: a read returns 0 and a write is dropped, but the cursor
  // or index still advances.
  if (index >= p.PageLength() || page >= p.pages || lane >= p.lanes) return std::nullopt;
  // Cells are ordered by page, then index, then lane. With PageLength 256 and 3 lanes, page 1,
  // index 4, lane 2 is cell (256 + 4) * 3 + 2 = 782.
  return (page * p.PageLength() + index) * p.lanes + lane;
}

void SimDevice::AdvancePort(size_t port) {
  const PortModel& p = model_.ports[port];
  if (p.kind == PortKind::CommandSelected) {
    Assign(state_.cursors[port], static_cast<uint16_t>((state_.cursors[port] + 1) % p.PageLength()));
    return;
  }
  if (p.kind == PortKind::Osd) {
    const int lanes = std::popcount(OsdLanes(state_.registers[kOsdLaneSelect]));
    // With no lane selected the cursor stays put, which avoids a modulo by zero.
    if (lanes > 0)
      Assign(state_.cursors[port], static_cast<uint16_t>((state_.cursors[port] + 1) % lanes));
    return;
  }
  if (!p.autoIncrement) return;
  // The index wraps to 0 after the last entry of the page and is written back into the index
  // field, leaving the keep bits and the page as they were.
  const uint32_t next = (PortIndex(p) + 1) % p.PageLength();
  uint8_t& low = state_.registers[p.indexAddress];
  Assign(low, static_cast<uint8_t>((low & p.indexKeep) | ((next << p.indexShift) & ~p.indexKeep)));
  if (p.wideIndex)
    Assign(state_.registers[static_cast<uint16_t>(p.indexAddress + 1)],
           static_cast<uint8_t>(next >> 8));
}

void SimDevice::RestartStream(size_t port) {
  const PortModel& p = model_.ports[port];
  uint8_t& low = state_.registers[p.indexAddress];
  // Only the index field goes back to 0; the page register and the keep bits stay.
  Assign(low, static_cast<uint8_t>(low & p.indexKeep));
  if (p.wideIndex) Assign(state_.registers[static_cast<uint16_t>(p.indexAddress + 1)], uint8_t{0});
}

uint8_t SimDevice::CellValue(size_t port, uint32_t cell) const {
  // A cell that is not live reads as 0, and a live cell's hidden bits always read as 0.
  if (!portLive_[port][cell]) return 0;
  return state_.ports[port][cell] & ~portHidden_[port][cell];
}

uint8_t SimDevice::ReadPort(size_t port) {
  const std::optional<uint32_t> cell = PortCell(port);
  const uint8_t value = cell ? CellValue(port, *cell) : 0;
  // The port advances even when the cell is out of range, so every access moves the stream on.
  AdvancePort(port);
  return value;
}

void SimDevice::StoreCell(size_t port, uint32_t cell, uint8_t value) {
  if (!portLive_[port][cell]) return;
  uint8_t& stored = state_.ports[port][cell];
  const uint8_t fixed = portFixed_[port][cell];
  // Fixed bits keep their stored value; only the other bits take the new value.
  Assign(stored, static_cast<uint8_t>((stored & fixed) | (value & ~fixed)));
}

void SimDevice::WritePort(size_t port, uint8_t value) {
  if (const std::optional<uint32_t> cell = PortCell(port)) StoreCell(port, *cell, value);
  AdvancePort(port);
}

void SimDevice::AfterRegisterWrite(uint16_t physical, uint8_t value) {
  // A soft reset ends the handling of this write, so none of the port hooks below see it.
  if (physical == kSoftResetAddress && (value & 0x01)) {
    SoftReset();
    return;
  }
  if (model_.ddrWindow && physical == kDdrWindowCommand) DdrWindowCommand(value);
  // Every write offers its request bits, and HandshakeRequest decides by address whether the
  // mailbox or the USB bridge takes them.
  HandshakeRequest(physical, value & (kReadRequest | kWriteRequest));
  // Every port sees the write, so one register can drive several ports.
  for (size_t port = 0; port < model_.ports.size(); ++port) {
    const PortModel& p = model_.ports[port];
    switch (p.kind) {
      case PortKind::CommandSelected:
        // Only a write of the exact command value rewinds the cursor; any other value written
        // there leaves it.
        if (physical == p.indexAddress && value == p.commandValue) Assign(state_.cursors[port], uint16_t{0});
        break;
      case PortKind::Osd:
        if (physical == p.indexAddress || physical == p.pageAddress || physical == kOsdLaneSelect)
          Assign(state_.cursors[port], uint16_t{0});
        break;
      case PortKind::Mdio:
        if (physical == p.indexAddress + kMdioControl) MdioRequest(port, value & 0x03);
        break;
      case PortKind::Mailbox:
        // The mailbox receives every write and picks out its own registers in
        // MailboxRegisterWrite.
        MailboxRegisterWrite(physical, value);
        break;
      case PortKind::Paged:
        // A streaming port starts its page over when the page is chosen or its command runs.
        if (physical == p.pageAddress || (p.restartAddress && physical == p.restartAddress))
          RestartStream(port);
        break;
      case PortKind::Usb:  // its requests are handshakes
      case PortKind::Indexed:
        break;
    }
  }
}

void SimDevice::UsbRequest(size_t port, uint8_t request) {
  const UsbControl& usb = *model_.usb;
  uint8_t& control = state_.registers[usb.controlAddress];
  // The request bits clear themselves once the bridge has taken them.
  Assign(control, static_cast<uint8_t>(control & ~(kReadRequest | kWriteRequest)));
  const bool enabled = (state_.registers[usb.enableAddress] & kUsbEnable) &&
                       (state_.registers[static_cast<uint16_t>(usb.enableAddress - 1)] &
                        kUsbPhyBits) == kUsbPhyBits;
  if (request == 0 || !enabled) return;
  const PortModel& p = model_.ports[port];
  // The entry is chosen once; the cursor is only the busy count. An entry beyond the memory
  // reads as 0, as one the description lacks does.
  const std::optional<uint32_t> entry = PortCell(port);
  for (size_t k = 0; k < kUsbDataRegisters; ++k) {
    // Without an entry no cell is stored, and reads fill the latches with 0.
    const uint32_t cell = entry ? *entry + static_cast<uint32_t>(k) : 0;
    const uint16_t latch = static_cast<uint16_t>(p.DataAddress() + k);
    if (entry && (request & kWriteRequest)) StoreCell(port, cell, state_.registers[latch]);
    if (request & kReadRequest)
      Assign(state_.registers[latch], entry ? CellValue(port, cell) : uint8_t{0});
  }
  Assign(control, static_cast<uint8_t>(control | kBusy));
  // The cursor now counts the control polls left until PollUsbControl clears the busy bit.
  Assign(state_.cursors[port], uint16_t{usb.busyPolls});
}

void SimDevice::PollUsbControl() {
  // With the stuck fault set, the countdown never runs, so busy stays set.
  if (usbPort_ == kNoPort || busyBitStuck_) return;
  uint16_t& pollsLeft = state_.cursors[static_cast<size_t>(usbPort_)];
  if (pollsLeft == 0) return;
  Assign(pollsLeft, static_cast<uint16_t>(pollsLeft - 1));
  if (pollsLeft == 0) {
    uint8_t& control = state_.registers[model_.usb->controlAddress];
    Assign(control, static_cast<uint8_t>(control & ~kBusy));
  }
}

void SimDevice::MdioRequest(size_t port, uint8_t operation) {
  const PortModel& p = model_.ports[port];
  const uint32_t reg = PortIndex(p);
  // A register number past the set's length is ignored, and the data registers keep their values.
  if ((operation != kMdioRead && operation != kMdioWrite) || reg >= p.PageLength()) return;
  for (uint16_t byte = 0; byte < 2; ++byte) {
    // Each MDIO register starts at reg * lanes, and its first two cells hold the value's two
    // bytes: writes take them from the write-value registers, and reads fill the read-value
    // registers.
    const uint32_t cell = reg * p.lanes + byte;
    if (operation == kMdioWrite)
      StoreCell(port, cell, state_.registers[p.indexAddress + kMdioWriteValue + byte]);
    else
      Assign(state_.registers[p.indexAddress + kMdioReadValue + byte], CellValue(port, cell));
  }
}

}  // namespace vorlik::commlib::sim
