// The text helpers every reader and writer shares: hexadecimal digits and trimming.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/core/hex_text.h"
#include "platform/core/text_trim.h"

namespace vorlik::platform {
namespace {

TEST(HexDigits, PadsToTheDigitsAskedAndNeverCutsAValue) {
  struct Case {
    uint64_t value;
    int digits;
    std::string_view text;
  };
  for (const Case& c : {Case{0, 1, "0"}, Case{0, 4, "0000"}, Case{0x2A, 2, "2A"},
                        Case{0xab, 4, "00AB"}, Case{0x12345, 2, "12345"},
                        Case{0xFFFFFFFFFFFFFFFF, 1, "FFFFFFFFFFFFFFFF"}, Case{7, 0, "7"}}) {
    EXPECT_EQ(HexDigits(c.value, c.digits), c.text) << c.value << " in " << c.digits;
  }
  EXPECT_EQ(HexDigits(0xC0DE), "C0DE");
}

TEST(Trim, TakesOnlyTheBlanksAskedForFromBothEnds) {
  struct Case {
    std::string_view text;
    std::string_view blanks;
    std::string_view trimmed;
  };
  for (const Case& c :
       {Case{"  a b \r\n", kBlanksAndLineEnds, "a b"}, Case{" \t\r\n", kBlanksAndLineEnds, ""},
        Case{"", kBlanksAndLineEnds, ""}, Case{"\va\f", kBlanksAndLineEnds, "\va\f"},
        Case{"\va\f", kWhiteSpace, "a"}, Case{" x\r\n", " \t", "x\r\n"}}) {
    EXPECT_EQ(Trim(c.text, c.blanks), c.trimmed) << '"' << c.text << '"';
  }
  static_assert(Trim("  7 ") == "7");
}

}  // namespace
}  // namespace vorlik::platform
