// The text helpers every reader and writer shares: hexadecimal digits, formatting and trimming.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/core/text_format.h"
#include "platform/core/text_trim.h"

namespace vorlik::platform {
namespace {

TEST(HexDigits, PadsToTheDigitsAskedAndNeverCutsAValue) {
  struct Case {
    uint64_t value;
    int digits;
    std::string_view text;
  };
  // The cases cover zero still giving one digit, zero padding, lower-case input coming out
  // upper-case, a value wider than the asked digits being kept whole, all 16 digits of the largest
  // value, and 0 digits meaning no padding.
  for (const Case& c : {Case{0, 1, "0"}, Case{0, 4, "0000"}, Case{0x2A, 2, "2A"},
                        Case{0xab, 4, "00AB"}, Case{0x12345, 2, "12345"},
                        Case{0xFFFFFFFFFFFFFFFF, 1, "FFFFFFFFFFFFFFFF"}, Case{7, 0, "7"}}) {
    EXPECT_EQ(HexDigits(c.value, c.digits), c.text) << c.value << " in " << c.digits;
  }
  // The default width of 1 gives only the value's own digits.
  EXPECT_EQ(HexDigits(0xC0DE), "C0DE");
}

TEST(Format, WritesTheWholeTextHoweverLong) {
  EXPECT_EQ(Format("0x%04X_%02X", 0x1234u, 0x5u), "0x1234_05");
  EXPECT_EQ(Format("%s", ""), "");
  // Past the short buffer the text is made at its length, not cut.
  const std::string name(300, 'n');
  const std::string text = Format("[%s] %d", name.c_str(), 7);
  // "[" plus 300 characters plus "] " plus "7" is 1 + 300 + 2 + 1 = 304 characters. That does not
  // fit the 128-byte stack buffer, so Format takes its second vsnprintf pass.
  EXPECT_EQ(text.size(), 304u);
  EXPECT_EQ(text, "[" + name + "] 7");
  // These two sit at the buffer's boundary. 127 characters plus the terminator fit in one pass.
  // 128 characters make the length equal the buffer size, which forces the resized second pass.
  EXPECT_EQ(Format("%s", std::string(127, 'x').c_str()).size(), 127u);
  EXPECT_EQ(Format("%s", std::string(128, 'x').c_str()).size(), 128u);
}

TEST(Trim, TakesOnlyTheBlanksAskedForFromBothEnds) {
  struct Case {
    std::string_view text;
    std::string_view blanks;
    std::string_view trimmed;
  };
  // "\v" and "\f" lie outside kBlanksAndLineEnds but inside kWhiteSpace. The set " \t" leaves line
  // ends in place. Blank-only or empty text trims to empty.
  for (const Case& c :
       {Case{"  a b \r\n", kBlanksAndLineEnds, "a b"}, Case{" \t\r\n", kBlanksAndLineEnds, ""},
        Case{"", kBlanksAndLineEnds, ""}, Case{"\va\f", kBlanksAndLineEnds, "\va\f"},
        Case{"\va\f", kWhiteSpace, "a"}, Case{" x\r\n", " \t", "x\r\n"}}) {
    EXPECT_EQ(Trim(c.text, c.blanks), c.trimmed) << '"' << c.text << '"';
  }
  // Trim is constexpr, so this case with the default blanks is checked at compile time.
  static_assert(Trim("  7 ") == "7");
}

}  // namespace
}  // namespace vorlik::platform
