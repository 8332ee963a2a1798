/*
 * Each operation is built as a frame in frame_ and sent by Exchange, which writes it, reads back a
 * status byte and any data into answer_, and turns the status into a result code. When a transfer
 * is longer than one transport message holds, InFrames splits it into pieces. A stepping transfer
 * moves each piece's start address with Stepped, and a fixed transfer sends the same address
 * again. Slave picks the target from the addressing last given to SetAddressing; until then,
 * ControllerAddressing's defaults apply. On a no-ack, only frames marked Repeat::Safe are sent
 * again, at most NoAckRetries() more times.
 */
#include "libs/comm/protocol/vorlik/vorlik_protocol.h"

#include <algorithm>
#include <span>

namespace vorlik::commlib {

namespace {

// Wide takes a 16-bit address; Paged and Mcu take 8 bits. So 0x100 is rejected in Paged but
// accepted in Wide.
bool InSpace(RegisterSpace space, uint32_t address) {
  return address <= (space == RegisterSpace::Wide ? 0xFFFFu : 0xFFu);
}

// The count field of a read frame: one less than the units asked for.
uint32_t CountField(size_t count) {
  // The caller must pass at least 1, which InFrames ensures for non-empty transfers. For example,
  // 256 units become 0xFF. The largest count, kMaxCount (0x10000), becomes 0xFFFF, which still
  // fits the two bytes the frame gives it.
  return static_cast<uint32_t>(count - 1);
}

// The address `units` registers on from `address` in a stepping transfer, which wraps within
// its space.
uint32_t Stepped(wire::Space space, uint32_t address, size_t units) {
  // For example, in Wide, 0xFFFE stepped by 3 gives 0x0001, and in Paged, 0xF0 stepped by 0x20
  // gives 0x10. Word32 does not wrap and moves 4 addresses per unit.
  const auto step = static_cast<uint32_t>(units);
  switch (space) {
    case wire::Space::Wide:
      return (address + step) & 0xFFFF;
    case wire::Space::Word32:
      return address + 4 * step;
    default:
      return (address + step) & 0xFF;
  }
}

// Runs `frame(first, count)` over `units` units in pieces of at most `perFrame`, up to the first
// failure.
template <typename Frame>
int32_t InFrames(size_t units, size_t perFrame, Frame&& frame) {
  // With a step of 0, the loop below would never end. UnitsPerWriteFrame returns 0 when a message
  // cannot even hold the header, and that case lands here.
  if (perFrame == 0) return kInvalidParameter;
  // For example, 300 units at 255 per frame run as (first 0, count 255) and then (255, 45). If a
  // piece fails, the pieces after it are never sent.
  for (size_t first = 0; first < units; first += perFrame)
    if (const int32_t result = frame(first, std::min(perFrame, units - first)); result != kOk)
      return result;
  return kOk;
}

}  // namespace

uint8_t VorlikProtocol::Slave(bool continuous) const {
  if (!addressing_.isp) return addressing_.debugSlave;
  return continuous ? addressing_.ispContinuousSlave : addressing_.ispSlave;
}

// The space goes in the opcode's low nibble. The address follows in 1, 2 or 4 bytes, most
// significant byte first.
void VorlikProtocol::Begin(uint8_t opcode, wire::Space space, uint32_t address) {
  frame_.clear();
  frame_.push_back(static_cast<uint8_t>(opcode | static_cast<uint8_t>(space)));
  Append(address, wire::AddressBytes(space));
}

void VorlikProtocol::Append(uint32_t value, size_t bytes) {
  // Most significant byte first, a byte at a time: a frame is a few bytes, built anew for each
  // transfer in the space the frames before it left.
  for (size_t i = bytes; i-- > 0;) frame_.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

size_t VorlikProtocol::UnitsPerReadFrame(wire::Space space) const {
  // The answer's status byte takes one byte of the message. For example, with 32-byte messages a
  // piece carries 31 bytes or 7 words.
  return (transport_.MaxMessageBytes() - 1) / wire::UnitBytes(space);
}

size_t VorlikProtocol::UnitsPerWriteFrame(wire::Space space) const {
  const size_t header = 1 + wire::AddressBytes(space);
  const size_t limit = transport_.MaxMessageBytes();
  // The header is the opcode plus the address. For example, Wide with 32-byte messages leaves 29
  // data bytes, and Word32 with 5-byte messages leaves 0.
  return limit > header ? (limit - header) / wire::UnitBytes(space) : 0;
}

int32_t VorlikProtocol::Exchange(uint8_t slave, size_t dataBytes, Repeat repeat) {
  // Kept at the largest answer so far: each transfer takes the part it needs.
  if (answer_.size() < 1 + dataBytes) answer_.resize(1 + dataBytes);
  // Only the first 1 + dataBytes bytes are handed to the transport, so leftover bytes from a
  // longer earlier answer are never read as this answer's.
  const std::span<uint8_t> answer = std::span(answer_).first(1 + dataBytes);
  int32_t result = transport_.WriteRead(slave, frame_, answer);
  // Asked after the first try: a bus that was not open is by now.
  for (uint32_t retry = 0;
       repeat == Repeat::Safe && result == kI2cNoAck && retry < transport_.NoAckRetries(); ++retry)
    result = transport_.WriteRead(slave, frame_, answer);
  // A transport failure is returned as it is; the status byte is only read after a transfer that
  // succeeded.
  if (result != kOk) return result;
  // A status byte this protocol does not define comes back as kReadFail.
  return wire::ResultOf(static_cast<wire::Status>(answer_[0]));
}

int32_t VorlikProtocol::Command(uint8_t opcode) {
  // A command frame is the opcode alone and expects no data. It is never repeated, so one refusal
  // ends the call.
  frame_.assign(1, opcode);
  return Exchange(Slave(), 0, Repeat::Never);
}

int32_t VorlikProtocol::ScalerStop() {
  return Command(wire::kStop);
}

int32_t VorlikProtocol::ScalerRun() {
  return Command(wire::kRun);
}

int32_t VorlikProtocol::ResetFirmware() {
  return Command(wire::kResetFirmware);
}

// The entry goes to the ISP slave whatever the mode: it is what makes ISP access possible. A
// controller busy with its firmware may miss it, so it is sent up to `retries` times.
int32_t VorlikProtocol::EnterIspMode(uint32_t retries) {
  int32_t result = kI2cNoAck;
  // A retries value of 0 still makes one attempt. The loop stops at the first kOk, so with retries
  // 3 at most three frames are sent.
  for (uint32_t attempt = 0; attempt < std::max(retries, 1u) && result != kOk; ++attempt) {
    frame_.assign(1, wire::kEnterIsp);
    result = Exchange(addressing_.ispSlave, 0, Repeat::Never);
  }
  return result;
}

int32_t VorlikProtocol::ReadRegisters(RegisterSpace space, uint32_t address,
                                      std::span<uint8_t> buffer, bool autoIncrement) {
  // Checked before anything is sent, so an invalid request reaches the controller in no frame at
  // all.
  if (!InSpace(space, address) || buffer.empty() || buffer.size() > wire::kMaxCount)
    return kInvalidParameter;
  const wire::Space wireSpace = wire::SpaceOf(space);
  return InFrames(buffer.size(), UnitsPerReadFrame(wireSpace), [&](size_t first, size_t count) {
    Begin(autoIncrement ? wire::kReadIncrement : wire::kReadFixed, wireSpace,
          autoIncrement ? Stepped(wireSpace, address, first) : address);
    Append(CountField(count), 2);
    const int32_t result =
        Exchange(Slave(autoIncrement && count > 1), count, RepeatOf(autoIncrement));
    // Pieces that succeeded before a failure stay in the buffer.
    if (result == kOk) std::copy_n(AnswerData(), count, buffer.begin() + first);
    return result;
  });
}

int32_t VorlikProtocol::WriteRegisters(RegisterSpace space, uint32_t address,
                                       std::span<const uint8_t> data, bool autoIncrement) {
  if (!InSpace(space, address) || data.empty()) return kInvalidParameter;
  const wire::Space wireSpace = wire::SpaceOf(space);
  return InFrames(data.size(), UnitsPerWriteFrame(wireSpace), [&](size_t first, size_t count) {
    Begin(autoIncrement ? wire::kWriteIncrement : wire::kWriteFixed, wireSpace,
          autoIncrement ? Stepped(wireSpace, address, first) : address);
    // A write frame carries no count; the number of data bytes after the address gives it.
    frame_.insert(frame_.end(), data.begin() + first, data.begin() + first + count);
    return Exchange(Slave(autoIncrement && count > 1), 0, RepeatOf(autoIncrement));
  });
}

int32_t VorlikProtocol::WriteRegisterBits(RegisterSpace space, uint32_t address, uint8_t keepMask,
                                          uint8_t setBits) {
  if (!InSpace(space, address)) return kInvalidParameter;
  Begin(wire::kWriteBits, wire::SpaceOf(space), address);
  frame_.push_back(keepMask);
  frame_.push_back(setBits);
  return Exchange(Slave(), 0, Repeat::Safe);
}

int32_t VorlikProtocol::WritePortBits(RegisterSpace space, uint32_t address, uint32_t dataAddress,
                                      uint8_t keepMask, uint8_t setBits) {
  // The data address is appended after the index address with the same width, so both have to fit
  // the space.
  if (!InSpace(space, address) || !InSpace(space, dataAddress)) return kInvalidParameter;
  const wire::Space wireSpace = wire::SpaceOf(space);
  Begin(wire::kWritePortBits, wireSpace, address);
  Append(dataAddress, wire::AddressBytes(wireSpace));
  frame_.push_back(keepMask);
  frame_.push_back(setBits);
  // The data register may step on each access, so running the frame twice could change a second
  // byte.
  return Exchange(Slave(), 0, Repeat::Never);
}

int32_t VorlikProtocol::Read32(uint32_t address, std::span<uint32_t> buffer, bool autoIncrement) {
  // The word limit keeps 4 * count bytes within kMaxCount.
  if (buffer.empty() || buffer.size() > wire::kMaxCount / 4) return kInvalidParameter;
  constexpr wire::Space kSpace = wire::Space::Word32;
  return InFrames(buffer.size(), UnitsPerReadFrame(kSpace), [&](size_t first, size_t count) {
    Begin(autoIncrement ? wire::kReadIncrement : wire::kReadFixed, kSpace,
          autoIncrement ? Stepped(kSpace, address, first) : address);
    Append(CountField(count), 2);
    const int32_t result =
        Exchange(Slave(autoIncrement && count > 1), 4 * count, RepeatOf(autoIncrement));
    if (result != kOk) return result;
    // Each word comes from four answer bytes, most significant byte first.
    for (size_t i = 0; i < count; ++i) buffer[first + i] = wire::GetNumber(AnswerData() + 4 * i, 4);
    return kOk;
  });
}

int32_t VorlikProtocol::Write32(uint32_t address, std::span<const uint32_t> data,
                                bool autoIncrement) {
  if (data.empty() || data.size() > wire::kMaxCount / 4) return kInvalidParameter;
  constexpr wire::Space kSpace = wire::Space::Word32;
  return InFrames(data.size(), UnitsPerWriteFrame(kSpace), [&](size_t first, size_t count) {
    Begin(autoIncrement ? wire::kWriteIncrement : wire::kWriteFixed, kSpace,
          autoIncrement ? Stepped(kSpace, address, first) : address);
    // Each word is appended as four bytes, most significant byte first, straight after the 4-byte
    // address.
    for (const uint32_t word : data.subspan(first, count)) Append(word, 4);
    return Exchange(Slave(autoIncrement && count > 1), 0, RepeatOf(autoIncrement));
  });
}

int32_t VorlikProtocol::Write32Bits(uint32_t address, uint32_t keepMask, uint32_t setBits) {
  // Unlike the 8-bit form, the keep mask and the set bits take four bytes each.
  Begin(wire::kWriteBits, wire::Space::Word32, address);
  Append(keepMask, 4);
  Append(setBits, 4);
  return Exchange(Slave(), 0, Repeat::Safe);
}

int32_t VorlikProtocol::I2cMasterInitial(uint32_t mode) {
  // Only the low 8 bits of mode are sent.
  frame_.assign({wire::kMasterInitial, static_cast<uint8_t>(mode)});
  return Exchange(Slave(), 0, Repeat::Never);
}

int32_t VorlikProtocol::I2cWrite(I2cPath path, uint8_t slave, std::span<const uint8_t> bytes) {
  // The adapter's own bus skips framing altogether: the bytes go straight to the transport, and
  // there is no status byte to read.
  if (path == I2cPath::HostBus) return transport_.Write(slave, bytes);
  frame_.assign({wire::kMasterWrite, slave});
  frame_.insert(frame_.end(), bytes.begin(), bytes.end());
  return Exchange(Slave(), 0, Repeat::Never);
}

// A read longer than a transfer takes goes on where the last piece ended: the first piece writes
// the sub-address, the others read at the slave's current position.
int32_t VorlikProtocol::I2cRead(I2cPath path, uint8_t slave, std::span<const uint8_t> subAddress,
                                std::span<uint8_t> buffer) {
  if (buffer.empty() || buffer.size() > wire::kMaxCount) return kInvalidParameter;
  if (path == I2cPath::HostBus) {
    // Pieces use the whole message limit because a host-bus answer has no status byte.
    return InFrames(buffer.size(), transport_.MaxMessageBytes(), [&](size_t first, size_t count) {
      const std::span<const uint8_t> out = first == 0 ? subAddress : std::span<const uint8_t>();
      const std::span<uint8_t> in = buffer.subspan(first, count);
      int32_t result = transport_.WriteRead(slave, out, in);
      // A plain host-bus read is repeated on a no-ack whatever the Repeat rules say, at most
      // NoAckRetries() more times.
      for (uint32_t retry = 0; result == kI2cNoAck && retry < transport_.NoAckRetries(); ++retry)
        result = transport_.WriteRead(slave, out, in);
      return result;
    });
  }
  // Pieces are sized as Paged reads: one byte per unit, less the status byte.
  return InFrames(buffer.size(), UnitsPerReadFrame(wire::Space::Paged),
                  [&](size_t first, size_t count) {
                    frame_.assign({wire::kMasterRead, slave});
                    // The count comes before the sub-address, following the [slave, count - 1,
                    // sub...] layout.
                    Append(CountField(count), 2);
                    if (first == 0)
                      frame_.insert(frame_.end(), subAddress.begin(), subAddress.end());
                    const int32_t result = Exchange(Slave(), count, Repeat::Never);
                    if (result == kOk) std::copy_n(AnswerData(), count, buffer.begin() + first);
                    return result;
                  });
}

}  // namespace vorlik::commlib
