/*
 * Checks the buffer form of the profile reader against a table. Each case may write a settings
 * file, then reads into a buffer eight bytes longer than the size passed and filled with '#', and
 * compares both the count returned and every byte of the buffer. A null key lists the section's
 * keys and a null section lists the section names; each name ends in a zero byte and the list ends
 * in one more.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/core/profile.h"
#include "platform/core/tests/case_printer.h"
#include "platform/core/tests/temp_folder.h"

namespace vorlik::platform {
namespace {

using testing::PrintTo;
using namespace std::string_literals;

struct BufferCase {
  const char* name;
  std::optional<std::string> file;
  const char* section;
  const char* key;
  const char* defaultValue;
  size_t size;
  std::string expected;  // the first bytes of the buffer, terminators included
  size_t result;
};

const std::string kValue = "[s]\r\nk=abcdef\r\n";
// Holds a comment line, a line without '=', a blank line, an empty value, a duplicate key and a
// second section; of all these, only a, A, d and a are listed.
const std::string kKeys = "[s]\r\na=1\r\n;c=2\r\nb\r\nA=3\r\n\r\nd=\r\na=4\r\n[t]\r\ne=1\r\n";
const std::string kSections = "[one]\r\nk=1\r\n[two]\r\n[One]\r\n";
const std::string kLongKeys = "[s]\r\nalpha=1\r\nbeta=2\r\n";

// A value that is cut keeps size less one bytes and never splits a UTF-8 character: size 3 on "a"
// followed by the two-byte é leaves "a" and returns 1. A list that is cut fills the size, shortens
// its last name and keeps both terminators, returning size less two; so size 11 on alpha and beta
// gives alpha, zero, bet, zero, zero and returns 9. A list that fits returns the bytes before its
// final terminator, which is 11 for size 12.
const BufferCase kBufferCases[] = {
    {"ValueFits", kValue, "s", "k", "d", 16, "abcdef\0"s, 6},
    {"ValueCutToSizeLessOne", kValue, "s", "k", "d", 4, "abc\0"s, 3},
    {"SizeZeroCopiesNothing", kValue, "s", "k", "d", 0, ""s, 0},
    {"SizeOneGetsOnlyTheTerminator", kValue, "s", "k", "d", 1, "\0"s, 0},
    {"DefaultCut", std::nullopt, "s", "k", "default  ", 4, "def\0"s, 3},
    {"CutNeverSplitsACharacter", "[s]\r\nk=a\xC3\xA9\r\n", "s", "k", "d", 3, "a\0"s, 1},
    {"KeysInFileOrderWithDuplicates", kKeys, "s", nullptr, "d", 32, "a\0A\0d\0a\0\0"s, 8},
    {"SectionNames", kSections, nullptr, "k", "d", 32, "one\0two\0One\0\0"s, 12},
    {"SectionNamesWithNullKey", kSections, nullptr, nullptr, "d", 32, "one\0two\0One\0\0"s, 12},
    {"SectionListCutStaysDoubleTerminated", kSections, nullptr, nullptr, "d", 7, "one\0t\0\0"s, 5},
    {"KeyListCutStaysDoubleTerminated", kLongKeys, "s", nullptr, "d", 9, "alpha\0b\0\0"s, 7},
    {"ListExactlyFilling", kLongKeys, "s", nullptr, "d", 12, "alpha\0beta\0\0"s, 11},
    {"ListOneShort", kLongKeys, "s", nullptr, "d", 11, "alpha\0bet\0\0"s, 9},
    {"ListSizeOne", kLongKeys, "s", nullptr, "d", 1, "\0"s, 0},
    {"ListSizeZero", kLongKeys, "s", nullptr, "d", 0, ""s, 0},
    {"KeysOfMissingSection", kLongKeys, "t", nullptr, "d", 8, "\0"s, 0},
    {"SectionsOfMissingFile", std::nullopt, nullptr, nullptr, "d", 8, "\0"s, 0},
};

class ProfileBuffer : public ::testing::TestWithParam<BufferCase> {};

// The buffer is larger than the size passed, so writing past the size would show.
TEST_P(ProfileBuffer, FillsAtMostSizeBytes) {
  const BufferCase& c = GetParam();
  testing::TempFolder folder;
  if (c.file) folder.Write("test.ini", *c.file);
  std::vector<char> buffer(c.size + 8, '#');
  size_t result = ReadProfileStringToBuffer(c.section, c.key, c.defaultValue, buffer.data(), c.size,
                                            folder.Path("test.ini"));
  EXPECT_EQ(result, c.result);
  // Every byte after the expected ones must still be '#'.
  std::string expected = c.expected + std::string(buffer.size() - c.expected.size(), '#');
  EXPECT_EQ(std::string(buffer.data(), buffer.size()), expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, ProfileBuffer, ::testing::ValuesIn(kBufferCases));

}  // namespace
}  // namespace vorlik::platform
