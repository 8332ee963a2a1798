/*
 * Checks LocaleCodec conversions in both directions for several code sets, using tables of named
 * cases run as parameterized suites. It also checks that one codec can be shared between threads,
 * that the public Utf8ToLocale and LocaleToUtf8 agree with a codec for the current locale's
 * CODESET, and that wide strings are decoded correctly.
 */
#include <gtest/gtest.h>
#include <langinfo.h>

#include <atomic>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/code_page.h"
#include "platform/core/locale_codec.h"
#include "platform/core/tests/case_printer.h"

namespace vorlik::platform {
namespace {

using testing::PrintTo;
using namespace std::string_literals;

// The three-byte form the ToUtf8 cases expect in place of each byte that cannot be converted.
const std::string kReplacementCharacter = "\xEF\xBF\xBD";

struct ToLocaleCase {
  const char* name;
  const char* codeSet;
  std::string utf8;
  // The byte written out for each invalid byte or unrepresentable character.
  char replacement;
  std::string expected;
};

// Per the expected strings, each invalid byte becomes one replacement byte, including each byte of
// a truncated end. A valid character missing from the code set becomes exactly one, and an unknown
// code set leaves UTF-8 as it is.
const ToLocaleCase kToLocaleCases[] = {
    {"Utf8KeepsEveryCharacter", "UTF-8", "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", '?',
     "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80"},
    {"Utf8ReplacesInvalidBytes", "UTF-8",
     "a\xff"
     "b\xC0\xAF\xE2\x82",
     '?', "a?b????"},
    {"AsciiKeepsAscii", "ANSI_X3.4-1968", "plain text", '?', "plain text"},
    {"AsciiZeroByteByDefault", "ANSI_X3.4-1968",
     "a\xC3\xA9"
     "b",
     '\0', "a\0b"s},
    {"AsciiOneByteForAWideCharacter", "ANSI_X3.4-1968", "\xF0\x9F\x98\x80x", '?', "?x"},
    {"AsciiReplacesInvalidBytes", "ANSI_X3.4-1968",
     "a\xff"
     "b",
     '?', "a?b"},
    {"Latin1Converts", "ISO-8859-1", "\xC3\xA9t\xC3\xA9", '?', "\xE9t\xE9"},
    {"Latin1HasNoEuro", "ISO-8859-1", "\xE2\x82\xAC", '?', "?"},
    {"Latin9HasTheEuro", "ISO-8859-15", "\xE2\x82\xAC", '?', "\xA4"},
    {"UnknownCodeSetActsAsUtf8", "NO-SUCH-CODE-SET", "\xC3\xA9", '?', "\xC3\xA9"},
};

class CodecToLocale : public ::testing::TestWithParam<ToLocaleCase> {};

TEST_P(CodecToLocale, ConvertsOrReplaces) {
  const ToLocaleCase& c = GetParam();
  EXPECT_EQ(LocaleCodec(c.codeSet).FromUtf8(c.utf8, c.replacement), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, CodecToLocale, ::testing::ValuesIn(kToLocaleCases));

struct ToUtf8Case {
  const char* name;
  const char* codeSet;
  std::string bytes;
  std::string expected;
};

// Each bad byte becomes its own replacement character, and embedded zero bytes, kept by the s
// suffix, pass through unchanged.
const ToUtf8Case kToUtf8Cases[] = {
    {"Utf8KeepsValidText", "UTF-8",
     "a\xC3\xA9"
     "\xEF\xBF\xBD",
     "a\xC3\xA9\xEF\xBF\xBD"},
    {"Utf8MarksEachInvalidByte", "UTF-8",
     "a\xC0\xAF"
     "b",
     "a" + kReplacementCharacter + kReplacementCharacter + "b"},
    {"Utf8MarksTruncatedEnd", "UTF-8", "a\xE2\x82",
     "a" + kReplacementCharacter + kReplacementCharacter},
    {"AsciiMarksHighBytes", "ANSI_X3.4-1968",
     "a\x80"
     "b",
     "a" + kReplacementCharacter + "b"},
    {"Latin1Converts", "ISO-8859-1", "\xE9t\xE9", "\xC3\xA9t\xC3\xA9"},
    {"ZeroBytesPass", "ISO-8859-1", "a\0b"s, "a\0b"s},
};

class CodecToUtf8 : public ::testing::TestWithParam<ToUtf8Case> {};

TEST_P(CodecToUtf8, ConvertsOrMarks) {
  const ToUtf8Case& c = GetParam();
  EXPECT_EQ(LocaleCodec(c.codeSet).ToUtf8(c.bytes), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, CodecToUtf8, ::testing::ValuesIn(kToUtf8Cases));

// Four threads each run 500 round trips through one const codec, and every mismatch is counted
// atomically.
TEST(LocaleCodec, SharedBetweenThreads) {
  const LocaleCodec codec("ISO-8859-1");
  std::string utf8;
  std::string latin1;
  for (int i = 0; i < 200; ++i) {
    utf8 += "x\xC3\xA9\xC3\xBC";
    latin1 += "x\xE9\xFC";
  }
  std::atomic<int> wrong{0};
  {
    // A jthread joins when it is destroyed, so leaving this block waits for every thread before
    // wrong is read.
    std::vector<std::jthread> threads;
    for (int t = 0; t < 4; ++t) {
      threads.emplace_back([&] {
        for (int i = 0; i < 500; ++i) {
          if (codec.FromUtf8(utf8, '?') != latin1 || codec.ToUtf8(latin1) != utf8) ++wrong;
        }
      });
    }
  }
  EXPECT_EQ(wrong, 0);
}

// Registered once more under LC_ALL=C and LC_ALL=C.UTF-8 with VORLIK_EXPECT_CODESET set, so both
// the iconv and the validating path run through the public functions.
TEST(ProcessCodeSet, PublicFunctionsFollowTheLocale) {
  // The final byte is invalid UTF-8, so the replacement path runs in every locale.
  std::string probe = "a\xC3\xA9\xff";
  std::string inLocale = Utf8ToLocale(probe);
  std::string codeSet = nl_langinfo(CODESET);
  if (const char* expected = std::getenv("VORLIK_EXPECT_CODESET")) {
    EXPECT_EQ(codeSet, expected);
  }
  LocaleCodec codec(codeSet);
  // Called without a replacement argument, Utf8ToLocale must match a codec given '\0'.
  EXPECT_EQ(inLocale, codec.FromUtf8(probe, '\0'));
  EXPECT_EQ(Utf8ToLocale(probe, '#'), codec.FromUtf8(probe, '#'));
  EXPECT_EQ(LocaleToUtf8("a\xE9"
                         "b"),
            codec.ToUtf8("a\xE9"
                         "b"));
  // ASCII text must survive the round trip whatever the locale.
  EXPECT_EQ(LocaleToUtf8(Utf8ToLocale("plain")), "plain");
}

struct WideCase {
  const char* name;
  std::string utf8;
  std::wstring wide;
};

// Each rejected byte decodes to its own replacement, so the three-byte surrogate form gives three.
const WideCase kWideCases[] = {
    {"RoundTrip", "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", L"a\u00E9\u20AC\U0001F600"},
    {"OverlongForm", "\xC0\xAF", L"\uFFFD\uFFFD"},
    {"Surrogate", "\xED\xA0\x80", L"\uFFFD\uFFFD\uFFFD"},
    {"TruncatedEnd", "x\xE2\x82", L"x\uFFFD\uFFFD"},
};

class WideText : public ::testing::TestWithParam<WideCase> {};

TEST_P(WideText, DecodesUtf8) {
  const WideCase& c = GetParam();
  EXPECT_EQ(Utf8ToWide(c.utf8), c.wide);
  // Only cases with no replacements are round-tripped, because a replacement cannot give back the
  // bytes it stands for.
  if (c.wide.find(L'\uFFFD') == std::wstring::npos) {
    EXPECT_EQ(WideToUtf8(c.wide), c.utf8);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, WideText, ::testing::ValuesIn(kWideCases));

}  // namespace
}  // namespace vorlik::platform
