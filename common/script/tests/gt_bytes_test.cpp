#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "common/script/gt_script.h"
#include "common/script/tests/test_bytes.h"

namespace vorlik::script {
namespace {

using testing::HexText;

TEST(TokenizeGt, Stream) {
  struct Case {
    std::string text;
    const char* stream;
  };
  const Case cases[] = {
      {"4, _AUTOINC_32, 0x123456, 0x9ABCDE,", "04 03 01 00 12 34 56 00 9A BC DE"},
      {"5, _NON_AUTOINC_BIT_32, 1, 2, 3,", "05 05 01 00 00 00 01 00 00 00 02 00 00 00 03"},
      {"4, _NON_AUTOINC_32, 1, 2, 7,", "04 02 01 00 00 00 01 00 00 00 02 07"},
      // A wide value outside a 32-bit entry carries its own marker.
      {"0x10000, 0x20000,", "01 00 01 00 00 01 00 02 00 00"},
      {"4, _AUTOINC_32, 1, 2, 0x30000,", "04 03 01 00 00 00 01 00 00 00 02 01 00 03 00 00"},
      // A 32-bit mode after a length below 2 starts no run.
      {"1, _AUTOINC_32, 0x10,", "01 03 10"},
      // A mode symbol inside a run is a value of the run.
      {"5, _AUTOINC_32, 1, _AUTOINC_32, 9,", "05 03 01 00 00 00 01 00 00 00 03 00 00 00 09"},
      // No upper-casing: symbols must be written in capitals, "0x" may be either.
      {"4, _autoinc, 0x9f, 0X00,", "04 9F 00"},
      // The end of the text accepts a value that follows a separator.
      {"0x10, 0x20", "10 20"},
      {"0x10", "10"},
      {"0x10, 0x20 junk", "10 20"},
      {"0x10, FOO 0x20", "10"},
      {"0x10, 0x20 /* open", "10 20"},
      {"0x10, 0x20:", "10"},
      // Pseudo-statements are comments here.
      {"//READ(0x10)\r\n4, _AUTOINC, 0x9F, 0x00,", "04 01 9F 00"},
      {"", ""},
      {"// nothing", ""},
      // A number beyond 32 bits gives nothing: cut short it would be another value.
      {"4, _AUTOINC, 0x9F, 0x100000000,", ""},
      {"4, _AUTOINC, 0x9F, 4294967296,", ""},
  };
  for (const auto& c : cases) {
    std::array<uint8_t, 64> stream{};
    size_t count = TokenizeGt(c.text, stream);
    EXPECT_EQ(HexText(stream.data(), count), c.stream) << c.text;
  }
}

TEST(TokenizeGt, StreamThatDoesNotFitGivesNothing) {
  struct Case {
    const char* text;
    size_t capacity;
    size_t count;
  };
  const Case cases[] = {
      {"1, 2, 3,", 3, 3},    {"1, 2, 3, 4,", 3, 0}, {"1, 0x10000,", 6, 6},
      {"1, 0x10000,", 5, 0}, {"1,", 0, 0},
  };
  for (const auto& c : cases) {
    std::vector<uint8_t> stream(c.capacity + 1, 0xEE);
    EXPECT_EQ(TokenizeGt(c.text, std::span(stream).first(c.capacity)), c.count) << c.text;
    EXPECT_EQ(stream[c.capacity], 0xEE) << c.text;
  }
}

std::string Values(size_t count) {
  std::string text;
  for (size_t i = 0; i < count; ++i) text += std::to_string(i % 256) + ", ";
  return text;
}

TEST(ConvertGtToBytes, Values) {
  struct Case {
    std::string text;
    size_t count;
    std::string bytes;  // the first bytes, as far as given
  };
  const Case cases[] = {
      {"0x9F, 0x00, 255,", 3, "9F 00 FF"},
      {"0x9F, 0x00", 2, "9F 00"},
      {"0x100,", 0, ""},
      {"1, 2, 0x10000,", 0, ""},
      {"1, 2, 0x100000000,", 0, ""},
      {"_AUTOINC, 5, page,", 1, "05"},
      {"0X0a,0x0B", 2, "0A 0B"},
      {"", 0, ""},
      {Values(300), 256, "00 01 02"},
      {Values(256) + "0x100,", 256, "00 01 02"},
  };
  for (const auto& c : cases) {
    std::array<uint8_t, kGtBytesCapacity> out{};
    size_t count = ConvertGtToBytes(c.text, out);
    EXPECT_EQ(count, c.count) << c.text;
    size_t shown = std::min<size_t>(count, 3);
    EXPECT_EQ(HexText(out.data(), shown), c.bytes) << c.text;
    if (count == kGtBytesCapacity) {
      EXPECT_EQ(out[255], 255);
    }
  }
}

}  // namespace
}  // namespace vorlik::script
