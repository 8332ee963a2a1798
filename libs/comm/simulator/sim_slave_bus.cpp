/*
 * A byte-level I2C slave stands in for the monitor. Bytes written after a start collect in frame_
 * until the next start or a stop; FinishWrite then either stores them in the EEPROM or runs them
 * as a protocol frame inside the addressed controller's StateFile transaction. The status byte and
 * any data go into answer_, which the read phase after a repeated start hands out byte by byte.
 * The first controller's master frames to a controller behind its master bypass the device and
 * reach that controller's bus-interface registers instead; writes there can move its slave
 * addresses. MakeSimMonitorBus builds the controllers and sets their bus interfaces to the reset
 * state.
 */
#include "libs/comm/simulator/sim_slave_bus.h"

#include <algorithm>

#include "libs/comm/protocol/vorlik/wire_format.h"

namespace vorlik::commlib::sim {

namespace {

// A frame of the wrong shape: answered with Status::BadFrame.
constexpr int32_t kMalformed = -1;
// The longest frame a controller takes: a write of the most the library moves in one transfer.
constexpr size_t kMaxFrame = 8 + 0x10000;

RegisterSpace RegisterSpaceOf(wire::Space space) {
  switch (space) {
    case wire::Space::Paged:
      return RegisterSpace::Paged;
    case wire::Space::Mcu:
      return RegisterSpace::Mcu;
    default:
      return RegisterSpace::Wide;
  }
}

}  // namespace

int SimSlaveBus::TargetAt(uint8_t slave) const {
  // The EEPROM address is checked first. Otherwise the first controller with a matching address
  // wins, so overlapping addresses resolve to the earlier controller.
  if (slave == kEepromSlave) return kEepromTarget;
  for (size_t i = 0; i < controllers_.size(); ++i)
    for (const uint8_t address : controllers_[i]->slaves)
      if (address == slave) return static_cast<int>(i);
  return kNoTarget;
}

bool SimSlaveBus::Start(uint8_t addressByte) {
  // Finishing here is what lets a write, a repeated start and a read return the answer to the
  // frame just written.
  if (target_ != kNoTarget) FinishWrite();  // a repeated start
  target_ = TargetAt(addressByte & 0xFE);
  reading_ = (addressByte & 1) != 0;
  writePending_ = false;
  frame_.clear();
  // answer_ is kept, so a read that follows without a new frame replays the last answer from its
  // first byte.
  answerRead_ = 0;
  return target_ != kNoTarget;
}

bool SimSlaveBus::WriteByte(uint8_t byte) {
  return WriteBytes({&byte, 1}) == 1;
}

size_t SimSlaveBus::WriteBytes(std::span<const uint8_t> bytes) {
  // A return of 0 means the bytes were not acknowledged: no target, a read transfer, or an empty
  // span.
  if (target_ == kNoTarget || reading_ || bytes.empty()) return 0;
  // A controller refuses a frame that does not start with an opcode of its protocol.
  if (target_ != kEepromTarget && frame_.empty() && !wire::IsOpcode(bytes.front())) return 0;
  // Bytes past kMaxFrame are refused, which the caller sees as a short count.
  const size_t taken = std::min(bytes.size(), kMaxFrame - frame_.size());
  // A byte at a time into the space earlier frames left: most frames are a few bytes.
  for (const uint8_t byte : bytes.first(taken)) frame_.push_back(byte);
  // A start followed by a stop with no bytes accepted leaves nothing pending, so no frame runs.
  writePending_ = writePending_ || taken != 0;
  return taken;
}

uint8_t SimSlaveBus::ReadByte(bool) {
  // The byte reads 0xFF unless ReadBytes fills it.
  uint8_t value = 0xFF;
  ReadBytes({&value, 1});
  return value;
}

void SimSlaveBus::ReadBytes(std::span<uint8_t> bytes) {
  if (target_ == kNoTarget || !reading_) {
    // With no target, or in a write transfer, every byte reads 0xFF.
    std::ranges::fill(bytes, uint8_t{0xFF});
  } else if (target_ == kEepromTarget) {
    // The EEPROM steps its address pointer with each byte.
    for (uint8_t& value : bytes) {
      value = 0xFF;
      // Each call passes an empty sub-address, so reading carries on from the EEPROM's current
      // pointer.
      OnEeprom([&](SimDevice& device) { return device.I2cRead(kEepromSlave, {}, {&value, 1}); });
    }
  } else {
    for (uint8_t& value : bytes)
      value = answerRead_ < answer_.size() ? answer_[answerRead_++] : 0xFF;
  }
}

void SimSlaveBus::Stop() {
  if (target_ != kNoTarget) FinishWrite();
  target_ = kNoTarget;
}

void SimSlaveBus::FinishWrite() {
  if (!writePending_) return;
  writePending_ = false;
  if (target_ == kEepromTarget)
    OnEeprom([&](SimDevice& device) { return device.I2cWrite(kEepromSlave, frame_); });
  else
    Execute(*controllers_[static_cast<size_t>(target_)]);
  // Clearing the frame lets the next frame start fresh after a repeated start.
  frame_.clear();
}

template <typename Operation>
int32_t SimSlaveBus::OnEeprom(Operation&& operation) {
  // Only the first controller's EEPROM is at 0xA0, so the EEPROM is reached through that
  // controller's state transaction.
  Controller& first = *controllers_.front();
  return first.state.Transact(first.device, operation);
}

void SimSlaveBus::Execute(Controller& controller) {
  if (RunOnMasterBus(controller)) return;
  const int32_t result = controller.state.Transact(controller.device, [&](SimDevice& device) {
    answer_.assign(1, 0);  // a second run after another process's change starts afresh
    return RunFrame(device);
  });
  // On failure any data is dropped, and the answer holds only the status byte.
  if (result != kOk) answer_.resize(1);
  answer_[0] = static_cast<uint8_t>(wire::StatusOf(result));
}

int32_t SimSlaveBus::RunFrame(SimDevice& device) {
  const uint8_t* frame = frame_.data();
  const size_t length = frame_.size();
  // frame_ has at least one byte here, because FinishWrite runs only when bytes were taken since
  // the start.
  const uint8_t opcode = frame[0];
  switch (opcode) {
    case wire::kStop:
    case wire::kRun:
    case wire::kResetFirmware:
    case wire::kEnterIsp:
      // The firmware is not simulated: the controller only acknowledges.
      return length == 1 ? kOk : kMalformed;
    case wire::kMasterInitial:
      return length == 2 ? kOk : kMalformed;
    case wire::kMasterWrite:
      if (length < 2) return kMalformed;
      return device.I2cWrite(frame[1], {frame + 2, length - 2});
    case wire::kMasterRead: {
      if (length < 4) return kMalformed;
      // The count is sent minus one: 0x0000 reads 1 byte and 0xFFFF reads 65536.
      const size_t count = wire::GetNumber(frame + 2, 2) + 1;
      answer_.resize(1 + count);
      // Any bytes after the count form the sub-address sent to the target before reading.
      return device.I2cRead(frame[1], {frame + 4, length - 4}, {answer_.data() + 1, count});
    }
    default:
      break;
  }
  // Any other opcode splits into a register space, which sets the address width and unit size, and
  // an operation.
  const auto space = static_cast<wire::Space>(opcode & wire::kSpaceMask);
  const uint8_t operation = opcode & wire::kOperationMask;
  const size_t addressBytes = wire::AddressBytes(space);
  const size_t unit = wire::UnitBytes(space);
  if (length < 1 + addressBytes) return kMalformed;
  const uint32_t address = wire::GetNumber(frame + 1, addressBytes);
  const uint8_t* rest = frame + 1 + addressBytes;
  const size_t restLength = length - 1 - addressBytes;
  const bool word32 = space == wire::Space::Word32;
  const RegisterSpace registers = RegisterSpaceOf(space);
  switch (operation) {
    case wire::kReadIncrement:
    case wire::kReadFixed: {
      // A read frame holds exactly the address and a two-byte count, and nothing else.
      if (restLength != 2) return kMalformed;
      const size_t count = wire::GetNumber(rest, 2) + 1;
      const bool increment = operation == wire::kReadIncrement;
      if (!word32) {
        answer_.resize(1 + count);
        return device.Read(registers, address, {answer_.data() + 1, count}, increment);
      }
      words_.resize(count);
      const int32_t result = device.Read32(address, words_, increment);
      answer_.resize(1 + 4 * count);
      // Each word becomes four bytes in the answer after the status byte; on failure Execute drops
      // them anyway.
      for (size_t i = 0; i < count; ++i) wire::PutNumber(answer_.data() + 1 + 4 * i, words_[i], 4);
      return result;
    }
    case wire::kWriteIncrement:
    case wire::kWriteFixed: {
      // Write data must be at least one whole unit long.
      if (restLength == 0 || restLength % unit != 0) return kMalformed;
      const bool increment = operation == wire::kWriteIncrement;
      if (!word32) return device.Write(registers, address, {rest, restLength}, increment);
      words_.resize(restLength / 4);
      for (size_t i = 0; i < words_.size(); ++i) words_[i] = wire::GetNumber(rest + 4 * i, 4);
      return device.Write32(address, words_, increment);
    }
    case wire::kWriteBits:
      // A bit write carries exactly two units after the address.
      if (restLength != 2 * unit) return kMalformed;
      if (word32)
        return device.Write32Bits(address, wire::GetNumber(rest, 4), wire::GetNumber(rest + 4, 4));
      return device.WriteBits(registers, address, rest[0], rest[1]);
    case wire::kWritePortBits:
      // A port bit write carries a second address of the same width and then two bytes; there is
      // no 32-bit form.
      if (word32 || restLength != addressBytes + 2) return kMalformed;
      return device.WritePortBits(registers, address, wire::GetNumber(rest, addressBytes),
                                  rest[addressBytes], rest[addressBytes + 1]);
    default:
      return kMalformed;
  }
}

int32_t SimSlaveBus::PowerCycle() {
  for (const std::unique_ptr<Controller>& controller : controllers_) {
    // Bus-interface addresses are reset before each power cycle. The first failure returns at
    // once, and later controllers are not cycled.
    ResetBusInterface(*controller);
    if (const int32_t result = controller->state.PowerCycle(controller->device); result != kOk)
      return result;
  }
  return kOk;
}

SimSlaveBus::Controller* SimSlaveBus::BehindMasterAt(uint8_t slave) {
  for (const std::unique_ptr<Controller>& controller : controllers_)
    if (controller->behindMaster)
      for (const uint8_t address : controller->slaves)
        if (address == (slave & 0xFE)) return controller.get();
  return nullptr;
}

bool SimSlaveBus::RunOnMasterBus(Controller& master) {
  // Only the first controller forwards frames, and a frame needs at least an opcode and a slave
  // byte.
  if (&master != controllers_.front().get() || frame_.size() < 2) return false;
  const uint8_t opcode = frame_[0];
  const bool write = opcode == wire::kMasterWrite;
  // A master read shorter than four bytes is not forwarded, and RunFrame rejects it as malformed.
  const bool read = opcode == wire::kMasterRead && frame_.size() >= 4;
  if (!write && !read) return false;
  const uint8_t slave = frame_[1];
  Controller* target = BehindMasterAt(slave);
  // With no controller behind the master at that address, the frame runs as a normal master
  // transfer on the first device.
  if (!target) return false;
  // Forwarded frames run outside any StateFile transaction.
  answer_.assign(1, 0);
  int32_t result = kOk;
  if (write) {
    result = BusInterfaceWrite(*target, slave, {frame_.data() + 2, frame_.size() - 2});
  } else {
    const size_t count = wire::GetNumber(frame_.data() + 2, 2) + 1;
    answer_.resize(1 + count);
    result = BusInterfaceRead(*target, slave, {frame_.data() + 4, frame_.size() - 4},
                              {answer_.data() + 1, count});
  }
  if (result != kOk) answer_.resize(1);
  answer_[0] = static_cast<uint8_t>(wire::StatusOf(result));
  return true;
}

// Bus-interface registers. At the ISP slave: 0x23 the debug slave address, 0xEC the ISP slave
// address (the continuous ISP slave follows 2 above it). At the debug slave: 0x03 data, 0x01
// mask, and a write of index N to 0x3B sets configuration N to (N AND NOT mask) OR (data AND
// mask); configuration 0x23 is the ISP slave address, 0xEC the debug slave address. Each
// sequence of the host changes the address it is sent to last.
void SimSlaveBus::SetIspRegister(Controller& controller, uint8_t index, uint8_t value) {
  controller.ispRegisters[index] = value;
  // The debug address is slaves[0] and the ISP address is slaves[1]; the continuous slave sits 2
  // above. For example, writing 0x95 to 0xEC gives 0x94 and 0x96.
  if (index == 0x23) controller.slaves[0] = value & 0xFE;
  if (index == 0xEC) {
    controller.slaves[1] = value & 0xFE;
    controller.slaves[2] = static_cast<uint8_t>((value & 0xFE) + 2);
  }
}

void SimSlaveBus::SetConfiguration(Controller& controller, uint8_t index, uint8_t value) {
  // The indexes cross over: configuration 0x23 is kept in ISP register 0xEC, and configuration
  // 0xEC in ISP register 0x23.
  if (index == 0x23) SetIspRegister(controller, 0xEC, value);
  if (index == 0xEC) SetIspRegister(controller, 0x23, value);
}

void SimSlaveBus::ResetBusInterface(Controller& controller) {
  controller.slaves = controller.resetSlaves;
  controller.ispRegisters.fill(0);
  controller.debugPort.fill(0);
  // The address registers show the reset addresses, so the first commit masks against them.
  controller.ispRegisters[0x23] = controller.resetSlaves[0];
  controller.ispRegisters[0xEC] = controller.resetSlaves[1];
  controller.ispPointer = controller.debugPointer = 0;
}

int32_t SimSlaveBus::BusInterfaceWrite(Controller& controller, uint8_t slave,
                                       std::span<const uint8_t> bytes) {
  // An empty write leaves the pointer where it was.
  if (bytes.empty()) return kOk;
  // Only the debug address selects the debug port; both ISP addresses reach the ISP registers.
  const bool debug = (slave & 0xFE) == controller.slaves[0];
  uint8_t& pointer = debug ? controller.debugPointer : controller.ispPointer;
  // The first byte sets the pointer, and each byte after it goes to the next index, wrapping from
  // 255 to 0.
  pointer = bytes[0];
  for (const uint8_t value : bytes.subspan(1)) {
    const uint8_t index = pointer++;
    if (!debug) {
      SetIspRegister(controller, index, value);
      continue;
    }
    controller.debugPort[index] = value;
    if (index == 0x3B) {
      const uint8_t mask = controller.debugPort[0x01];
      // Only configurations 0x23 and 0xEC have a current value. For example, with mask 0xF0, data
      // 0x7A and 0x94 in ISP register 0xEC, committing 0x23 gives (0x94 & 0x0F) | (0x7A & 0xF0) =
      // 0x74.
      const uint8_t current = value == 0x23   ? controller.ispRegisters[0xEC]
                              : value == 0xEC ? controller.ispRegisters[0x23]
                                              : 0;
      SetConfiguration(
          controller, value,
          static_cast<uint8_t>((current & ~mask) | (controller.debugPort[0x03] & mask)));
    }
  }
  return kOk;
}

int32_t SimSlaveBus::BusInterfaceRead(Controller& controller, uint8_t slave,
                                      std::span<const uint8_t> subAddress,
                                      std::span<uint8_t> buffer) {
  const bool debug = (slave & 0xFE) == controller.slaves[0];
  uint8_t& pointer = debug ? controller.debugPointer : controller.ispPointer;
  // A read without a sub-address carries on from where the last access left the pointer.
  if (!subAddress.empty()) pointer = subAddress[0];
  const std::array<uint8_t, 256>& registers =
      debug ? controller.debugPort : controller.ispRegisters;
  // The pointer is eight bits wide, so a long read wraps from 255 to 0.
  for (uint8_t& value : buffer) value = registers[pointer++];
  return kOk;
}

std::unique_ptr<SimSlaveBus> MakeSimMonitorBus(const SimMonitorSetup& setup, std::string* error) {
  const auto fail = [error](std::string reason) -> std::unique_ptr<SimSlaveBus> {
    if (error) *error = std::move(reason);
    return nullptr;
  };
  // Equal chip numbers are rejected, which includes both chips left at 0.
  if (setup.secondChip == setup.chip)
    return fail("the second controller must be another chip than the first");
  if (setup.secondBehindMaster && setup.secondChip == 0)
    return fail("a second controller behind the first one's I2C master needs chip2");
  auto bus = std::make_unique<SimSlaveBus>();
  for (const auto& [chip, slaves] : {std::pair{setup.chip, kFirstControllerSlaves},
                                     std::pair{setup.secondChip, kSecondControllerSlaves}}) {
    // A second chip number of 0 means the monitor has only one controller.
    if (chip == 0 && slaves == kSecondControllerSlaves) continue;
    std::optional<ChipModel> model = BuiltInChipModel(chip);
    if (!model) return fail("no simulated model of chip " + std::to_string(chip));
    auto controller = std::make_unique<SimSlaveBus::Controller>(
        std::move(*model), setup.keepState ? StateFileLocation(chip) : std::string(), slaves);
    controller->device.SetBusyBitStuck(setup.busyBitStuck);
    controller->device.SetBlockReadsRefused(setup.blockReadsRefused);
    if (setup.secondBehindMaster && slaves == kSecondControllerSlaves) {
      // It answers at the first chip's addresses on its own bus until told otherwise.
      controller->behindMaster = true;
      // The reset addresses change too, so a power cycle puts the controller back at the first
      // controller's addresses.
      controller->slaves = controller->resetSlaves = kFirstControllerSlaves;
    }
    // The reset runs after the addresses are settled, so ISP registers 0x23 and 0xEC match them.
    SimSlaveBus::ResetBusInterface(*controller);
    bus->controllers_.push_back(std::move(controller));
  }
  return bus;
}

}  // namespace vorlik::commlib::sim
