// The command line's communication object: the host's, with one addition. Before the first
// write of a run to a real bus (anything but the simulated monitor) it asks the user, unless the
// user said --yes beforehand; a refused write is not made and fails with "Write fail!".
#pragma once

#include <functional>
#include <optional>

#include "vorlik_comm.h"

namespace vorlik::cli {

// Every operation of the table that writes to the device: name, parameters, arguments.
// clang-format off
#define VORLIK_CLI_WRITES(X) \
  X(I2CWrite, (uint32_t slave, uint32_t subAddress, uint32_t length, const uint8_t* data), (slave, subAddress, length, data)) \
  X(I2CWriteByte, (uint32_t slave, uint32_t subAddress, uint32_t value), (slave, subAddress, value)) \
  X(I2CWordWrite, (uint32_t slave, uint32_t subAddress, uint32_t length, const uint8_t* data), (slave, subAddress, length, data)) \
  X(I2CWriteEx, (uint32_t slave, uint32_t subAddress, uint32_t subLength, uint32_t length, const uint8_t* data), (slave, subAddress, subLength, length, data)) \
  X(I2CWordWriteEx, (uint32_t slave, uint32_t subAddress, uint32_t subLength, uint32_t length, const uint8_t* data), (slave, subAddress, subLength, length, data)) \
  X(WriteReg, (uint32_t address, uint32_t value), (address, value)) \
  X(WriteRegs, (uint32_t address, uint32_t length, const uint8_t* data, uint32_t autoIncrement), (address, length, data, autoIncrement)) \
  X(WriteRegBit, (uint32_t address, uint32_t keepMask, uint32_t setBits), (address, keepMask, setBits)) \
  X(WritePortRegBit, (uint32_t address, uint32_t dataAddress, uint32_t keepMask, uint32_t setBits), (address, dataAddress, keepMask, setBits)) \
  X(WriteRegEx, (uint32_t address, uint32_t value), (address, value)) \
  X(WriteRegsEx, (uint32_t address, uint32_t length, const uint8_t* data, uint32_t autoIncrement), (address, length, data, autoIncrement)) \
  X(WriteRegBitEx, (uint32_t address, uint32_t keepMask, uint32_t setBits), (address, keepMask, setBits)) \
  X(WritePortRegBitEx, (uint32_t address, uint32_t dataAddress, uint32_t keepMask, uint32_t setBits), (address, dataAddress, keepMask, setBits)) \
  X(WriteMcuReg, (uint32_t address, uint32_t value), (address, value)) \
  X(WriteMcuRegBit, (uint32_t address, uint32_t keepMask, uint32_t setBits), (address, keepMask, setBits)) \
  X(WriteMcuRegs, (uint32_t address, uint32_t length, const uint8_t* data, uint32_t flag), (address, length, data, flag)) \
  X(WriteContinuousMcuReg, (uint32_t address, uint32_t length, const uint8_t* data, uint32_t flag), (address, length, data, flag)) \
  X(I2CMasterCurrentWrite, (uint32_t slave, uint32_t length, const uint8_t* data), (slave, length, data)) \
  X(I2CMasterCurrentWriteEx, (uint32_t slave, uint32_t length, const uint8_t* data), (slave, length, data)) \
  X(I2CMasterWrite, (uint32_t slave, uint32_t subAddress, uint32_t length, const uint8_t* data), (slave, subAddress, length, data)) \
  X(I2CMasterWriteByte, (uint32_t slave, uint32_t subAddress, uint32_t value), (slave, subAddress, value)) \
  X(I2CMasterWriteEx, (uint32_t slave, uint32_t subAddress, uint32_t subLength, uint32_t length, const uint8_t* data), (slave, subAddress, subLength, length, data)) \
  X(I2CMasterWordWrite, (uint32_t slave, uint32_t subAddress, uint32_t length, const uint8_t* data), (slave, subAddress, length, data)) \
  X(I2CMasterWordWriteEx, (uint32_t slave, uint32_t subAddress, uint32_t subLength, uint32_t length, const uint8_t* data), (slave, subAddress, subLength, length, data)) \
  X(Write32BitReg1Byte, (uint32_t address, uint32_t value), (address, value)) \
  X(Write32BitRegEx, (uint32_t address, uint32_t value), (address, value)) \
  X(Write32BitRegsEx, (uint32_t address, uint32_t count, const uint32_t* data, uint32_t flag), (address, count, data, flag)) \
  X(I2CSlaveWrite, (uint32_t slave, uint32_t subAddress, uint32_t length, const uint8_t* data), (slave, subAddress, length, data)) \
  X(I2CWordSlaveWrite, (uint32_t slave, uint32_t subAddress, uint32_t length, const uint8_t* data), (slave, subAddress, length, data))
// clang-format on

class ConfirmingComm : public host::CVorlikComm {
 public:
  static constexpr int32_t kRefused = 0x0B03;  // "Write fail!"

  // Writes need `confirm` to say yes, asked once; none: they need nothing.
  void RequireConfirmation(std::function<bool()> confirm) {
    confirm_ = std::move(confirm);
    answer_.reset();
  }

#define VORLIK_CLI_GUARD(Name, Params, Args) \
  int32_t Name Params override { return Allowed() ? host::CVorlikComm::Name Args : kRefused; }
  VORLIK_CLI_WRITES(VORLIK_CLI_GUARD)
#undef VORLIK_CLI_GUARD

 private:
  bool Allowed() {
    if (!confirm_) return true;
    if (!answer_) answer_ = confirm_();
    return *answer_;
  }

  std::function<bool()> confirm_;
  std::optional<bool> answer_;
};

}  // namespace vorlik::cli
