/*
 * Tests ParseNumber on decimal text, 0x or 0X hexadecimal text and rejected text, and the messages
 * the NumberIn validator gives for out-of-range and non-numeric text.
 */
#include "cli/number_argument.h"

#include <gtest/gtest.h>

namespace vorlik::cli {
namespace {

TEST(NumberArgument, ParsesDecimalAndHexadecimal) {
  struct Case {
    const char* text;
    std::optional<int64_t> value;
  };
  // A leading zero still reads as decimal (010 is 10). A bare prefix, trailing junk, a leading
  // space, empty text and a value beyond int64 all give nullopt.
  const Case cases[] = {
      {"0", 0},          {"42", 42},      {"0x1E", 0x1E},   {"0X1e", 0x1E},
      {"-1", -1},        {"010", 10},     {"0x", std::nullopt}, {"", std::nullopt},
      {"12a", std::nullopt}, {"0x1G", std::nullopt}, {" 1", std::nullopt},
      {"99999999999999999999", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(ParseNumber(c.text), c.value) << c.text;
}

TEST(NumberArgument, ValidatorNamesTheRange) {
  // The validator returns an empty string for accepted text and a message otherwise; by default
  // the range is named in hexadecimal.
  CLI::Validator byte = NumberIn(0, 0xFF);
  std::string ok = "0xFF", tooBig = "256", junk = "x";
  EXPECT_EQ(byte(ok), "");
  EXPECT_NE(byte(tooBig).find("out of range 0x0..0xFF"), std::string::npos);
  EXPECT_NE(byte(junk).find("not a number"), std::string::npos);
  // Counts are named in decimal, as they are written.
  CLI::Validator count = NumberIn(1, 10000, NumberBase::Decimal);
  std::string many = "20000";
  EXPECT_NE(count(many).find("out of range 1..10000"), std::string::npos) << count(many);
}

}  // namespace
}  // namespace vorlik::cli
