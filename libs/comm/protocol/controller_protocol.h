// What the library asks of a display controller: register operations in its spaces, firmware
// control and the I2C paths. A controller protocol (protocol/<family>/) turns them into transfers
// on a byte transport, so one family's protocol can be replaced, or another put beside it,
// without touching the transports or the library's exports.
#pragma once

#include <cstdint>
#include <span>

#include "libs/comm/bus/result_codes.h"
#include "libs/comm/protocol/register_space.h"

namespace vorlik::commlib {

// Where and how the host reaches the controller: its three slave addresses (8-bit bus form) and
// the debug mode (comm::kDebugModeIsp or comm::kDebugModeXdata).
struct ControllerAddressing {
  uint8_t debugSlave = 0x6A;
  uint8_t ispSlave = 0x94;
  uint8_t ispContinuousSlave = 0x96;
  bool isp = false;
};

class ControllerProtocol {
 public:
  virtual ~ControllerProtocol() = default;

  virtual void SetAddressing(const ControllerAddressing& addressing) = 0;

  virtual int32_t ScalerStop() = 0;
  virtual int32_t ScalerRun() = 0;
  virtual int32_t EnterIspMode(uint32_t retries) = 0;
  virtual int32_t ResetFirmware() = 0;

  // Without auto-increment every byte goes to (comes from) the same address.
  virtual int32_t ReadRegisters(RegisterSpace space, uint32_t address, std::span<uint8_t> buffer,
                                bool autoIncrement) = 0;
  virtual int32_t WriteRegisters(RegisterSpace space, uint32_t address,
                                 std::span<const uint8_t> data, bool autoIncrement) = 0;
  // new = (old & keepMask) | setBits, as one operation.
  virtual int32_t WriteRegisterBits(RegisterSpace space, uint32_t address, uint8_t keepMask,
                                    uint8_t setBits) = 0;
  // Changes the byte behind a port's data register at the index its index register at `address`
  // holds now, the same way; the index stays selected even on a port that steps on each access.
  virtual int32_t WritePortBits(RegisterSpace space, uint32_t address, uint32_t dataAddress,
                                uint8_t keepMask, uint8_t setBits) = 0;

  // 32-bit registers: with auto-increment consecutive words sit 4 addresses apart; without,
  // every word comes from (goes to) `address`.
  virtual int32_t Read32(uint32_t address, std::span<uint32_t> buffer, bool autoIncrement) = 0;
  virtual int32_t Write32(uint32_t address, std::span<const uint32_t> data,
                          bool autoIncrement) = 0;
  virtual int32_t Write32Bits(uint32_t address, uint32_t keepMask, uint32_t setBits) = 0;

  virtual int32_t I2cMasterInitial(uint32_t mode) = 0;
  // `slave` is the 8-bit bus form. A sub-address, if any, leads `bytes` as it does on the wire.
  virtual int32_t I2cWrite(I2cPath path, uint8_t slave, std::span<const uint8_t> bytes) = 0;
  // Writes `subAddress` (none for a read at the slave's current address), then reads `buffer`.
  virtual int32_t I2cRead(I2cPath path, uint8_t slave, std::span<const uint8_t> subAddress,
                          std::span<uint8_t> buffer) = 0;
};

}  // namespace vorlik::commlib
