// Our own register protocol on the wire (docs/wire-protocol.md): what the host sends a controller
// of this family and what the controller answers. Shared by the protocol (vorlik_protocol.h) and
// by every device that answers it, such as the simulated monitor.
//
// Every operation is one I2C transfer to one of the controller's slave addresses: a frame written
// (an opcode, then its fields, multi-byte numbers most significant byte first), a repeated start,
// and an answer read: a status byte, then the data asked for.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "libs/comm/bus/result_codes.h"
#include "libs/comm/protocol/register_space.h"

namespace vorlik::commlib::wire {

// Firmware control: the frame is the opcode alone (kMasterInitial: and a mode byte).
inline constexpr uint8_t kStop = 0x01;
inline constexpr uint8_t kRun = 0x02;
inline constexpr uint8_t kResetFirmware = 0x03;
inline constexpr uint8_t kEnterIsp = 0x04;
// The controller's I2C master: [slave, mode], [slave, bytes...], [slave, count - 1 (2), sub...].
inline constexpr uint8_t kMasterInitial = 0x05;
inline constexpr uint8_t kMasterWrite = 0x06;
inline constexpr uint8_t kMasterRead = 0x07;

// Register operations: the high nibble is the operation, the low nibble the space.
inline constexpr uint8_t kReadIncrement = 0x10;   // [address, count - 1 (2)] -> data
inline constexpr uint8_t kReadFixed = 0x20;       // the same, every unit from `address`
inline constexpr uint8_t kWriteIncrement = 0x30;  // [address, data...]
inline constexpr uint8_t kWriteFixed = 0x40;
inline constexpr uint8_t kWriteBits = 0x50;      // [address, keep mask, set bits]
inline constexpr uint8_t kWritePortBits = 0x60;  // [index address, data address, keep, set]
inline constexpr uint8_t kOperationMask = 0xF0;

enum class Space : uint8_t { Paged = 0, Wide = 1, Mcu = 2, Word32 = 3 };
inline constexpr uint8_t kSpaceMask = 0x0F;

// The answer's first byte.
enum class Status : uint8_t {
  Ok = 0x00,
  BadAddress = 0x01,    // outside the space, or a 32-bit address not on a word
  NotSupported = 0x02,  // the controller lacks the space (no 32-bit registers)
  BadFrame = 0x03,      // a frame of the wrong length or with an unknown opcode
  MasterNoAck = 0x04,   // the slave behind the controller's I2C master did not answer
  ReadFailed = 0x05,
  WriteFailed = 0x06,
};

// The largest count a read frame can ask for, in units.
inline constexpr uint32_t kMaxCount = 0x10000;

constexpr Space SpaceOf(RegisterSpace space) {
  switch (space) {
    case RegisterSpace::Paged:
      return Space::Paged;
    case RegisterSpace::Wide:
      return Space::Wide;
    case RegisterSpace::Mcu:
      return Space::Mcu;
  }
  return Space::Wide;
}

constexpr size_t AddressBytes(Space space) {
  switch (space) {
    case Space::Wide:
      return 2;
    case Space::Word32:
      return 4;
    default:
      return 1;
  }
}

// Bytes of one register of the space.
constexpr size_t UnitBytes(Space space) {
  return space == Space::Word32 ? 4 : 1;
}

// Whether the first byte of a frame is an opcode of this protocol.
constexpr bool IsOpcode(uint8_t byte) {
  const uint8_t operation = byte & kOperationMask;
  if (operation == 0) return byte >= kStop && byte <= kMasterRead;
  if ((byte & kSpaceMask) > static_cast<uint8_t>(Space::Word32)) return false;
  if (operation == kWritePortBits)
    return (byte & kSpaceMask) != static_cast<uint8_t>(Space::Word32);
  return operation >= kReadIncrement && operation <= kWritePortBits;
}

// `value`'s low `count` bytes at `out`, most significant first.
inline void PutNumber(uint8_t* out, uint32_t value, size_t count) {
  for (size_t i = 0; i < count; ++i) out[i] = static_cast<uint8_t>(value >> (8 * (count - 1 - i)));
}

inline uint32_t GetNumber(const uint8_t* in, size_t count) {
  uint32_t value = 0;
  for (size_t i = 0; i < count; ++i) value = value << 8 | in[i];
  return value;
}

// The library's result code for an answer's status, and the status a device answers for its
// result code.
constexpr int32_t ResultOf(Status status) {
  switch (status) {
    case Status::Ok:
      return kOk;
    case Status::BadAddress:
      return kInvalidParameter;
    case Status::NotSupported:
      return kFunctionNotSupported;
    case Status::MasterNoAck:
      return kI2cNoAck;
    case Status::ReadFailed:
      return kReadFail;
    case Status::WriteFailed:
      return kWriteFail;
    case Status::BadFrame:
      return kInvalidParameter;
  }
  return kReadFail;  // no status of this protocol: whatever answered does not speak it
}

constexpr Status StatusOf(int32_t result) {
  switch (result) {
    case kOk:
      return Status::Ok;
    case kInvalidParameter:
      return Status::BadAddress;
    case kFunctionNotSupported:
      return Status::NotSupported;
    case kI2cNoAck:
      return Status::MasterNoAck;
    case kReadFail:
      return Status::ReadFailed;
    case kWriteFail:
      return Status::WriteFailed;
    default:
      return Status::BadFrame;
  }
}

}  // namespace vorlik::commlib::wire
