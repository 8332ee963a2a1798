/*
 * Checks how profile files are read: table-driven cases for the string and integer readers,
 * listing of section and key names, a ProfileFile that reads once and answers many lookups, long
 * values, an empty path and binary junk. Each case either writes its text as test.ini in a fresh
 * temporary folder or writes nothing, so the read meets a missing file, and then compares the
 * result with the expected value.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <random>
#include <string>

#include "platform/core/profile.h"
#include "platform/core/tests/case_printer.h"
#include "platform/core/tests/temp_folder.h"

namespace vorlik::platform {
namespace {

using testing::PrintTo;
using namespace std::string_literals;

// What a test writes as the settings file; no value means there is no file.
using FileContent = std::optional<std::string>;

// Gives the path whether or not a file was written, so cases without content read a path that does
// not exist.
std::string PrepareFile(const testing::TempFolder& folder, const FileContent& content) {
  if (content) folder.Write("test.ini", *content);
  return folder.Path("test.ini");
}

struct StringCase {
  const char* name;
  FileContent file;
  const char* section;
  const char* key;
  const char* defaultValue;
  std::string expected;
};

// Each key ends its line a different way: CR LF, a lone LF, a lone CR, and the last line has no
// line end at all.
const std::string kLineEnds = "[s]\r\na=1\nb=2\rc=3";
// "S]" has no opening bracket, so it is an ordinary line of [a] and k=v stays in [a].
const std::string kBracketAlone = "[a]\r\nS]\r\nk=v\r\n";
// The entry comes before any header, so it belongs to no section, not even the one named "".
const std::string kBeforeHeader = "k=v\r\n[s]\r\n";
const std::string kPlain = "[s]\r\nk=v\r\n";
// Repeats key k and section s in another letter case, to show that the first of each wins.
const std::string kDuplicates = "[s]\r\nk=1\r\nK=2\r\n[S]\r\nk=3\r\nj=4\r\n";

// Lines in the file lose spaces, tabs and vertical tabs at both ends, but the caller's names lose
// only spaces, so "  s  " finds [s] while a tab before s does not. A value is trimmed first and
// then loses one matching pair of outer quotes, so a quoted value with three spaces on each side
// of v keeps those spaces. A byte order mark joins the first line, so the "[s]" after it is no
// header. A default loses only its trailing spaces, and a null default gives "".
const StringCase kStringCases[] = {
    {"CrLfEndsLine", kLineEnds, "s", "a", "d", "1"},
    {"LoneLfEndsLine", kLineEnds, "s", "b", "d", "2"},
    {"LoneCrEndsLine", kLineEnds, "s", "c", "d", "3"},
    {"BlanksAroundLinesIgnored", " \t\v[s] \t\v\r\n \t\vk \t\v= \t\vv \t\v\r\n", "s", "k", "d",
     "v"},
    {"HeaderNameTrimmed", "[ section1 ]\r\nk=v\r\n", "section1", "k", "d", "v"},
    {"HeaderWithoutClosingBracket", "[S   \r\nk=v\r\n", "S", "k", "d", "v"},
    {"HeaderEndsAtFirstBracket", "[sec]whoops]\r\nk=v\r\n", "sec", "k", "d", "v"},
    {"TextAfterHeaderHoldsNoEntry", "[S]k=v\r\n", "S", "k", "d", "d"},
    {"BracketAloneIsAnEntryOfItsSection", kBracketAlone, "a", "k", "d", "v"},
    {"BracketAloneNamesNoSection", kBracketAlone, "S", "k", "d", "d"},
    {"EmptySectionName", "[]\r\nk=v\r\n", "", "k", "d", "v"},
    {"CommentIsNoEntry", "[s]\r\n  ;k=v\r\n", "s", ";k", "d", "d"},
    {"HashIsNoComment", "[s]\r\n#k4=v4\r\n", "s", "#k4", "d", "v4"},
    {"NoInlineComment", "[s]\r\nk3=;x\r\n", "s", "k3", "d", ";x"},
    {"LineWithoutEqualsIsNotFound", "[s]\r\nname3\r\n", "s", "name3", "d", "d"},
    {"EntryBeforeHeaderUnreadable", kBeforeHeader, "", "k", "d", "d"},
    {"EntryBeforeHeaderNotInFirstSection", kBeforeHeader, "s", "k", "d", "d"},
    {"NamesMatchWithoutCase", "[SeC]\r\nKeY=v\r\n", "sEc", "kEy", "d", "v"},
    {"CallerNamesLoseSpaces", kPlain, "  s  ", "  k  ", "d", "v"},
    {"CallerSectionKeepsTabs", kPlain, "\ts", "k", "d", "d"},
    {"CallerKeyKeepsTabs", kPlain, "s", "k\t", "d", "d"},
    {"FirstKeyOfFirstSectionWins", kDuplicates, "s", "k", "d", "1"},
    {"SecondCopyOfSectionNeverSearched", kDuplicates, "S", "j", "d", "d"},
    {"OuterQuotesRemovedAfterTrimming", "[s]\r\nk=  \"   v   \"  \r\n", "s", "k", "d", "   v   "},
    {"OnlyOnePairOfQuotesRemoved", "[s]\r\nk=\"'v'\"\r\n", "s", "k", "d", "'v'"},
    {"SingleQuotesRemoved", "[s]\r\nk='v'\r\n", "s", "k", "d", "v"},
    {"UnmatchedQuotesStay", "[s]\r\nk=\"v'\r\n", "s", "k", "d", "\"v'"},
    {"LoneQuoteStays", "[s]\r\nk=\"\r\n", "s", "k", "d", "\""},
    {"ByteOrderMarkHidesFirstHeader", "\xEF\xBB\xBF[s]\r\nk=v\r\n", "s", "k", "d", "d"},
    {"ByteOrderMarkOnItsOwnLine", "\xEF\xBB\xBF\r\n[s]\r\nk=v\r\n", "s", "k", "d", "v"},
    {"MissingFile", std::nullopt, "s", "k", "d", "d"},
    {"MissingSection", kPlain, "t", "k", "d", "d"},
    {"MissingKey", kPlain, "s", "j", "d", "d"},
    {"DefaultLosesTrailingSpaces", std::nullopt, "s", "k", "default  ", "default"},
    {"DefaultKeepsLeadingSpaces", std::nullopt, "s", "k", "  d", "  d"},
    {"DefaultKeepsTabs", std::nullopt, "s", "k", "d\t", "d\t"},
    {"NullDefaultIsEmpty", std::nullopt, "s", "k", nullptr, ""},
    {"EmptyValueIsNotTheDefault", "[s]\r\nname2=\r\n", "s", "name2", "d", ""},
    {"NoFinalLineEnd", "[s]\r\nk=v", "s", "k", "d", "v"},
    {"ZeroBytesInValueKept", "[s]\r\nk=a\0b\r\n"s, "s", "k", "d", "a\0b"s},
    {"NullSectionReadsEmpty", kPlain, nullptr, "k", "d", ""},
    {"NullKeyReadsEmpty", kPlain, "s", nullptr, "d", ""},
};

class ProfileReadString : public ::testing::TestWithParam<StringCase> {};

TEST_P(ProfileReadString, FollowsTheRules) {
  const StringCase& c = GetParam();
  testing::TempFolder folder;
  std::string path = PrepareFile(folder, c.file);
  EXPECT_EQ(ReadProfileString(c.section, c.key, c.defaultValue, path), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, ProfileReadString, ::testing::ValuesIn(kStringCases));

// The expected value is unsigned 32-bit: numbers wrap modulo 2^32, and a negative default turns
// into its two's-complement value.
struct IntCase {
  const char* name;
  FileContent file;  // read as section "s", key "k"
  int32_t defaultValue;
  uint32_t expected;
};

// Parsing takes an optional sign, then 0x or 0X for hex or a leading 0 for octal, and stops at the
// first byte that is not a digit: "42A9" gives 42 and "B42" gives 0. 4294967297 is 2^32 + 1 and
// wraps to 1, while -1 and the default -5 become 4294967295 and 4294967291. Only an empty value,
// bare or in quotes, falls back to the default.
const IntCase kIntCases[] = {
    {"Decimal", "[s]\r\nk=42\r\n", 7, 42},
    {"HexPrefix", "[s]\r\nk=0x10\r\n", 7, 16},
    {"UpperHexPrefix", "[s]\r\nk=0XfF\r\n", 7, 255},
    {"LeadingZeroIsOctal", "[s]\r\nk=010\r\n", 7, 8},
    {"HexPrefixWithoutDigits", "[s]\r\nk=0x\r\n", 7, 0},
    {"StopsAtFirstNonDigit", "[s]\r\nk=42A9\r\n", 7, 42},
    {"NonDigitFirstGivesZero", "[s]\r\nk=B42\r\n", 7, 0},
    {"PlusSign", "[s]\r\nk=+1\r\n", 7, 1},
    {"MinusOneWraps", "[s]\r\nk=-1\r\n", 7, 4294967295u},
    {"WrapsModulo2To32", "[s]\r\nk=4294967297\r\n", 7, 1},
    {"TrimmedAndUnquoted", "[s]\r\nk=  \"7\"  \r\n", 0, 7},
    {"SpacesInsideQuotesSkipped", "[s]\r\nk=\" 5\"\r\n", 0, 5},
    {"EmptyValueGivesDefault", "[s]\r\nk=\r\n", 7, 7},
    {"EmptyQuotesGiveDefault", "[s]\r\nk=\"\"\r\n", 7, 7},
    {"MissingFile", std::nullopt, 7, 7},
    {"MissingSection", "[t]\r\nk=5\r\n", 7, 7},
    {"MissingKey", "[s]\r\nj=5\r\n", 7, 7},
    {"NegativeDefaultWraps", std::nullopt, -5, 4294967291u},
};

class ProfileReadInt : public ::testing::TestWithParam<IntCase> {};

TEST_P(ProfileReadInt, FollowsTheRules) {
  const IntCase& c = GetParam();
  testing::TempFolder folder;
  std::string path = PrepareFile(folder, c.file);
  EXPECT_EQ(ReadProfileInt("s", "k", c.defaultValue, path), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, ProfileReadInt, ::testing::ValuesIn(kIntCases));

// Names are listed in file order with repeats; the key before any header belongs to no section,
// and [ONE] is listed as a section of its own.
TEST(ProfileNames, ListSectionsAndKeysInFileOrderWithDuplicates) {
  testing::TempFolder folder;
  folder.Write("test.ini",
               "top=0\r\n[one]\r\nb=1\r\n;c=2\r\nbare\r\nA=3\r\n\r\nb=4\r\n[two]\r\nx=1\r\n"
               "[ONE]\r\nz=9\r\n");
  std::string path = folder.Path("test.ini");
  EXPECT_EQ(ReadProfileSectionNames(path), (std::vector<std::string>{"one", "two", "ONE"}));
  // The caller's name is trimmed and matched without case to the first [one] only, so z of [ONE]
  // is absent, and the comment and the line without '=' are not listed.
  EXPECT_EQ(ReadProfileKeyNames(" one ", path), (std::vector<std::string>{"b", "A", "b"}));
  EXPECT_TRUE(ReadProfileKeyNames("three", path).empty());
  EXPECT_TRUE(ReadProfileKeyNames(nullptr, path).empty());
  EXPECT_TRUE(ReadProfileSectionNames(folder.Path("missing.ini")).empty());
}

// Nothing is kept between calls, so both readers see the second write.
TEST(ProfileFile, IsReadAfreshOnEveryCall) {
  testing::TempFolder folder;
  std::string path = folder.Path("test.ini");
  folder.Write("test.ini", "[s]\r\nk=1\r\n");
  EXPECT_EQ(ReadProfileString("s", "k", "", path), "1");
  folder.Write("test.ini", "[s]\r\nk=2\r\n");
  EXPECT_EQ(ReadProfileString("s", "k", "", path), "2");
  EXPECT_EQ(ReadProfileInt("s", "k", 0, path), 2u);
}

// A reader of many keys reads the file once: its lookups follow the same rules (first section and
// first key win, names without regard to case, defaults) and answer from what it read.
TEST(ProfileFile, OneReadForManyLookups) {
  testing::TempFolder folder;
  std::string path = folder.Path("test.ini");
  folder.Write("test.ini", "[S]\r\nk=1\r\n[t]\r\nn=0x10\r\nk=x\r\n[s]\r\nk=2\r\nm=3\r\n");
  const ProfileFile file(path);
  // Deleting the file before any lookup shows that every answer comes from the copy read when the
  // object was built.
  std::filesystem::remove(path);
  // " s " is trimmed and matches [S], the first section of that name, giving 1.
  EXPECT_EQ(file.ReadString(" s ", "K", "d"), "1");
  // m lives only in the second [s], which is never searched, so the default comes back without its
  // trailing spaces.
  EXPECT_EQ(file.ReadString("s", "m", "d  "), "d");
  EXPECT_EQ(file.ReadString("T", "k", "d"), "x");
  EXPECT_EQ(file.ReadInt("t", "n", 7), 16u);
  EXPECT_EQ(file.ReadInt("u", "n", 7), 7u);
  // A null section gives "" rather than the default, as it does with ReadProfileString.
  EXPECT_EQ(file.ReadString(nullptr, "k", "d"), "");
  const ProfileFile missing(folder.Path("missing.ini"));
  EXPECT_EQ(missing.ReadString("s", "k", "d"), "d");
}

TEST(ProfileFile, ValuesBeyond16BitLengthsReadWhole) {
  testing::TempFolder folder;
  std::string path = folder.Path("test.ini");
  // 70000 is past 65535, and the last byte differs from the rest so that any cut would show.
  std::string value(70000, 'x');
  value.back() = 'y';
  folder.Write("test.ini", "[s]\r\nk=" + value + "\r\n");
  EXPECT_EQ(ReadProfileString("s", "k", "", path), value);
  std::vector<char> buffer(value.size() + 1);
  // A buffer of exactly the length plus one holds the whole value, and the count is the length
  // without the terminator.
  EXPECT_EQ(ReadProfileStringToBuffer("s", "k", "", buffer.data(), buffer.size(), path),
            value.size());
  EXPECT_EQ(std::string(buffer.data()), value);
}

TEST(ProfileFile, EmptyPathGivesDefaults) {
  EXPECT_EQ(ReadProfileString("s", "k", "d ", ""), "d");
  EXPECT_EQ(ReadProfileInt("s", "k", 3, ""), 3u);
  EXPECT_TRUE(ReadProfileSectionNames("").empty());
}

// Random bytes (with no '[' so no section can appear before ours) ahead of a real section: every
// call survives them and the section after them is still found.
TEST(ProfileFile, BinaryGarbageIsHarmless) {
  // A fixed seed keeps the junk the same on every run.
  std::mt19937 random(1234);
  std::string garbage(64 * 1024, '\0');
  for (char& c : garbage) {
    c = static_cast<char>(random() & 0xFF);
    if (c == '[') c = ']';
  }
  testing::TempFolder folder;
  std::string path = folder.Path("test.ini");
  // The CR LF ends the junk's last line, so the header starts a line of its own.
  folder.Write("test.ini", garbage + "\r\n[s]\r\nk=v\r\n");
  EXPECT_EQ(ReadProfileString("s", "k", "d", path), "v");
  EXPECT_EQ(ReadProfileSectionNames(path), std::vector<std::string>{"s"});
  // "v" holds no digit, so the integer reader gives 0 rather than the default.
  EXPECT_EQ(ReadProfileInt("s", "k", 5, path), 0u);
  ASSERT_TRUE(WriteProfileString("s", "k", "w", path));
  EXPECT_EQ(ReadProfileString("s", "k", "d", path), "w");
  // The write leaves every junk byte in place ahead of the section.
  EXPECT_EQ(folder.Read("test.ini")->substr(0, garbage.size()), garbage);
}

}  // namespace
}  // namespace vorlik::platform
