// A device for tests and fuzzing: logs every operation the executor can call, with its arguments,
// in call order together with every sleep and busy-wait, and answers from a script.
#pragma once

#include <cstdint>
#include <deque>
#include <initializer_list>
#include <string>
#include <vector>

#include "common/comm/lx_comm.h"
#include "common/script/cmd_table.h"

namespace vorlik::script::testing {

struct Answer {
  int32_t result = 0;
  // What a read returns, one value per register: byte reads take the low 8 bits, missing values
  // read as 0.
  std::vector<uint32_t> values;
};

class RecordingComm : public CLxComm, public Waiter {
 public:
  // Calls as "WriteRegs(0x30, 0x3, [01 02 03], 0x0)": numbers in hexadecimal, data in brackets,
  // output buffers left out. At most `logLimit` calls are kept (and formatted); `callCount`
  // counts them all, and the data of every call is read whether it is kept or not.
  std::vector<std::string> calls;
  size_t callCount = 0;
  size_t logLimit = SIZE_MAX;

  // One answer per call, in order; `otherwise` when they are used up.
  std::deque<Answer> answers;
  Answer otherwise;

  void SleepMs(uint32_t milliseconds) override;
  void BusyWaitUs(uint32_t microseconds) override;

  int32_t ScalerRun() override;
  int32_t ScalerStop() override;
  int32_t ReadReg(uint32_t address, uint8_t* value) override;
  int32_t WriteReg(uint32_t address, uint32_t value) override;
  int32_t ReadRegs(uint32_t address, uint32_t length, uint8_t* buffer,
                   uint32_t autoIncrement) override;
  int32_t WriteRegs(uint32_t address, uint32_t length, const uint8_t* data,
                    uint32_t autoIncrement) override;
  int32_t WriteRegBit(uint32_t address, uint32_t keepMask, uint32_t setBits) override;
  int32_t WritePortRegBit(uint32_t address, uint32_t dataAddress, uint32_t keepMask,
                          uint32_t setBits) override;
  int32_t ReadRegEx(uint32_t address, uint8_t* value) override;
  int32_t WriteRegEx(uint32_t address, uint32_t value) override;
  int32_t ReadRegsEx(uint32_t address, uint32_t length, uint8_t* buffer,
                     uint32_t autoIncrement) override;
  int32_t WriteRegsEx(uint32_t address, uint32_t length, const uint8_t* data,
                      uint32_t autoIncrement) override;
  int32_t WriteRegBitEx(uint32_t address, uint32_t keepMask, uint32_t setBits) override;
  int32_t WritePortRegBitEx(uint32_t address, uint32_t dataAddress, uint32_t keepMask,
                            uint32_t setBits) override;
  int32_t WriteMcuReg(uint32_t address, uint32_t value) override;
  int32_t WriteMcuRegBit(uint32_t address, uint32_t keepMask, uint32_t setBits) override;
  int32_t ReadMcuReg(uint32_t address, uint8_t* value) override;
  int32_t WriteMcuRegs(uint32_t address, uint32_t length, const uint8_t* data,
                       uint32_t flag) override;
  int32_t ReadMcuRegs(uint32_t address, uint32_t length, uint8_t* buffer, uint32_t flag) override;
  int32_t I2CWrite(uint32_t slave, uint32_t subAddress, uint32_t length,
                   const uint8_t* data) override;
  int32_t I2CRead(uint32_t slave, uint32_t subAddress, uint32_t length, uint8_t* buffer) override;
  int32_t I2CWriteByte(uint32_t slave, uint32_t subAddress, uint32_t value) override;
  int32_t I2CCurrentRead(uint32_t slave, uint32_t length, uint8_t* buffer) override;
  // Never bound to the library: logged, then answered as the base class answers (missing).
  int32_t ReservedOp26(uint32_t slave, uint32_t subAddress, uint32_t third, uint32_t length,
                       const uint8_t* data) override;
  int32_t ReservedOp27(uint32_t slave, uint32_t subAddress, uint32_t third, uint32_t length,
                       uint8_t* buffer) override;
  int32_t Read32BitRegEx(uint32_t address, uint32_t* value) override;
  int32_t Write32BitRegEx(uint32_t address, uint32_t value) override;
  int32_t Read32BitRegsEx(uint32_t address, uint32_t count, uint32_t* buffer,
                          uint32_t flag) override;
  int32_t Write32BitRegsEx(uint32_t address, uint32_t count, const uint32_t* data,
                           uint32_t flag) override;
  int32_t I2CSlaveWrite(uint32_t slave, uint32_t subAddress, uint32_t length,
                        const uint8_t* data) override;
  int32_t I2CSlaveRead(uint32_t slave, uint32_t subAddress, uint32_t length,
                       uint8_t* buffer) override;

 private:
  // One argument of a logged call: a number, or bytes or words the call reads.
  struct Argument {
    uint32_t number = 0;
    const uint8_t* bytes = nullptr;
    const uint32_t* words = nullptr;
    uint32_t length = 0;
  };
  static Argument Bytes(const uint8_t* data, uint32_t length) { return {0, data, nullptr, length}; }
  static Argument Words(const uint32_t* data, uint32_t count) { return {0, nullptr, data, count}; }

  void Log(const char* name, std::initializer_list<Argument> arguments);
  Answer NextAnswer();
  int32_t Write(const char* name, std::initializer_list<Argument> arguments);
  int32_t ReadBytes(const char* name, std::initializer_list<Argument> arguments, uint8_t* buffer,
                    uint32_t length);
};

}  // namespace vorlik::script::testing
