#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/script/gt_script.h"
#include "common/script/tests/test_bytes.h"
#include "platform/core/user_prompt.h"

namespace vorlik::script {
namespace {

using testing::HexText;

constexpr int32_t kRatio = 12000;

struct Translation {
  int32_t code;
  std::string table;  // hexadecimal bytes
  std::vector<std::string> messages;
};

Translation Translate(std::string_view text, int32_t ratio) {
  platform::ScriptedPrompt prompt;
  std::vector<uint8_t> out(kGtStreamCapacity);
  size_t length = 99;
  int32_t code = ConvertGtToCmdTable(text, ratio, out, length, prompt);
  return {code, HexText(out.data(), length), prompt.MessageTexts()};
}

struct Case {
  const char* text;
  int32_t ratio;
  const char* table;
  int32_t code;
  std::vector<std::string> messages = {};
};

void ExpectTranslations(const std::vector<Case>& cases) {
  for (const auto& c : cases) {
    Translation t = Translate(c.text, c.ratio);
    EXPECT_EQ(t.code, c.code) << c.text;
    EXPECT_EQ(t.table, c.table) << c.text;
    EXPECT_EQ(t.messages, c.messages) << c.text;
  }
}

TEST(ConvertGtToCmdTable, Entries) {
  ExpectTranslations({
      {"4, _AUTOINC, 0x9F, 0x00,", kRatio, "03 9F 00", 0},
      {"6, _NON_AUTOINC, 0x30, 1, 2, 3,", kRatio, "16 30 00 03 00 01 02 03", 0},
      {"5, 7, 0x10, 0x20, 0x30,", kRatio, "16 10 00 02 07 20 30", 0},
      {"4, 7, 0x10, 0x20,", kRatio, "03 10 20", 0},
      {"4, _AUTOINC, 0x10, 0x1234,", kRatio, "03 10 34", 0},
      {"5, _NON_AUTOINC_BIT, 0x10, 0xF0, 0x05,", kRatio, "04 10 F0 05", 0},
      {"4, _AUTOINC_32, 0x123456, 0x9ABCDE,", kRatio, "1A 00 12 34 56 00 9A BC DE", 0},
      {"6, _AUTOINC_32, 0x100, 1, 2, 3,", kRatio,
       "1F 00 00 01 00 00 03 01 00 00 00 01 00 00 00 02 00 00 00 03", 0},
      {"5, _NON_AUTOINC_32, 0x100, 1, 2,", kRatio,
       "1F 00 00 01 00 00 02 00 00 00 00 01 00 00 00 02", 0},
      {"5, _NON_AUTOINC_BIT_32, 0x1000, 0xFFFF00FF, 0xAA00,", kRatio,
       "20 00 00 10 00 FF FF 00 FF 00 00 AA 00", 0},
      // A wide value and the next four bytes make a 32-bit write.
      {"0x123456, 0x12, 0x34, 0x56, 0x78,", kRatio, "1A 00 12 34 56 12 34 56 78", 0},
      // Special entries written by hand.
      {"0, 3, 0xCD, 0xF0, 0x00", kRatio, "04 CD F0 00", 0},
      {"0, 1, 0x01, 0xF4, 0, 2, 0xAC,", kRatio, "00 01 F4 05 AC", 0},
      // Entries one after another, on lines or not.
      {"4, _AUTOINC, 0x9F, 0x01,\r\n4, _AUTOINC, 0xF9, 0x61,\n5, _AUTOINC, 0xFA, 0x08, 0xCD,",
       kRatio, "03 9F 01 03 F9 61 16 FA 00 02 01 08 CD", 0},
  });
}

TEST(ConvertGtToCmdTable, IllegalEntries) {
  ExpectTranslations({
      {"", kRatio, "", kGtNoCmd},
      {"/* setup */\r\n// nothing to do yet\r\n", kRatio, "", kGtNoCmd},
      {"3, 1, 0x10,", kRatio, "", kGtCmdIllegal},
      {"2, 1,", kRatio, "", kGtCmdIllegal},
      {"0, 9, 1,", kRatio, "", kGtCmdIllegal},
      {"0,", kRatio, "", kGtCmdIllegal},
      {"6, _AUTOINC, 0x10, 1,", kRatio, "", kGtValuesNotEnough},
      {"4, _AUTOINC_32, 0x10,", kRatio, "", kGtValuesNotEnough},
      {"4, _AUTOINC, 0x9F,", kRatio, "", kGtValuesNotEnough},
      // A numeric mode starts no 32-bit run: each wide value carries its own marker and the
      // entry no longer adds up.
      {"4, 3, 0x123456, 0x9ABCDE,", kRatio, "", kGtValuesNotEnough},
      {"4, 2, 0x10, 0x20,", kRatio, "", kGtValuesNotEnough},
  });
}

// A number too big for its place is refused before anything is emitted: cut to its low bits it
// became another command (a write and a nine-second sleep, or a value that ate the next entry).
TEST(ConvertGtToCmdTable, NumbersTooBigForTheirPlace) {
  ExpectTranslations({
      // Stored as one byte, a value up to 0xFFFF keeps its low byte.
      {"4, _AUTOINC, 0x10, 0xFFFF,", kRatio, "03 10 FF", 0},
      // Above 0xFFFF only a 32-bit entry, or a 32-bit write of wide values alone, holds it.
      {"4, _AUTOINC, 0x10, 0x12345,", kRatio, "", kGtRegisterNotOneByte},
      {"4, _AUTOINC, 0x10000, 0x12,", kRatio, "", kGtRegisterNotOneByte},
      {"6, _NON_AUTOINC, 0x30, 1, 0x10000, 3,", kRatio, "", kGtRegisterNotOneByte},
      {"5, _NON_AUTOINC_BIT, 0x10, 0x12345, 0x05,", kRatio, "", kGtRegisterNotOneByte},
      {"4, 0x10001, 0x10, 0x20,", kRatio, "", kGtRegisterNotOneByte},
      {"0, 2, 0x12345,", kRatio, "", kGtRegisterNotOneByte},
      {"4, _AUTOINC, 0x9F, 0x00,\r\n4, 1, 0x10, 0x10000,", kRatio, "", kGtRegisterNotOneByte},
      {"4, _NON_AUTOINC_32, 0x10000, 0x12345,", kRatio, "1A 00 01 00 00 00 01 23 45", 0},
      {"5, _NON_AUTOINC_BIT_32, 0x10000, 0xFFFF0000, 0x12345,", kRatio,
       "20 00 01 00 00 FF FF 00 00 00 01 23 45", 0},
      {"0x10000, 0x12345,", kRatio, "", kGtValuesNotEnough},
      // Beyond 32 bits, in any entry.
      {"4, _AUTOINC_32, 0x10, 0xFFFFFFFF,", kRatio, "1A 00 00 00 10 FF FF FF FF", 0},
      {"4, _AUTOINC_32, 0x10, 4294967295,", kRatio, "1A 00 00 00 10 FF FF FF FF", 0},
      {"4, _AUTOINC_32, 0x10, 0x100000000,", kRatio, "", kGtCmdIllegal},
      {"4, _AUTOINC_32, 0x10, 4294967296,", kRatio, "", kGtCmdIllegal},
      {"4, _AUTOINC, 0x9F, 0x1FFFFFFFF,", kRatio, "", kGtCmdIllegal},
      {("4, _AUTOINC, 0x10, " + std::string(255, '9') + ",\r\n4, _AUTOINC, 0x9F, 0x00,").c_str(),
       kRatio, "", kGtCmdIllegal},
      // Leading zeros do not make a number big.
      {("4, _AUTOINC, 0x10, " + std::string(250, '0') + "7,").c_str(), kRatio, "03 10 07", 0},
  });
}

// The parameters of pseudo-statements: a number beyond 32 bits is a bad parameter.
TEST(ConvertGtToCmdTable, StatementNumbersBeyond32Bits) {
  const std::string delay = "Delay's parameter is invalid!";
  const std::string read = "Read's parameter is invalid!";
  const std::string polling = "Polling's parameter is invalid!";
  ExpectTranslations({
      {"//DELAY(4294967295)", 1, "00 FF FF", 0},
      {"//DELAY(4294967296)\r\n4, _AUTOINC, 0x9F, 0x00,", kRatio, "03 9F 00", 0, {delay}},
      {"//DELAY_XUS(99999999999)", kRatio, "", kGtNoCmd, {delay}},
      {"//READ(0x100000000)", kRatio, "", kGtNoCmd, {read}},
      {"//AIREAD(4294967296, 0x10)", kRatio, "", kGtNoCmd, {read}},
      {"//NAREAD32(1, 0x1000000000)", kRatio, "", kGtNoCmd, {read}},
      {"//POLLING(0x100000000, 0xFF, 0x1),", kRatio, "", kGtNoCmd, {polling}},
  });
}

// An entry or special entry that is cut short is refused instead of being completed with zeros
// the script never held.
TEST(ConvertGtToCmdTable, EntriesCutShortAreRefused) {
  ExpectTranslations({
      {"0, 1,", kRatio, "", kGtValuesNotEnough},
      {"0, 8, 0, 1, 0x23,", kRatio, "", kGtValuesNotEnough},
      {"0x123456,", kRatio, "", kGtValuesNotEnough},
      {"0x123456, 0x9ABCDE,", kRatio, "", kGtValuesNotEnough},
  });
}

TEST(ConvertGtToCmdTable, TokenizerRules) {
  ExpectTranslations({
      {"4, _autoinc, 0X9f, 0x00,", kRatio, "03 9F 00", 0},
      {"4, /* page */ _AUTOINC, 0x9F, 0x00,", kRatio, "03 9F 00", 0},
      {"4, _AUTOINC, 0x9F page select, 0x00,", kRatio, "03 9F 00", 0},
      {"4, _AUTOINC, FOO, 0x9F, 0x00,", kRatio, "03 9F 00", 0},
      {"{4, _AUTOINC, 0x9F, 0x00}", kRatio, "03 9F 00", 0},
      {"4\t,_AUTOINC\n0x9F\r0x00", kRatio, "03 9F 00", 0},
      // ":" and stray characters drop the value before them.
      {"4, _AUTOINC, 0x9F, 0x00:, 0x01,", kRatio, "03 9F 01", 0},
      {"4, _AUTOINC, 0x9F, 0x00$, 0x01,", kRatio, "03 9F 01", 0},
      {"4, _AUTOINC, 0x9F, 0x0G, 0x00,", kRatio, "03 9F 00", 0},
      // The last value counts when a comment runs to the end of the text.
      {"4, _AUTOINC, 0x9F, 0x00 // select page", kRatio, "03 9F 00", 0},
      {"4, _AUTOINC, 0x9F, 0x00, /* never closed", kRatio, "03 9F 00", 0},
      {"4, _AUTOINC, /* never closed 0x9F, 0x00,", kRatio, "", kGtValuesNotEnough},
      // A number longer than 255 characters is refused: skipped, it let its entry take the
      // values that follow. Any other word of that length is skipped.
      {("4, _AUTOINC, 0x" + std::string(300, '0') + "1, 0x9F, 0x00,").c_str(), kRatio, "",
       kGtCmdIllegal},
      {("4, _AUTOINC, A" + std::string(300, '0') + "1, 0x9F, 0x00,").c_str(), kRatio, "03 9F 00",
       0},
      {("4, _AUTOINC, 0x" + std::string(252, '0') + "1, 0x00,").c_str(), kRatio, "03 01 00", 0},
  });
}

TEST(ConvertGtToCmdTable, Delays) {
  ExpectTranslations({
      {"//delay(100)", 10, "00 00 0A", 0},
      {"//delay(100)", 1000, "00 00 01", 0},
      {"//DELAY(0)", 10, "00 00 01", 0},
      {"//DELAY( 36000 )", kRatio, "00 00 03", 0},
      {"//DELAY(100ms)", 10, "00 00 0A", 0},
      {"//DELAY(65536000)", 1000, "00 00 00", 0},
      {"//DELAY(6000000)", 10, "00 27 C0", 0},
      {"//DELAY(100)", -10, "00 FF F6", 0},
      {"//DELAY(100)", 0, "00 00 64", 0},
      {"//DELAY(2500, 1)", kRatio, "1E 00 02", 0},
      {"//DELAY(999, x)", kRatio, "1E 00 01", 0},
      {"//DELAY_XUS(300)", kRatio, "1E 01 2C", 0},
      {"//delay_xus(0)", kRatio, "1E 00 01", 0},
      {"//DELAY_XUS(300, 5)", kRatio, "1E 01 2C", 0},
      {"//DELAY (24000)", kRatio, "00 00 02", 0},
      {"DELAY(120)", 12, "00 00 0A", 0},
      {"//DELAY(24000)\r\n//DELAY(36000)\r\n//DELAY_XUS(5)\r\n", kRatio,
       "00 00 02 00 00 03 1E 00 05", 0},
      // "(" too far from the keyword: not a statement.
      {"//DELAYED(10)\r\n4, _AUTOINC, 0x9F, 0x00,", kRatio, "03 9F 00", 0},
  });
}

TEST(ConvertGtToCmdTable, Reads) {
  ExpectTranslations({
      {"//READ(0xAC),", kRatio, "05 AC", 0},
      {"//READ(0xAC, 0x55)", kRatio, "05 AC", 0},
      {"//read(0x12AC)", kRatio, "05 AC", 0},
      {"//READ(172)", kRatio, "05 AC", 0},
      {"//AIREAD(4, 0x10)", kRatio, "17 10 00 04 01", 0},
      {"//NAREAD(300, 0x1234)", kRatio, "17 34 01 2C 00", 0},
      {"//AIREAD32(2, 0x12345678)", kRatio, "21 12 34 56 78 00 02 01", 0},
      {"//NAREAD32(2, 0x123456)", kRatio, "21 00 12 34 56 00 02 00", 0},
      {"//IREAD(0x10, 1, 2, 3)", kRatio, "17 10 00 03 01", 0},
      {"//FREAD(0x20, 5, 6)", kRatio, "17 20 00 02 00", 0},
      {"//IREAD32(0xA0001000, 1, 2)", kRatio, "21 A0 00 10 00 00 02 01", 0},
      {"//FREAD32(0x10, 9)", kRatio, "21 00 00 00 10 00 01 00", 0},
      {"4, _AUTOINC, 0x9F, 0xBD,\r\n//READ(0xAC),//\r\n//READ(0xAD),//\r\n", kRatio,
       "03 9F BD 05 AC 05 AD", 0},
      {"//AIREAD(2, 0x10)\r\n//READ(0x20)\r\n", kRatio, "17 10 00 02 01 05 20", 0},
      // A counted read followed by the pattern it is checked against, with or without a comma.
      {"//NAREAD32(1, 0x10) 32'b00000000_10100001_10110010_11000011", kRatio,
       "21 00 00 00 10 00 01 00", 0},
      {"//AIREAD(1, 0x12) 8'b01011010", kRatio, "17 12 00 01 01", 0},
      {"//AIREAD(1, 0x12), 8'b01011010", kRatio, "17 12 00 01 01", 0},
      {"//IREAD32(0x10, 0) 32'b00000000_10100001_10110010_11000011", kRatio,
       "21 00 00 00 10 00 01 01", 0},
      {"//FREAD(0x10, 0)8'b0101XXXX", kRatio, "17 10 00 01 00", 0},
      {"//AIREAD(2, 0x10) 8'b01011010\r\n4, _AUTOINC, 0x9F, 0x00,", kRatio,
       "17 10 00 02 01 03 9F 00", 0},
  });
}

TEST(ConvertGtToCmdTable, Polling) {
  ExpectTranslations({
      {"//POLLING(0x12, 0x73, 0x05),", kRatio, "22 12 F8 05", 0},
      {"//POLLING(0x1234, 0x70, 0x80),", kRatio, "22 34 FF 80", 0},
      {"//POLLING(0x12, 0x00, 0x1),", kRatio, "22 12 01 01", 0},
      {"//POLLING(0x12, 0x37, 0x1),", kRatio, "22 12 00 01", 0},
      {"//POLLING(0x12345, 0xFF, 0x1),", kRatio, "23 00 01 23 45 00 00 00 FF 00 00 00 01", 0},
      {"//POLLING(0x12, 0x73, 0x05)\r\n", kRatio, "22 12 F8 05", 0},
  });
}

// A statement with bad parameters is reported once and stays a comment, with every later
// statement of its keyword; the other keywords and the entries go on.
TEST(ConvertGtToCmdTable, BadStatementParameters) {
  const std::string delay = "Delay's parameter is invalid!";
  const std::string read = "Read's parameter is invalid!";
  const std::string polling = "Polling's parameter is invalid!";
  ExpectTranslations({
      {"//DELAY(abc)\r\n4, _AUTOINC, 0x9F, 0x00,\r\n//DELAY(12000)\r\n//READ(0x10)",
       kRatio,
       "03 9F 00 05 10",
       0,
       {delay}},
      {"//DELAY()", kRatio, "", kGtNoCmd, {delay}},
      {"//DELAY(5", kRatio, "", kGtNoCmd, {delay}},
      {"//DELAY(, 5)", kRatio, "", kGtNoCmd, {delay}},
      {"//DELAY_XUS(-5)\r\n//DELAY(12000)", kRatio, "00 00 01", 0, {delay}},
      {"//READ()\r\n//READ(0x10)", kRatio, "", kGtNoCmd, {read}},
      {"//READ(0xZ)", kRatio, "", kGtNoCmd, {read}},
      {"//AIREAD(4)\r\n//READ(0x10)", kRatio, "05 10", 0, {read}},
      {"//IREAD(0x10)", kRatio, "", kGtNoCmd, {read}},
      {"//NAREAD32(x, 0x10)", kRatio, "", kGtNoCmd, {read}},
      {"//POLLING(0x12, 0x73),", kRatio, "", kGtNoCmd, {polling}},
      {"//POLLING(0x12, 0x73, ),", kRatio, "", kGtNoCmd, {polling}},
      {"//DELAY(x)\r\n//READ(y)\r\n//POLLING(z)\r\n4, 1, 0x9F, 0x00,",
       kRatio,
       "03 9F 00",
       0,
       {delay, read, polling}},
  });
}

// Each DELAY statement replaces only itself: its start never reaches back over earlier lines or
// earlier statements, and the search goes on right after it.
TEST(ConvertGtToCmdTable, DelayStatementsReplaceOnlyThemselves) {
  ExpectTranslations({
      {"4, _AUTOINC, 0x9F, 0x00,\r\nDELAY(24000)\r\n", kRatio, "03 9F 00 00 00 02", 0},
      {"// page 0\r\n4, _AUTOINC, 0x9F, 0x00,\r\nDELAY(24000)\r\n", kRatio, "03 9F 00 00 00 02", 0},
      {"4, _AUTOINC, 0x9F, 0x00, // settle: DELAY(24000)", kRatio, "03 9F 00 00 00 02", 0},
      {"// wait for the PLL to lock: DELAY(24000)\r\n//DELAY(36000)\r\n", kRatio,
       "00 00 02 00 00 03", 0},
      {"DELAY(12000)\r\n//DELAY(12000)\r\n", kRatio, "00 00 01 00 00 01", 0},
      {"// two: DELAY(12000) DELAY(24000)", kRatio, "00 00 01 00 00 02", 0},
      {"//DELAY(1200000)//DELAY(12000)", kRatio, "00 00 64 00 00 01", 0},
  });
}

TEST(ConvertGtToCmdTable, ShortBufferGetsWhatFitsAndTheFullSize) {
  struct Case {
    size_t capacity;
    int32_t code;
    const char* written;
  };
  const Case cases[] = {
      {0, kGtOutOfBuffer, ""},
      {2, kGtOutOfBuffer, "03 9F"},
      {3, 0, "03 9F 00"},
      {8, 0, "03 9F 00"},
  };
  for (const auto& c : cases) {
    platform::ScriptedPrompt prompt;
    std::vector<uint8_t> out(c.capacity + 1, 0xEE);
    size_t length = 0;
    int32_t code = ConvertGtToCmdTable("4, _AUTOINC, 0x9F, 0x00,", kRatio,
                                       std::span(out).first(c.capacity), length, prompt);
    EXPECT_EQ(code, c.code) << c.capacity;
    EXPECT_EQ(length, 3u) << c.capacity;
    size_t written = std::min<size_t>(c.capacity, 3);
    EXPECT_EQ(HexText(out.data(), written), c.written) << c.capacity;
    EXPECT_EQ(out[c.capacity], 0xEE) << c.capacity;
  }
}

std::string Repeated(std::string_view text, size_t times) {
  std::string result;
  result.reserve(text.size() * times);
  for (size_t i = 0; i < times; ++i) result += text;
  return result;
}

// The stream holds 65,536 bytes: a script that needs more is refused, never written past.
TEST(ConvertGtToCmdTable, StreamLimit) {
  const std::string entry = "4, _AUTOINC, 0x10, 0x20,\r\n";  // four stream bytes
  Translation full = Translate(Repeated(entry, kGtStreamCapacity / 4), kRatio);
  EXPECT_EQ(full.code, 0);
  EXPECT_EQ(full.table.size(), 3 * (kGtStreamCapacity / 4) * 3 - 1);

  EXPECT_EQ(Translate(Repeated(entry, kGtStreamCapacity / 4 + 1), kRatio).code, kGtNoCmd);
  // 65,532 bytes, then a wide value whose marker would fit but whose bytes would not.
  Translation wide = Translate(Repeated(entry, kGtStreamCapacity / 4 - 1) + "0x10000,", kRatio);
  EXPECT_EQ(wide.code, kGtNoCmd);
}

TEST(ConvertGtToCmdTable, TheCallersTextIsUnchanged) {
  const std::string text = "//delay(100)\r\n4, _autoinc, 0x9f, 0x00";
  std::string copy = text;
  Translate(copy, kRatio);
  EXPECT_EQ(copy, text);
}

}  // namespace
}  // namespace vorlik::script
