/*
 * Checks how a read step's returned bytes become its result text, and when the bit pattern after
 * the step fails the check, for one-byte reads, 32-bit reads and other reading opcodes; it also
 * ties IsReadingOpcode to the command table's output lengths.
 */
#include <gtest/gtest.h>

#include <vector>

#include "common/script/cmd_table.h"
#include "plugins/scriptor/core/read_check.h"

namespace vorlik::scriptor {
namespace {

// Step opcodes that take the one-byte path and the 32-bit path of EvaluateReadResult.
constexpr uint8_t kReadReg = 0x05;
constexpr uint8_t kRead32 = 0x21;

// 0x5A is 0101 1010 and matches 0101XXXX, so it shows OK; 0x6A is 0110 1010 and shows its value,
// failing only when checking is on. An exact match shows OK even unchecked. A four-bit pattern
// counts as a failed check. A read with no pattern shows its value and never fails, and text that
// is no //READ gives no text.
TEST(ReadCheck, OneByteAgainstEightBitPatterns) {
  struct Case {
    const char* step;
    uint8_t value;
    bool checking;
    const char* text;
    bool failed;
  } cases[] = {
      {"//READ(0xAC) 8'b0101XXXX", 0x5A, true, "OK", false},
      {"//READ(0xAC) 8'b0101XXXX", 0x6A, true, "0x6A,", true},
      {"//READ(0xAC) 8'b0101XXXX", 0x6A, false, "0x6A,", false},
      {"//READ(0xAC) 8'b0101xxxx", 0x5F, true, "OK", false},
      {"//READ(0xAC) 8'b01011010", 0x5A, false, "OK", false},
      {"//READ(0xAC) 8'b01011010", 0x5B, true, "0x5B,", true},
      {"//READ(0xAC) 8'b0101", 0x50, true, "0x50,", true},
      {"//READ(0xAC)", 0x07, true, "0x07,", false},
      {"8'b00000111", 0x07, true, "", false},
  };
  for (const Case& c : cases) {
    uint8_t bytes[] = {c.value};
    ReadOutcome outcome = EvaluateReadResult(c.step, kReadReg, bytes, c.checking);
    EXPECT_EQ(outcome.text, c.text) << c.step << ' ' << int(c.value);
    EXPECT_EQ(outcome.checkFailed, c.failed) << c.step << ' ' << int(c.value);
  }
}

// C3 B2 A1 00 is 0x00A1B2C3. A masked pattern gives OK only when checking, an exact one either
// way. One value has no trailing comma; several each get one, so 01 00 00 00 and 02 00 00 80 give
// 0x00000001 and 0x80000002.
TEST(ReadCheck, ThirtyTwoBitValuesAreShownMostSignificantFirst) {
  // The executor hands 32-bit values over least significant byte first.
  const uint8_t value[] = {0xC3, 0xB2, 0xA1, 0x00};
  const char* exact = "//IREAD32(0x1000, 0) 32'b00000000_10100001_10110010_11000011";
  const char* masked = "//IREAD32(0x1000, 0) 32'b00000000_10100001_10110010_XXXXXXXX";
  const char* wrong = "//IREAD32(0x1000, 0) 32'b10000000_10100001_10110010_XXXXXXXX";
  EXPECT_EQ(EvaluateReadResult(exact, kRead32, value, false).text, "OK");
  EXPECT_EQ(EvaluateReadResult(masked, kRead32, value, true).text, "OK");
  EXPECT_EQ(EvaluateReadResult(masked, kRead32, value, false).text, "0x00A1B2C3");
  ReadOutcome failed = EvaluateReadResult(wrong, kRead32, value, true);
  EXPECT_EQ(failed.text, "0x00A1B2C3");
  EXPECT_TRUE(failed.checkFailed);
  EXPECT_EQ(EvaluateReadResult("//IREAD32(0x1000, 0)", kRead32, value, true).text, "0x00A1B2C3");
  const uint8_t two[] = {0x01, 0, 0, 0, 0x02, 0, 0, 0x80};
  EXPECT_EQ(EvaluateReadResult("x", kRead32, two, true).text, "0x00000001,0x80000002,");
}

TEST(ReadCheck, OtherReadsShowEveryByte) {
  const uint8_t bytes[] = {0x01, 0xAB, 0x00};
  EXPECT_EQ(EvaluateReadResult("//AIREAD(3, 0x10) 8'b00000001", 0x15, bytes, true).text,
            "0x01,0xAB,0x00,");
  EXPECT_EQ(EvaluateReadResult("4, _AUTOINC, 0x9F, 0x00,", 0x03, {}, true).text, "");
  EXPECT_TRUE(IsReadingOpcode(0x21));
  EXPECT_FALSE(IsReadingOpcode(0x03));
}

}  // namespace
}  // namespace vorlik::scriptor

namespace vorlik::scriptor {
namespace {

// The opcodes whose result a step shows are those whose commands put bytes out.
TEST(ReadCheck, ReadingOpcodesAreThoseThatPutBytesOut) {
  // An opcode unknown to the table must not count as reading. A known one gets each field at its
  // width with 1 in the last byte, so any count asks for one item and only a command that reads
  // has a nonzero output length.
  for (unsigned opcode = 0; opcode <= 0xFF; ++opcode) {
    const script::OpcodeInfo* info = script::FindOpcode(static_cast<uint8_t>(opcode));
    if (!info) {
      EXPECT_FALSE(IsReadingOpcode(static_cast<uint8_t>(opcode))) << opcode;
      continue;
    }
    // One command with every field filled and a count of one.
    std::vector<uint8_t> command{static_cast<uint8_t>(opcode)};
    for (const script::OperandField& field : info->fields) {
      command.insert(command.end(), field.width - 1u, 0);
      command.push_back(1);
    }
    ASSERT_EQ(script::CommandLength(command), command.size()) << info->name;
    EXPECT_EQ(IsReadingOpcode(static_cast<uint8_t>(opcode)),
              script::TableOutputLength(command) != 0)
        << info->name;
  }
}

}  // namespace
}  // namespace vorlik::scriptor
