/*
 * Checks the command layout functions: CommandLength gives the size of the first command in a
 * span, or nullopt for an unknown opcode or too few bytes, and TableOutputLength adds up the read
 * output of a table up to the first command it refuses.
 */
#include <gtest/gtest.h>

#include <optional>

#include "common/script/cmd_table.h"
#include "common/script/tests/test_bytes.h"

namespace vorlik::script {
namespace {

using testing::HexBytes;

// One command of every opcode, with the size of its layout.
TEST(CommandLength, EveryOpcode) {
  struct Case {
    const char* command;
    size_t length;
  };
  const Case cases[] = {
      {"00 00 05", 3},
      {"01", 1},
      {"02", 1},
      {"03 10 20", 3},
      {"04 10 F0 05", 4},
      {"05 10", 2},
      {"06 10 20", 3},
      {"07 10", 2},
      {"08 A0 10 20", 4},
      {"09 A0 10", 3},
      {"0A A0 01 02 03", 5},
      {"0B A0 01 02", 4},
      {"0C A0", 2},
      {"0D 10 FF 01 00 05 00 0A", 8},
      {"0E 30 01 F0 05", 5},
      {"0F 10 F0 05", 4},
      {"10 12 34 56", 4},
      {"11 12 34 F0 05", 5},
      {"12 12 34", 3},
      {"13 12 34 00 01 F0 05", 7},
      {"14 12 34 00 02 01 AA BB", 8},
      {"15 12 34 01 00 01", 6},
      {"16 30 00 03 00 01 02 03", 8},
      {"17 30 01 00 01", 5},
      {"18 FF 10 00 01 01 CC", 7},
      {"19 FF 10 01 00 01", 6},
      {"1A 00 00 00 10 00 00 00 01", 9},
      {"1B A0 10 00 03 01 02 03", 8},
      {"1C A0 10 01 00", 5},
      {"1D A0 01 00", 4},
      {"1E 01 2C", 3},
      {"1F 00 00 10 00 00 02 01 00 00 00 01 00 00 00 02", 16},
      {"20 00 00 10 00 FF FF FF 00 00 00 00 01", 13},
      {"21 00 00 10 00 01 00 01", 8},
      {"22 12 F0 50", 4},
      {"23 00 00 10 00 00 00 00 FF 00 00 00 01", 13},
      {"24 A0 10 02 11 22", 6},
      {"25 A0 10 01 F0 05", 6},
  };
  // One case per opcode, 0x00 through kLastOpcode, so a new opcode fails here until it gets a
  // case.
  ASSERT_EQ(std::size(cases), kLastOpcode + 1u);
  for (const auto& c : cases) {
    auto bytes = HexBytes(c.command);
    EXPECT_EQ(CommandLength(bytes), c.length) << c.command;
    // A following command does not change the size; one byte less is cut short.
    auto longer = bytes;
    longer.push_back(0x01);
    EXPECT_EQ(CommandLength(longer), c.length) << c.command;
    EXPECT_EQ(CommandLength(std::span(bytes).first(bytes.size() - 1)), std::nullopt) << c.command;
  }
}

TEST(CommandLength, Refused) {
  // An empty span, the first byte past the opcodes, 0xFF, and two commands whose length fields are
  // refused; the 0x14 one declares three data bytes but carries two.
  for (const char* command : {"", "26", "FF", "25 A0 10 02 F0 05", "14 12 34 00 03 01 AA BB"})
    EXPECT_EQ(CommandLength(HexBytes(command)), std::nullopt) << command;
}

TEST(TableOutputLength, SumsTheReadsUpToTheFirstRefusedCommand) {
  struct Case {
    const char* table;
    size_t length;
  };
  // In "05 AC 17 10 00 08 ..." the reads give 1 byte, 8 bytes and 3 words of 4 bytes; the last two
  // tables stop at opcode 0x26 and at a read cut short.
  const Case cases[] = {
      {"", 0},
      {"03 10 20 00 00 05", 0},
      {"05 AC 17 10 00 08 01 21 00 00 00 00 00 03 00", 1 + 8 + 12},
      {"1C 50 00 01 00 1D 50 00 02 0B A0 01 02", 256 + 2 + 1},
      {"05 AC 26 05 AD", 1},
      {"05 AC 17 10 00", 1},
  };
  for (const auto& c : cases) EXPECT_EQ(TableOutputLength(HexBytes(c.table)), c.length) << c.table;
}

}  // namespace
}  // namespace vorlik::script
