// A device for the register tool's tests: lists every call with its arguments (numbers in
// hexadecimal, as "WriteRegBitEx(0x6162, 0xC0, 0x5)") together with every sleep, keeps the
// registers it is written, and answers reads from them, from per-register scripts or with faults.
#pragma once

#include <cstdint>
#include <deque>
#include <initializer_list>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "common/comm/lx_comm.h"
#include "common/script/cmd_table.h"

namespace vorlik::regdesk::testing {

// One call as the device lists it: "WriteRegBitEx(0x6162, 0xC0, 0x5)".
std::string CallText(const char* name, std::initializer_list<uint32_t> arguments);

class RegisterDevice : public CLxComm, public script::Waiter {
 public:
  std::vector<std::string> calls;
  bool logReads = true;  // false: reads of registers are answered but not listed

  std::map<uint32_t, uint8_t> registers;    // 16-bit space; missing ones read 0
  std::map<uint32_t, uint8_t> mcu;          // page 0xFF through the MCU calls
  std::map<uint32_t, uint32_t> words;       // 32-bit space
  std::map<uint32_t, std::deque<uint8_t>> readScript;  // answered before `registers`
  std::set<uint32_t> readOnly;              // writes to these (16- or 32-bit) are ignored
  // Per register, the results of its next reads (0: answered as usual).
  std::map<uint32_t, std::deque<int32_t>> readResults;
  int32_t debugMode = 3;
  int32_t commId = 3;

  void SleepMs(uint32_t milliseconds) override;
  void BusyWaitUs(uint32_t microseconds) override;

  int32_t GetCommID() override { return commId; }
  int32_t GetDebugMode() override { return debugMode; }
  int32_t ReleaseDev() override;
  int32_t ReadRegEx(uint32_t address, uint8_t* value) override;
  int32_t WriteRegEx(uint32_t address, uint32_t value) override;
  int32_t WriteRegBitEx(uint32_t address, uint32_t keepMask, uint32_t setBits) override;
  int32_t WritePortRegBitEx(uint32_t address, uint32_t dataAddress, uint32_t keepMask,
                            uint32_t setBits) override;
  int32_t WriteMcuReg(uint32_t address, uint32_t value) override;
  int32_t WriteMcuRegBit(uint32_t address, uint32_t keepMask, uint32_t setBits) override;
  int32_t ReadMcuReg(uint32_t address, uint8_t* value) override;
  int32_t ReadContinuousMcuReg(uint32_t address, uint32_t length, uint8_t* buffer,
                               uint32_t flag) override;
  int32_t Read32BitRegEx(uint32_t address, uint32_t* value) override;
  int32_t Write32BitRegEx(uint32_t address, uint32_t value) override;
  int32_t Read32BitRegsEx(uint32_t address, uint32_t count, uint32_t* buffer,
                          uint32_t flag) override;

 private:
  void Log(const char* name, std::initializer_list<uint32_t> arguments);
  uint8_t Read(uint32_t address);
};

}  // namespace vorlik::regdesk::testing
