/*
 * Implements the test device that stands in for the register connection. Every call goes through
 * `Log` into `calls` as text, with hex arguments; the two sleeps are listed in decimal. Writes
 * update one of three maps: 8-bit registers (subject to `readOnly`), the MCU bytes, and 32-bit
 * words. Register reads first consume any queued fault from `readResults`, then any scripted byte,
 * and finally the stored value.
 */
#include "plugins/regdesk/core/tests/register_device.h"

#include <cstdio>

namespace vorlik::regdesk::testing {

// Formats each argument with "0x%X" (uppercase hex, no padding) and puts ", " before every
// argument but the first, detected by the text still ending in "(". For example, ("WriteRegBitEx",
// {0x6162, 0xC0, 5}) gives "WriteRegBitEx(0x6162, 0xC0, 0x5)", and an empty list gives
// "ReleaseDev()". The largest value, "0xFFFFFFFF", takes 11 bytes of the 16.
std::string CallText(const char* name, std::initializer_list<uint32_t> arguments) {
  std::string text = std::string(name) + "(";
  for (uint32_t argument : arguments) {
    char number[16];
    std::snprintf(number, sizeof number, "0x%X", argument);
    if (text.back() != '(') text += ", ";
    text += number;
  }
  return text + ")";
}

void RegisterDevice::Log(const char* name, std::initializer_list<uint32_t> arguments) {
  calls.push_back(CallText(name, arguments));
}

// Listed in decimal, unlike the hex in `CallText`.
void RegisterDevice::SleepMs(uint32_t milliseconds) {
  calls.push_back("Sleep(" + std::to_string(milliseconds) + ")");
}

void RegisterDevice::BusyWaitUs(uint32_t microseconds) {
  calls.push_back("DelayUs(" + std::to_string(microseconds) + ")");
}

int32_t RegisterDevice::ReleaseDev() {
  Log("ReleaseDev", {});
  return 0;
}

// Scripted bytes are consumed first in, first out. Once an address's script runs dry, reads fall
// back to the stored register, and a register never written reads 0. Nothing is logged here.
uint8_t RegisterDevice::Read(uint32_t address) {
  auto script = readScript.find(address);
  if (script != readScript.end() && !script->second.empty()) {
    uint8_t value = script->second.front();
    script->second.pop_front();
    return value;
  }
  auto value = registers.find(address);
  return value == registers.end() ? 0 : value->second;
}

// Each call consumes one queued result. A nonzero result is returned without touching `*value` or
// the script, while a 0 entry falls through to a normal read. The read is listed even when it
// fails.
int32_t RegisterDevice::ReadRegEx(uint32_t address, uint8_t* value) {
  if (logReads) Log("ReadRegEx", {address});
  auto results = readResults.find(address);
  if (results != readResults.end() && !results->second.empty()) {
    int32_t result = results->second.front();
    results->second.pop_front();
    if (result) return result;
  }
  *value = Read(address);
  return 0;
}

int32_t RegisterDevice::WriteRegEx(uint32_t address, uint32_t value) {
  Log("WriteRegEx", {address, value});
  // The write is listed even when the register is read-only. Only the low 8 bits are stored, so
  // 0x1FF stores 0xFF.
  if (!readOnly.count(address)) registers[address] = static_cast<uint8_t>(value);
  return 0;
}

// The old value is ANDed with `keepMask`, then `setBits` is ORed in. For example, old 0x3C with
// keep 0xC0 and set 0x05 gives 0x05. A register not yet present starts from 0.
int32_t RegisterDevice::WriteRegBitEx(uint32_t address, uint32_t keepMask, uint32_t setBits) {
  Log("WriteRegBitEx", {address, keepMask, setBits});
  if (!readOnly.count(address))
    registers[address] = static_cast<uint8_t>((registers[address] & keepMask) | setBits);
  return 0;
}

// The update and the read-only check apply to `dataAddress`; `address` appears only in the listed
// call.
int32_t RegisterDevice::WritePortRegBitEx(uint32_t address, uint32_t dataAddress, uint32_t keepMask,
                                          uint32_t setBits) {
  Log("WritePortRegBitEx", {address, dataAddress, keepMask, setBits});
  if (!readOnly.count(dataAddress))
    registers[dataAddress] = static_cast<uint8_t>((registers[dataAddress] & keepMask) | setBits);
  return 0;
}

// MCU bytes have no read-only check.
int32_t RegisterDevice::WriteMcuReg(uint32_t address, uint32_t value) {
  Log("WriteMcuReg", {address, value});
  mcu[address] = static_cast<uint8_t>(value);
  return 0;
}

int32_t RegisterDevice::WriteMcuRegBit(uint32_t address, uint32_t keepMask, uint32_t setBits) {
  Log("WriteMcuRegBit", {address, keepMask, setBits});
  mcu[address] = static_cast<uint8_t>((mcu[address] & keepMask) | setBits);
  return 0;
}

// Reading an MCU byte never written inserts it as 0 and returns 0.
int32_t RegisterDevice::ReadMcuReg(uint32_t address, uint8_t* value) {
  Log("ReadMcuReg", {address});
  *value = mcu[address];
  return 0;
}

// Fills `length` consecutive byte addresses from `address`; `flag` is only listed.
int32_t RegisterDevice::ReadContinuousMcuReg(uint32_t address, uint32_t length, uint8_t* buffer,
                                             uint32_t flag) {
  Log("ReadContinuousMcuReg", {address, length, flag});
  for (uint32_t i = 0; i < length; ++i) buffer[i] = mcu[address + i];
  return 0;
}

// A word never written reads 0 and is inserted into `words`.
int32_t RegisterDevice::Read32BitRegEx(uint32_t address, uint32_t* value) {
  Log("Read32BitRegEx", {address});
  *value = words[address];
  return 0;
}

int32_t RegisterDevice::Write32BitRegEx(uint32_t address, uint32_t value) {
  Log("Write32BitRegEx", {address, value});
  if (!readOnly.contains(address)) words[address] = value;
  return 0;
}

// Reads words at a 4-byte stride: `address`, address+4, and so on.
int32_t RegisterDevice::Read32BitRegsEx(uint32_t address, uint32_t count, uint32_t* buffer,
                                        uint32_t flag) {
  Log("Read32BitRegsEx", {address, count, flag});
  // Every word asked for is written, so a buffer that is too small shows up under the sanitizers.
  for (uint32_t i = 0; i < count; ++i) buffer[i] = words[address + 4 * i];
  return 0;
}

}  // namespace vorlik::regdesk::testing
