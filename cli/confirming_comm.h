// The command line's communication object: the host's, with two additions. Before the first
// write of a run to a real bus (anything but the simulated monitor), or the first operation that
// changes the controller's state beyond its registers (reset, ISP entry, flash, DDR and DDC/CI
// writes), it asks the user, unless the user said --yes beforehand; a refused operation is not
// made and fails with "Write fail!". And it knows whether it left the firmware stopped.
#pragma once

#include <functional>
#include <istream>
#include <optional>
#include <string>

#include "host/core/vorlik_comm.h"

namespace vorlik::cli {

// The user's answer to the question, from the first line of `in`: only "y", "Y" or "yes" is a
// yes. At most kLongestAnswer characters and the one after are read, so that a large file or a
// stream that never ends its line (</dev/zero) given as stdin is a no, not read for ever.
inline constexpr size_t kLongestAnswer = 16;
inline bool AnswersYes(std::istream& in) {
  std::string answer;
  for (int c; answer.size() <= kLongestAnswer && (c = in.get()) != std::istream::traits_type::eof() &&
              c != '\n';)
    answer += static_cast<char>(c);
  return answer == "y" || answer == "Y" || answer == "yes";
}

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
  X(I2CWordSlaveWrite, (uint32_t slave, uint32_t subAddress, uint32_t length, const uint8_t* data), (slave, subAddress, length, data)) \
  X(ResetFirmware, (), ()) \
  X(EnterIspMode, (uint32_t retries), (retries)) \
  X(AutoEnterIspMode, (uint32_t retries), (retries)) \
  X(WriteFlashData, (uint32_t address, uint32_t length, const uint8_t* data), (address, length, data)) \
  X(WriteDDRRegEx, (uint32_t address, uint32_t value), (address, value)) \
  X(WriteDDRRegsEx, (uint32_t address, uint32_t count, const uint32_t* data, uint32_t flag), (address, count, data, flag)) \
  X(WriteDDRCPURegEx, (uint32_t cpu, uint32_t address, uint32_t value), (cpu, address, value)) \
  X(WriteDDRCPURegsEx, (uint32_t cpu, uint32_t address, uint32_t count, const uint32_t* data, uint32_t flag), (cpu, address, count, data, flag)) \
  X(DDCCIWrite, (uint32_t slave, uint32_t length, const uint8_t* data, uint32_t flag), (slave, length, data, flag))
// clang-format on

class ConfirmingComm : public host::CVorlikComm {
 public:
  static constexpr int32_t kRefused = 0x0B03;  // "Write fail!"

  // Writes need `confirm` to say yes, asked once; none: they need nothing.
  void RequireConfirmation(std::function<bool()> confirm) {
    confirm_ = std::move(confirm);
    answer_.reset();
  }

  // Whether the last of ScalerStop and ScalerRun was a stop (a failed one too: the firmware may
  // have stopped before the controller failed to answer).
  bool FirmwareStopped() const { return stopped_; }
  int32_t ScalerStop() override {
    stopped_ = true;
    return host::CVorlikComm::ScalerStop();
  }
  int32_t ScalerRun() override {
    const int32_t result = host::CVorlikComm::ScalerRun();
    stopped_ = stopped_ && result != 0;
    return result;
  }

  // Asks now, if a question is needed and was not asked yet; whether the run may change the
  // controller.
  bool Allowed() {
    if (!confirm_) return true;
    if (!answer_) answer_ = confirm_();
    return *answer_;
  }

#define VORLIK_CLI_GUARD(Name, Params, Args) \
  int32_t Name Params override { return Allowed() ? host::CVorlikComm::Name Args : kRefused; }
  VORLIK_CLI_WRITES(VORLIK_CLI_GUARD)
#undef VORLIK_CLI_GUARD

 private:
  std::function<bool()> confirm_;
  std::optional<bool> answer_;
  bool stopped_ = false;
};

}  // namespace vorlik::cli
