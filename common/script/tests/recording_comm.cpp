/*
 * Implements the recording device declared in the header. Each device operation passes its name
 * and arguments to Log, which counts the call and, below the limit, formats it into one line of
 * `calls`. Each device operation then takes the next scripted answer. Reads copy the answer's
 * values into the caller's buffer, and writes return only the answer's result. Sleeps and
 * busy-waits are counted and logged but take no answer, so the scripted answers line up with
 * device operations alone.
 */
#include "common/script/tests/recording_comm.h"

#include <cstdio>

namespace vorlik::script::testing {

namespace {

// Formats one number into a 16-character buffer. The widest output is "%08X" of a full word, e.g.
// 0xDEADBEEF gives "DEADBEEF", which fits with room to spare.
void AppendFormatted(std::string& text, const char* format, uint32_t value) {
  char number[16];
  std::snprintf(number, sizeof number, format, value);
  text += number;
}

}  // namespace

// The count goes up before the limit check, so `callCount` includes calls that are dropped from
// `calls`.
void RecordingComm::Log(const char* name, std::initializer_list<Argument> arguments) {
  ++callCount;
  if (calls.size() >= logLimit) {
    // Not kept, but read all the same, as the device would.
    volatile uint32_t sum = 0;
    // Each data argument is summed into a volatile so the reads of `bytes` or `words` cannot be
    // dropped as dead code. A pointer that does not cover `length` elements is therefore touched
    // even when logging has stopped.
    for (const auto& argument : arguments)
      for (uint32_t i = 0; i < argument.length; ++i)
        sum = sum + (argument.bytes ? argument.bytes[i] : argument.words[i]);
    return;
  }
  // The line is built as "name(" followed by the arguments, separated by ", ", and closed by ")"
  // at the end.
  std::string text = std::string(name) + "(";
  bool first = true;
  for (const auto& argument : arguments) {
    if (!first) text += ", ";
    first = false;
    // An argument with neither pointer is a plain number, written in hexadecimal without padding,
    // e.g. 5 gives "0x5".
    if (!argument.bytes && !argument.words) {
      AppendFormatted(text, "0x%X", argument.number);
      continue;
    }
    // Data goes in brackets with space-separated elements: bytes as two hex digits, words as
    // eight. For example, bytes {1, 2, 3} give "[01 02 03]".
    text += '[';
    for (uint32_t i = 0; i < argument.length; ++i) {
      if (i) text += ' ';
      if (argument.bytes)
        AppendFormatted(text, "%02X", argument.bytes[i]);
      else
        AppendFormatted(text, "%08X", argument.words[i]);
    }
    text += ']';
  }
  calls.push_back(text + ")");
}

// Answers are taken front first and removed. Once the queue is empty, every further call gets a
// copy of `otherwise`, so a poll of any length keeps reading the same value.
Answer RecordingComm::NextAnswer() {
  if (answers.empty()) return otherwise;
  Answer answer = std::move(answers.front());
  answers.pop_front();
  return answer;
}

// Every write consumes exactly one answer, even one that takes no arguments, such as ScalerRun.
int32_t RecordingComm::Write(const char* name, std::initializer_list<Argument> arguments) {
  Log(name, arguments);
  return NextAnswer().result;
}

// Each value is cut to its low 8 bits by the cast, e.g. 0x1234 reads as 0x34. The answer's result
// is returned even when it reports a failure, so the bytes written before it still reach the
// caller.
int32_t RecordingComm::ReadBytes(const char* name, std::initializer_list<Argument> arguments,
                                 uint8_t* buffer, uint32_t length) {
  Log(name, arguments);
  Answer answer = NextAnswer();
  // Every byte asked for is written, so a buffer that is too small shows up under the sanitizers.
  for (uint32_t i = 0; i < length; ++i)
    buffer[i] = static_cast<uint8_t>(i < answer.values.size() ? answer.values[i] : 0);
  return answer.result;
}

// Sleeps print their argument in decimal ("Sleep(500)"), unlike device calls, and consume no
// answer.
void RecordingComm::SleepMs(uint32_t milliseconds) {
  ++callCount;
  if (calls.size() < logLimit) calls.push_back("Sleep(" + std::to_string(milliseconds) + ")");
}

void RecordingComm::BusyWaitUs(uint32_t microseconds) {
  ++callCount;
  if (calls.size() < logLimit) calls.push_back("DelayUs(" + std::to_string(microseconds) + ")");
}

int32_t RecordingComm::ScalerRun() {
  return Write("ScalerRun", {});
}
int32_t RecordingComm::ScalerStop() {
  return Write("ScalerStop", {});
}

int32_t RecordingComm::ReadReg(uint32_t address, uint8_t* value) {
  return ReadBytes("ReadReg", {{address}}, value, 1);
}
int32_t RecordingComm::WriteReg(uint32_t address, uint32_t value) {
  return Write("WriteReg", {{address}, {value}});
}
// `length` is both logged and used as the number of bytes written into `buffer`, so the buffer
// must hold that many bytes.
int32_t RecordingComm::ReadRegs(uint32_t address, uint32_t length, uint8_t* buffer,
                                uint32_t autoIncrement) {
  return ReadBytes("ReadRegs", {{address}, {length}, {autoIncrement}}, buffer, length);
}
int32_t RecordingComm::WriteRegs(uint32_t address, uint32_t length, const uint8_t* data,
                                 uint32_t autoIncrement) {
  // The arguments are logged in parameter order, with the data between the length and the flag:
  // "WriteRegs(0x30, 0x3, [01 02 03], 0x0)".
  return Write("WriteRegs", {{address}, {length}, Bytes(data, length), {autoIncrement}});
}
int32_t RecordingComm::WriteRegBit(uint32_t address, uint32_t keepMask, uint32_t setBits) {
  return Write("WriteRegBit", {{address}, {keepMask}, {setBits}});
}
int32_t RecordingComm::WritePortRegBit(uint32_t address, uint32_t dataAddress, uint32_t keepMask,
                                       uint32_t setBits) {
  return Write("WritePortRegBit", {{address}, {dataAddress}, {keepMask}, {setBits}});
}
int32_t RecordingComm::ReadRegEx(uint32_t address, uint8_t* value) {
  return ReadBytes("ReadRegEx", {{address}}, value, 1);
}
int32_t RecordingComm::WriteRegEx(uint32_t address, uint32_t value) {
  return Write("WriteRegEx", {{address}, {value}});
}
int32_t RecordingComm::ReadRegsEx(uint32_t address, uint32_t length, uint8_t* buffer,
                                  uint32_t autoIncrement) {
  return ReadBytes("ReadRegsEx", {{address}, {length}, {autoIncrement}}, buffer, length);
}
int32_t RecordingComm::WriteRegsEx(uint32_t address, uint32_t length, const uint8_t* data,
                                   uint32_t autoIncrement) {
  return Write("WriteRegsEx", {{address}, {length}, Bytes(data, length), {autoIncrement}});
}
int32_t RecordingComm::WriteRegBitEx(uint32_t address, uint32_t keepMask, uint32_t setBits) {
  return Write("WriteRegBitEx", {{address}, {keepMask}, {setBits}});
}
int32_t RecordingComm::WritePortRegBitEx(uint32_t address, uint32_t dataAddress, uint32_t keepMask,
                                         uint32_t setBits) {
  return Write("WritePortRegBitEx", {{address}, {dataAddress}, {keepMask}, {setBits}});
}
int32_t RecordingComm::WriteMcuReg(uint32_t address, uint32_t value) {
  return Write("WriteMcuReg", {{address}, {value}});
}
int32_t RecordingComm::WriteMcuRegBit(uint32_t address, uint32_t keepMask, uint32_t setBits) {
  return Write("WriteMcuRegBit", {{address}, {keepMask}, {setBits}});
}
int32_t RecordingComm::ReadMcuReg(uint32_t address, uint8_t* value) {
  return ReadBytes("ReadMcuReg", {{address}}, value, 1);
}
int32_t RecordingComm::WriteMcuRegs(uint32_t address, uint32_t length, const uint8_t* data,
                                    uint32_t flag) {
  return Write("WriteMcuRegs", {{address}, {length}, Bytes(data, length), {flag}});
}
int32_t RecordingComm::ReadMcuRegs(uint32_t address, uint32_t length, uint8_t* buffer,
                                   uint32_t flag) {
  return ReadBytes("ReadMcuRegs", {{address}, {length}, {flag}}, buffer, length);
}
int32_t RecordingComm::I2CWrite(uint32_t slave, uint32_t subAddress, uint32_t length,
                                const uint8_t* data) {
  return Write("I2CWrite", {{slave}, {subAddress}, {length}, Bytes(data, length)});
}
int32_t RecordingComm::I2CRead(uint32_t slave, uint32_t subAddress, uint32_t length,
                               uint8_t* buffer) {
  return ReadBytes("I2CRead", {{slave}, {subAddress}, {length}}, buffer, length);
}
int32_t RecordingComm::I2CWriteByte(uint32_t slave, uint32_t subAddress, uint32_t value) {
  return Write("I2CWriteByte", {{slave}, {subAddress}, {value}});
}
int32_t RecordingComm::I2CCurrentRead(uint32_t slave, uint32_t length, uint8_t* buffer) {
  return ReadBytes("I2CCurrentRead", {{slave}, {length}}, buffer, length);
}
// Logs the call, but the result comes from the base class and no answer is consumed. The run tests
// expect CLxComm::kMissing from it.
int32_t RecordingComm::ReservedOp26(uint32_t slave, uint32_t subAddress, uint32_t third,
                                    uint32_t length, const uint8_t* data) {
  Log("ReservedOp26", {{slave}, {subAddress}, {third}, {length}, Bytes(data, length)});
  return CLxComm::ReservedOp26(slave, subAddress, third, length, data);
}
int32_t RecordingComm::ReservedOp27(uint32_t slave, uint32_t subAddress, uint32_t third,
                                    uint32_t length, uint8_t* buffer) {
  // Only the inputs are logged; the buffer is left to the base class.
  Log("ReservedOp27", {{slave}, {subAddress}, {third}, {length}});
  return CLxComm::ReservedOp27(slave, subAddress, third, length, buffer);
}
// Reads the whole 32-bit value, bypassing ReadBytes and its 8-bit truncation. The first value is
// used, or 0 when the answer has none.
int32_t RecordingComm::Read32BitRegEx(uint32_t address, uint32_t* value) {
  Log("Read32BitRegEx", {{address}});
  Answer answer = NextAnswer();
  *value = answer.values.empty() ? 0 : answer.values[0];
  return answer.result;
}
int32_t RecordingComm::Write32BitRegEx(uint32_t address, uint32_t value) {
  return Write("Write32BitRegEx", {{address}, {value}});
}
int32_t RecordingComm::Read32BitRegsEx(uint32_t address, uint32_t count, uint32_t* buffer,
                                       uint32_t flag) {
  Log("Read32BitRegsEx", {{address}, {count}, {flag}});
  Answer answer = NextAnswer();
  // Writes `count` full words, with missing values read as 0.
  for (uint32_t i = 0; i < count; ++i) buffer[i] = i < answer.values.size() ? answer.values[i] : 0;
  return answer.result;
}
int32_t RecordingComm::Write32BitRegsEx(uint32_t address, uint32_t count, const uint32_t* data,
                                        uint32_t flag) {
  // Words are logged with eight hex digits each, e.g. "[00000001 DEADBEEF]".
  return Write("Write32BitRegsEx", {{address}, {count}, Words(data, count), {flag}});
}
int32_t RecordingComm::I2CSlaveWrite(uint32_t slave, uint32_t subAddress, uint32_t length,
                                     const uint8_t* data) {
  return Write("I2CSlaveWrite", {{slave}, {subAddress}, {length}, Bytes(data, length)});
}
int32_t RecordingComm::I2CSlaveRead(uint32_t slave, uint32_t subAddress, uint32_t length,
                                    uint8_t* buffer) {
  return ReadBytes("I2CSlaveRead", {{slave}, {subAddress}, {length}}, buffer, length);
}

}  // namespace vorlik::script::testing
