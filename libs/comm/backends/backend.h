// What a bus to a display controller offers. Every backend (backends/<name>/) implements this
// interface once; the library maps its exported functions onto it and keeps everything that is
// not the bus (selected comm type, slave addresses, modes) to itself.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "result_codes.h"

namespace vorlik::commlib {

// How a register address reaches the controller: an 8-bit offset in the page chosen by the
// page-select register, a 16-bit address, or one of the 256 registers of the controller's MCU.
enum class RegisterSpace { Paged, Wide, Mcu };

// The adapter's own I2C bus, or the controller's I2C master reaching devices behind it.
enum class I2cPath { HostBus, ControllerMaster };

// One setting of a backend as written in a connection string ("sim:65,delay-us=20"). The
// options dialog and the command line build their editors and help from these descriptions.
enum class ParameterKind { Integer, Choice };

struct ParameterInfo {
  std::string_view key;
  std::string_view description;
  ParameterKind kind;
  std::string_view defaultValue;
  uint32_t minimum = 0;  // Integer: the accepted range
  uint32_t maximum = 0;
  std::span<const std::string_view> choices = {};  // Choice: the accepted words
};

struct BackendInfo {
  std::string_view name;  // the connection string's prefix
  std::string_view summary;
  // The first parameter may be written without its key: "sim:65" is "sim:chip=65".
  std::span<const ParameterInfo> parameters;
};

class Backend {
 public:
  virtual ~Backend() = default;
  virtual const BackendInfo& Info() const = 0;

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

  // Brings the device back to its power-on state. Only a simulated device can be switched off
  // by the library.
  virtual int32_t PowerCycle() { return kFunctionNotSupported; }
};

}  // namespace vorlik::commlib
