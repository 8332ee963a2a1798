/*
 * Runs hand-written command tables through RunCmdTable against a RecordingComm with scripted
 * answers. Each run is checked on its return code, the exact sequence of device calls and waits,
 * and the bytes the output counter covers. The same object serves as both device and waiter, so
 * sleeps appear in the call log between the reads they separate. The cases cover each opcode,
 * chaining and stopping at the first failure, rejection of unknown or cut commands,
 * read-modify-write, polling, output buffer limits and the counter.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/script/cmd_table.h"
#include "common/script/tests/recording_comm.h"
#include "common/script/tests/test_bytes.h"

namespace vorlik::script {
namespace {

using testing::Answer;
using testing::HexBytes;
using testing::HexText;
using testing::RecordingComm;

// The runner is expected to pass this result through unchanged, so it must differ from 0 and from
// the runner's own error codes.
constexpr int32_t kNoAck = 0x0B0E;  // a device failure

// One run: the table in hex, one answer per device call in order, the calls expected, the output
// expected and the code expected.
struct Case {
  const char* table;
  std::vector<Answer> answers;
  std::vector<std::string> calls;
  const char* output;  // bytes read, hexadecimal
  int32_t code;
};

struct RunResult {
  int32_t code;
  std::vector<std::string> calls;
  std::string output;
  uint32_t count;
};

// With `withBuffer` false, an empty span is passed while `out` still exists. The output text
// covers only `count` bytes, so bytes beyond the counter never show.
RunResult RunTable(const std::vector<uint8_t>& table, std::vector<Answer> answers, size_t outSize,
                   bool withBuffer = true) {
  RecordingComm comm;
  comm.answers.assign(answers.begin(), answers.end());
  std::vector<uint8_t> out(outSize);
  uint32_t count = 0;
  std::span<uint8_t> buffer = withBuffer ? std::span<uint8_t>(out) : std::span<uint8_t>();
  int32_t code = RunCmdTable(table, comm, buffer, &count, comm);
  return {code, comm.calls, HexText(out.data(), count), count};
}

// A 64-byte buffer is large enough for every read in these tables.
void ExpectRuns(const std::vector<Case>& cases) {
  for (const auto& c : cases) {
    RunResult run = RunTable(HexBytes(c.table), c.answers, 64);
    EXPECT_EQ(run.code, c.code) << c.table;
    EXPECT_EQ(run.calls, c.calls) << c.table;
    EXPECT_EQ(run.output, c.output) << c.table;
  }
}

// One command per row: the opcode byte, then operands with multi-byte fields big-endian. For
// example, "10 12 34 56" gives address 0x1234 and value 0x56, and "1E 01 2C" gives DelayUs(300).
TEST(RunCmdTable, EveryOperation) {
  ExpectRuns({
      {"00 01 F4", {}, {"Sleep(500)"}, "", 0},
      {"01", {}, {"ScalerRun()"}, "", 0},
      {"02", {}, {"ScalerStop()"}, "", 0},
      {"03 9F 01", {}, {"WriteReg(0x9F, 0x1)"}, "", 0},
      {"04 10 F0 05", {}, {"WriteRegBit(0x10, 0xF0, 0x5)"}, "", 0},
      {"05 AC", {{0, {0x5A}}}, {"ReadReg(0xAC)"}, "5A", 0},
      {"06 10 20", {}, {"WriteMcuReg(0x10, 0x20)"}, "", 0},
      {"07 10", {{0, {0x77}}}, {"ReadMcuReg(0x10)"}, "77", 0},
      {"08 A0 10 55", {}, {"I2CWriteByte(0xA0, 0x10, 0x55)"}, "", 0},
      {"09 A0 10", {{0, {0x66}}}, {"I2CRead(0xA0, 0x10, 0x1)"}, "66", 0},
      {"0C A0", {{0, {0x44}}}, {"I2CCurrentRead(0xA0, 0x1)"}, "44", 0},
      {"0E 30 02 F0 0A", {}, {"WritePortRegBit(0x30, 0x2, 0xF0, 0xA)"}, "", 0},
      {"0F 10 F0 05", {}, {"WriteMcuRegBit(0x10, 0xF0, 0x5)"}, "", 0},
      {"10 12 34 56", {}, {"WriteRegEx(0x1234, 0x56)"}, "", 0},
      {"11 12 34 F0 05", {}, {"WriteRegBitEx(0x1234, 0xF0, 0x5)"}, "", 0},
      {"12 12 34", {{0, {0x99}}}, {"ReadRegEx(0x1234)"}, "99", 0},
      {"13 12 34 00 05 F0 0A", {}, {"WritePortRegBitEx(0x1234, 0x5, 0xF0, 0xA)"}, "", 0},
      {"14 12 34 00 02 01 AA BB", {}, {"WriteRegsEx(0x1234, 0x2, [AA BB], 0x1)"}, "", 0},
      {"15 12 34 00 03 00", {{0, {1, 2, 3}}}, {"ReadRegsEx(0x1234, 0x3, 0x0)"}, "01 02 03", 0},
      {"16 30 00 03 00 01 02 03", {}, {"WriteRegs(0x30, 0x3, [01 02 03], 0x0)"}, "", 0},
      {"17 30 00 02 01", {{0, {7, 8}}}, {"ReadRegs(0x30, 0x2, 0x1)"}, "07 08", 0},
      {"18 FF 10 00 01 01 CC", {}, {"WriteMcuRegs(0xFF10, 0x1, [CC], 0x1)"}, "", 0},
      {"19 FF 10 00 02 01", {{0, {9, 10}}}, {"ReadMcuRegs(0xFF10, 0x2, 0x1)"}, "09 0A", 0},
      {"1A 00 12 34 56 00 9A BC DE", {}, {"Write32BitRegEx(0x123456, 0x9ABCDE)"}, "", 0},
      {"1B A0 10 00 02 11 22", {}, {"I2CWrite(0xA0, 0x10, 0x2, [11 22])"}, "", 0},
      {"1E 01 2C", {}, {"DelayUs(300)"}, "", 0},
      {"1F 00 00 10 00 00 02 00 00 00 00 01 DE AD BE EF",
       {},
       {"Write32BitRegsEx(0x1000, 0x2, [00000001 DEADBEEF], 0x0)"},
       "",
       0},
      // The values read go out as little-endian words.
      {"21 00 00 10 00 00 02 01",
       {{0, {0x11223344, 0xA0B0C0D0}}},
       {"Read32BitRegsEx(0x1000, 0x2, 0x1)"},
       "44 33 22 11 D0 C0 B0 A0",
       0},
      {"24 A0 10 02 11 22", {}, {"I2CSlaveWrite(0xA0, 0x10, 0x2, [11 22])"}, "", 0},
  });
}

// Reads whose lengths sit at different offsets of their commands.
TEST(RunCmdTable, ReadLengthsComeFromTheirOwnCommands) {
  // The three reads in the last row take 1, 2 and 1 bytes, each length taken from its own command.
  // Each read takes its own answer, so the output is 01, then 02 03, then 04.
  ExpectRuns({
      {"1C 50 00 00 04", {{0, {1, 2, 3, 4}}}, {"I2CRead(0x50, 0x0, 0x4)"}, "01 02 03 04", 0},
      {"1D 50 00 02", {{0, {5, 6}}}, {"I2CCurrentRead(0x50, 0x2)"}, "05 06", 0},
      {"1C 50 00 00 01 1D 50 00 02 05 AC",
       {{0, {1}}, {0, {2, 3}}, {0, {4}}},
       {"I2CRead(0x50, 0x0, 0x1)", "I2CCurrentRead(0x50, 0x2)", "ReadReg(0xAC)"},
       "01 02 03 04",
       0},
  });
}

// A failing write stops the run before the second WriteReg is issued. An empty table succeeds with
// no calls.
TEST(RunCmdTable, CommandsFollowEachOtherAndTheFirstFailureEnds) {
  ExpectRuns({
      {"", {}, {}, "", 0},
      {"16 30 00 02 01 AA BB 1A 00 00 00 10 00 00 00 01",
       {},
       {"WriteRegs(0x30, 0x2, [AA BB], 0x1)", "Write32BitRegEx(0x10, 0x1)"},
       "",
       0},
      {"03 10 20 03 11 21", {{kNoAck, {}}}, {"WriteReg(0x10, 0x20)"}, "", kNoAck},
      // Bytes read before a failure stay, the failing read's included.
      {"05 10 05 11 05 12",
       {{0, {0xAA}}, {kNoAck, {0xBB}}},
       {"ReadReg(0x10)", "ReadReg(0x11)"},
       "AA BB",
       kNoAck},
      // The two reserved positions are never bound.
      {"0A 50 01 02 33", {}, {"ReservedOp26(0x50, 0x1, 0x2, 0x1, [33])"}, "", CLxComm::kMissing},
      {"0B 50 01 02", {}, {"ReservedOp27(0x50, 0x1, 0x2, 0x1)"}, "00", CLxComm::kMissing},
  });
}

// A command that is unknown or not wholly inside the table ends the run before it touches the
// device; the commands before it have run.
TEST(RunCmdTable, InvalidOrCutCommands) {
  // "03 10" lacks its value byte, and "16 30 00 05 01 AA BB" claims five data bytes but holds two.
  // In the rows with a valid prefix, the leading command has already run and its read stays in the
  // output.
  ExpectRuns({
      {"26", {}, {}, "", kInvalidCmdTable},
      {"FF 00 00", {}, {}, "", kInvalidCmdTable},
      {"03 10", {}, {}, "", kInvalidCmdTable},
      {"16 30 00 05 01 AA BB", {}, {}, "", kInvalidCmdTable},
      {"1F 00 00 10 00 00 02 00 00 00 00 01", {}, {}, "", kInvalidCmdTable},
      {"24 A0 10 03 11", {}, {}, "", kInvalidCmdTable},
      {"03 10 20 17 10 00", {}, {"WriteReg(0x10, 0x20)"}, "", kInvalidCmdTable},
      {"05 AC 26", {{0, {0x5A}}}, {"ReadReg(0xAC)"}, "5A", kInvalidCmdTable},
      // The read-modify-write moves exactly one byte.
      {"25 50 10 02 F0 05", {}, {}, "", kInvalidCmdTable},
      {"25 50 10 00 F0 05", {}, {}, "", kInvalidCmdTable},
  });
}

// Trace: (0x12345678 & 0xFFFF00FF) | 0x0000AA00 = 0x1234AA78. The byte form gives (0x3C & 0xF0) |
// 0x05 = 0x35.
TEST(RunCmdTable, ReadModifyWrite) {
  ExpectRuns({
      {"20 00 00 10 00 FF FF 00 FF 00 00 AA 00",
       {{0, {0x12345678}}},
       {"Read32BitRegEx(0x1000)", "Write32BitRegEx(0x1000, 0x1234AA78)"},
       "",
       0},
      {"25 50 10 01 F0 05",
       {{0, {0x3C}}},
       {"I2CSlaveRead(0x50, 0x10, 0x1)", "I2CSlaveWrite(0x50, 0x10, 0x1, [35])"},
       "",
       0},
      {"20 00 00 10 00 FF FF 00 FF 00 00 AA 00",
       {{0, {0x12345678}}, {kNoAck, {}}},
       {"Read32BitRegEx(0x1000)", "Write32BitRegEx(0x1000, 0x1234AA78)"},
       "",
       kNoAck},
      // A value that could not be read is never written back.
      {"20 00 00 10 00 FF FF 00 FF 00 00 AA 00",
       {{kNoAck, {}}},
       {"Read32BitRegEx(0x1000)"},
       "",
       kNoAck},
      {"25 50 10 01 F0 05", {{kNoAck, {}}}, {"I2CSlaveRead(0x50, 0x10, 0x1)"}, "", kNoAck},
  });
}

// First row: 0x00 & 0xF0 and 0x4F & 0xF0 = 0x40 miss the target 0x50, and 0x5A & 0xF0 matches on
// the third read. The 0D rows take a read limit (00 03 gives three reads) and a wait (00 05 gives
// Sleep(5)). A limit of 0 fails without touching the device.
TEST(RunCmdTable, Polling) {
  ExpectRuns({
      {"22 12 F0 50",
       {{0, {0x00}}, {0, {0x4F}}, {0, {0x5A}}},
       {"ReadReg(0x12)", "Sleep(1)", "ReadReg(0x12)", "Sleep(1)", "ReadReg(0x12)"},
       "",
       0},
      // The value is compared unmasked: bits outside the mask can never match.
      {"22 12 0F 15",
       {{0, {0x05}}, {0, {0x15}}, {kNoAck, {}}},
       {"ReadReg(0x12)", "Sleep(1)", "ReadReg(0x12)", "Sleep(1)", "ReadReg(0x12)"},
       "",
       kNoAck},
      {"23 00 00 10 00 00 00 FF 00 00 00 12 00",
       {{0, {0x1234}}},
       {"Read32BitRegEx(0x1000)"},
       "",
       0},
      {"0D 10 F0 53 00 03 00 05",
       {{0, {0x00}}, {0, {0x5F}}},
       {"ReadMcuReg(0x10)", "Sleep(5)", "ReadMcuReg(0x10)"},
       "",
       0},
      {"0D 10 F0 50 00 03 00 05",
       {},
       {"ReadMcuReg(0x10)", "Sleep(5)", "ReadMcuReg(0x10)", "Sleep(5)", "ReadMcuReg(0x10)"},
       "",
       kPollingFail},
      {"0D 10 FF 01 00 00 00 05", {}, {}, "", kPollingFail},
      {"0D 10 FF 01 00 02 00 05", {{kNoAck, {}}}, {"ReadMcuReg(0x10)"}, "", kNoAck},
  });
}

// No answers are scripted, so every read returns 0, which never matches. That gives 1000 reads
// separated by 999 one-millisecond sleeps, with none after the last read.
TEST(RunCmdTable, PollingGivesUpAfterAThousandReads) {
  for (const char* table : {"22 12 F0 50", "23 00 00 10 00 00 00 FF 00 00 00 12 00"}) {
    RecordingComm comm;
    int32_t code = RunCmdTable(HexBytes(table), comm, {}, nullptr, comm);
    EXPECT_EQ(code, kPollingFail) << table;
    ASSERT_EQ(comm.calls.size(), 1999u) << table;
    for (size_t i = 1; i < comm.calls.size(); i += 2) EXPECT_EQ(comm.calls[i], "Sleep(1)");
  }
}

// A read with no buffer is refused before the device is called, but the writes before it have run.
// A table of only writes needs no buffer. The capacity check covers bytes already written: 1 plus
// 8 exceeds 8.
TEST(RunCmdTable, OutputBuffer) {
  struct Case {
    const char* table;
    bool withBuffer;
    size_t size;
    std::vector<std::string> calls;
    int32_t code;
    uint32_t count;
  };
  const Case cases[] = {
      {"05 AC", false, 0, {}, kNoOutputBuffer, 0},
      {"05 AC", true, 1, {"ReadReg(0xAC)"}, 0, 1},
      {"03 9F 00 07 10", false, 0, {"WriteReg(0x9F, 0x0)"}, kNoOutputBuffer, 0},
      {"03 9F 00", false, 0, {"WriteReg(0x9F, 0x0)"}, 0, 0},
      {"17 10 00 00 01", false, 0, {}, kNoOutputBuffer, 0},
      {"17 10 00 08 01", true, 8, {"ReadRegs(0x10, 0x8, 0x1)"}, 0, 8},
      // A read that does not fit is refused before it reaches the device.
      {"17 10 00 08 01", true, 7, {}, kOutputBufferFull, 0},
      {"05 10 17 10 00 08 01", true, 8, {"ReadReg(0x10)"}, kOutputBufferFull, 1},
      {"21 00 00 00 10 00 02 01", true, 7, {}, kOutputBufferFull, 0},
  };
  for (const auto& c : cases) {
    RunResult run = RunTable(HexBytes(c.table), {}, c.size, c.withBuffer);
    EXPECT_EQ(run.code, c.code) << c.table;
    EXPECT_EQ(run.calls, c.calls) << c.table;
    EXPECT_EQ(run.count, c.count) << c.table;
  }
}

// The counter starts at 5 and has the 1 and 2 bytes added, ending at 8. The capacity check does
// not use the starting value, since 3 bytes still fit the 4-byte buffer.
TEST(RunCmdTable, CounterIsOptionalAndNeverReset) {
  RecordingComm comm;
  std::vector<uint8_t> out(4);
  uint32_t count = 5;
  EXPECT_EQ(RunCmdTable(HexBytes("05 AC 17 10 00 02 01"), comm, out, &count, comm), 0);
  EXPECT_EQ(count, 8u);
  EXPECT_EQ(RunCmdTable(HexBytes("05 AC"), comm, out, nullptr, comm), 0);
}

}  // namespace
}  // namespace vorlik::script
