/*
 * Carries out CommLibrary's device operations. Each one checks its arguments first. OnDevice then
 * takes the library mutex, opens or reuses the bus of the selected connection, applies the current
 * slave addressing and runs a lambda against the controller protocol. Arguments are narrowed here,
 * values to their low byte and sub-addresses to most-significant-first bytes, so the protocol
 * receives data ready for the wire. ReadDpcd and AutoDetectSlaveAddresses take the lock
 * themselves: the first opens its own AUX channel apart from the selected bus, and the second
 * changes the addressing between tries.
 */
#include <vector>

#include "libs/comm/bus/connection_string.h"
#include "libs/comm/library_state.h"
#include "libs/comm/transports/aux/aux_transport.h"

namespace vorlik::commlib {

namespace {

// Rejects null, empty and oversized buffers before any lock is taken. Length is uint64_t so that
// count * 4 in Read32 cannot wrap: count 0x40000001 gives 0x100000004, which is over the limit,
// instead of 4.
bool UsableBuffer(const void* buffer, uint64_t length) {
  return buffer && length != 0 && length <= kMaxTransferLength;
}

// Keeps only the low byte: 0x1234 becomes 0x34.
uint8_t Byte(uint32_t value) {
  return static_cast<uint8_t>(value);
}

// The bytes a sub-address puts on the wire, most significant first.
std::vector<uint8_t> SubAddressBytes(uint32_t subAddress, uint32_t subLength) {
  std::vector<uint8_t> bytes(subLength);
  // Takes the top byte first: subAddress 0x1234 with subLength 2 gives {0x12, 0x34}, and subLength
  // 0 gives no bytes. Callers cap subLength at kMaxSubAddressLength (4), so the largest shift is
  // 24.
  for (uint32_t i = 0; i < subLength; ++i) bytes[i] = Byte(subAddress >> (8 * (subLength - 1 - i)));
  return bytes;
}

}  // namespace

int32_t CommLibrary::ScalerStop() {
  return OnDevice([](ControllerProtocol& protocol) { return protocol.ScalerStop(); });
}

int32_t CommLibrary::ReadDpcd(std::string_view channel, uint32_t address,
                              std::span<uint8_t> bytes, std::string* error) {
  // The channel must split into the AUX transport's name and parameters that parse against its
  // parameter list. Otherwise the prefilled hint, which ParseParameters also receives to report
  // into, becomes the error.
  const std::optional<ConnectionString> parts = SplitConnectionString(channel);
  const TransportInfo& info = aux::AuxTransportInfo();
  std::string parameterError = "the channel is written aux:N";
  const std::optional<ParameterValues> values =
      parts && parts->transport == info.name
          ? ParseParameters(parts->parameters, info.parameters, &parameterError)
          : std::nullopt;
  if (!values) {
    *error = parameterError;
    return kConnectionNotMade;
  }
  // Tested as size > kDpcdSize - address rather than address + size > kDpcdSize, so the sum cannot
  // wrap. The first test guarantees the subtraction cannot underflow.
  if (address >= aux::kDpcdSize || bytes.size() > aux::kDpcdSize - address) {
    *error = "the bytes asked for run past the DPCD's end 0xFFFFF";
    return kInvalidParameter;
  }
  // Taken only after validation, so bad arguments return at once. Holding the lock keeps the read
  // in sequence with the library's other locked operations.
  const std::lock_guard lock(mutex_);
  OpenFailure failure;
  // Opened for this one read and closed when dpcd leaves scope. The channel number is the parsed
  // "channel" parameter.
  auto dpcd = aux::OpenDpcdChannel("/", IntegerParameter(*values, "channel"),
                                   aux::DpcdAccess::ReadOnly, &failure);
  if (!dpcd) {
    *error = failure.message;
    return failure.code;
  }
  return dpcd->Read(address, bytes);
}

int32_t CommLibrary::ScalerRun() {
  return OnDevice([](ControllerProtocol& protocol) { return protocol.ScalerRun(); });
}

int32_t CommLibrary::EnterIspMode(uint32_t retries) {
  return OnDevice([&](ControllerProtocol& protocol) {
    const int32_t result = protocol.EnterIspMode(retries);
    // Switches to ISP only on success, so later OnDevice calls hand ISP addressing to the protocol
    // through Addressing(). A failed attempt leaves the mode unchanged.
    if (result == kOk) debugMode_ = kIspMode;
    return result;
  });
}

int32_t CommLibrary::ResetFirmware() {
  return OnDevice([](ControllerProtocol& protocol) { return protocol.ResetFirmware(); });
}

int32_t CommLibrary::AutoDetectSlaveAddresses() {
  const std::lock_guard lock(mutex_);
  ControllerProtocol* protocol = CurrentProtocol();
  if (!protocol) return kCommTypeNotSupported;
  // The addresses already set are tried first, so a controller found earlier is kept after a
  // single probe read.
  const std::array<uint8_t, 3> set = slaves_;
  int32_t result = kOk;
  for (const std::array<uint8_t, 3>& candidate :
       {set, kFirstControllerSlaves, kSecondControllerSlaves}) {
    slaves_ = candidate;
    protocol->SetAddressing(Addressing());
    uint8_t id = 0;
    // The probe is a one-byte read of wide-space address 0.
    result = protocol->ReadRegisters(RegisterSpace::Wide, 0, {&id, 1}, false);
    // Only silence at an address says to look elsewhere; any other failure is the bus's.
    if (result != kI2cNoAck) break;
  }
  // When the first try fails with something other than kI2cNoAck, slaves_ already equals set, so
  // this restore only matters after later candidates have been tried.
  if (result != kOk) {
    slaves_ = set;
    protocol->SetAddressing(Addressing());
  }
  return result;
}

int32_t CommLibrary::ReadRegisters(RegisterSpace space, uint32_t address, uint32_t length,
                                   uint8_t* buffer, bool autoIncrement) {
  if (!UsableBuffer(buffer, length)) return kInvalidParameter;
  return OnDevice([&](ControllerProtocol& protocol) {
    return protocol.ReadRegisters(space, address, {buffer, length}, autoIncrement);
  });
}

int32_t CommLibrary::WriteRegisters(RegisterSpace space, uint32_t address, uint32_t length,
                                    const uint8_t* data, bool autoIncrement) {
  if (!UsableBuffer(data, length)) return kInvalidParameter;
  return OnDevice([&](ControllerProtocol& protocol) {
    return protocol.WriteRegisters(space, address, {data, length}, autoIncrement);
  });
}

int32_t CommLibrary::WriteRegisterBits(RegisterSpace space, uint32_t address, uint32_t keepMask,
                                       uint32_t setBits) {
  return OnDevice([&](ControllerProtocol& protocol) {
    // Both masks are cut to a byte: keepMask 0x1F0 becomes 0xF0.
    return protocol.WriteRegisterBits(space, address, Byte(keepMask), Byte(setBits));
  });
}

int32_t CommLibrary::WritePortBits(RegisterSpace space, uint32_t address, uint32_t dataAddress,
                                   uint32_t keepMask, uint32_t setBits) {
  return OnDevice([&](ControllerProtocol& protocol) {
    return protocol.WritePortBits(space, address, dataAddress, Byte(keepMask), Byte(setBits));
  });
}

int32_t CommLibrary::Read32(uint32_t address, uint32_t count, uint32_t* buffer,
                            bool autoIncrement) {
  if (!UsableBuffer(buffer, uint64_t{count} * sizeof(uint32_t))) return kInvalidParameter;
  return OnDevice([&](ControllerProtocol& protocol) {
    return protocol.Read32(address, {buffer, count}, autoIncrement);
  });
}

int32_t CommLibrary::Write32(uint32_t address, uint32_t count, const uint32_t* data,
                             bool autoIncrement) {
  if (!UsableBuffer(data, uint64_t{count} * sizeof(uint32_t))) return kInvalidParameter;
  return OnDevice([&](ControllerProtocol& protocol) {
    return protocol.Write32(address, {data, count}, autoIncrement);
  });
}

// Read32 takes the mutex itself, so this method must not hold it. Address 0x1003 reads the word at
// 0x1000 and returns bits 24 to 31.
int32_t CommLibrary::Read32Byte(uint32_t address, uint8_t* value) {
  if (!value) return kInvalidParameter;
  uint32_t word = 0;
  const int32_t result = Read32(address & ~3u, 1, &word, true);
  if (result == kOk) *value = Byte(word >> (8 * (address & 3)));
  return result;
}

int32_t CommLibrary::Write32Byte(uint32_t address, uint32_t value) {
  // Address 0x1002 gives shift 16. The keep mask is then 0xFF00FFFF, and value 0x1AB is sent as
  // 0x00AB0000, so only that byte is replaced.
  const uint32_t shift = 8 * (address & 3);
  return OnDevice([&](ControllerProtocol& protocol) {
    return protocol.Write32Bits(address & ~3u, ~(0xFFu << shift), uint32_t{Byte(value)} << shift);
  });
}

int32_t CommLibrary::I2cMasterInitial(uint32_t mode) {
  return OnDevice([&](ControllerProtocol& protocol) { return protocol.I2cMasterInitial(mode); });
}

int32_t CommLibrary::I2cWrite(I2cPath path, uint32_t slave, uint32_t subAddress, uint32_t subLength,
                              uint32_t length, const uint8_t* data) {
  if (!UsableBuffer(data, length) || subLength > kMaxSubAddressLength) return kInvalidParameter;
  // The sub-address bytes lead the data in a single buffer: subAddress 0x10, subLength 1 and data
  // {0xAA, 0xBB} send {0x10, 0xAA, 0xBB}.
  std::vector<uint8_t> bytes = SubAddressBytes(subAddress, subLength);
  bytes.insert(bytes.end(), data, data + length);
  return OnDevice(
      [&](ControllerProtocol& protocol) { return protocol.I2cWrite(path, Byte(slave), bytes); });
}

int32_t CommLibrary::I2cRead(I2cPath path, uint32_t slave, uint32_t subAddress, uint32_t subLength,
                             uint32_t length, uint8_t* buffer) {
  if (!UsableBuffer(buffer, length) || subLength > kMaxSubAddressLength) return kInvalidParameter;
  // The sub-address bytes go to the protocol separately from the read buffer. With subLength 0
  // that vector is empty.
  const std::vector<uint8_t> bytes = SubAddressBytes(subAddress, subLength);
  return OnDevice([&](ControllerProtocol& protocol) {
    return protocol.I2cRead(path, Byte(slave), bytes, {buffer, length});
  });
}

}  // namespace vorlik::commlib
