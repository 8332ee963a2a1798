/*
 * Checks the profile writer. Table cases give a file's bytes before, a list of calls and the exact
 * bytes after, and the same cases are run again as one list of entries. Further tests cover a list
 * with repeated, new and refused keys, failures that must change nothing, read-only folders and
 * files, writers on several threads, relative names resolved to the program folder, and non-ASCII
 * names matched without case.
 */
#include <gtest/gtest.h>
#include <langinfo.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/code_page.h"
#include "platform/core/profile.h"
#include "platform/core/program_folder.h"
#include "platform/core/tests/case_printer.h"
#include "platform/core/tests/temp_folder.h"

namespace vorlik::platform {
namespace {

using testing::PrintTo;
using namespace std::string_literals;

// A null key removes the whole section, and a null value removes one key line.
struct WriteCall {
  const char* section;
  const char* key;
  const char* value;
};

struct WriteCase {
  const char* name;
  std::optional<std::string> before;  // no value: no file
  std::vector<WriteCall> calls;       // each must succeed
  std::optional<std::string> after;   // no value: still no file
};

// Holds a zero byte, so it is built with the s suffix to keep its full length; the [a] header
// follows a line of junk.
const std::string kGarbage = "\0\xff\xfe=\x01\r\n[a]\r\n"s;

// Only lines that change are rewritten: a replaced line becomes name=value with CR LF, trimmed,
// keeping the file's spelling of the name, while every other byte stays. New keys go after the
// section's last entry, with or without '=', ahead of trailing comments and blank lines, or right
// after the header when there is no entry. A comment key is never found, so the second ";k" write
// lands after the header, above the first. A header hidden behind a byte order mark is not found,
// so a new [a] is added.
const WriteCase kWriteCases[] = {
    {"CreatesMissingFile", std::nullopt, {{"App", "key", "string"}}, "[App]\r\nkey=string\r\n"},
    {"NewSectionAtEndWithoutBlankLine",
     "[a]\r\nk=v\r\n",
     {{"b", "x", "y"}},
     "[a]\r\nk=v\r\n[b]\r\nx=y\r\n"},
    {"LineEndAddedBeforeNewSection",
     "[a]\r\nk=v",
     {{"b", "x", "y"}},
     "[a]\r\nk=v\r\n[b]\r\nx=y\r\n"},
    {"NewKeysAfterLastEntryInCallOrder",
     "[a]\r\nk=v\r\n;c\r\n\r\n[b]\r\n",
     {{"a", "n", "1"}, {"a", "m", "2"}},
     "[a]\r\nk=v\r\nn=1\r\nm=2\r\n;c\r\n\r\n[b]\r\n"},
    {"NewKeyRightAfterHeaderWithoutEntries",
     "[a]\r\n;c\r\n[b]\r\n",
     {{"a", "k", "v"}},
     "[a]\r\nk=v\r\n;c\r\n[b]\r\n"},
    {"LineWithoutEqualsCountsAsEntry",
     "[a]\r\nx\r\n;c\r\n",
     {{"a", "k", "v"}},
     "[a]\r\nx\r\nk=v\r\n;c\r\n"},
    {"NewKeyAfterUnterminatedLastLine", "[a]\r\nx=1", {{"a", "k", "v"}}, "[a]\r\nx=1\r\nk=v\r\n"},
    {"ReplacedInPlaceKeepingCase",
     "[SectionName]\r\nTestKey=TestValue",
     {{"SECTIONNAME", "TESTKEY", "TestValue2"}},
     "[SectionName]\r\nTestKey=TestValue2\r\n"},
    {"ReplaceKeepsOtherLines", "[a]\n  k = 1  \n\tj=2\n", {{"a", "k", "3"}}, "[a]\nk=3\r\n\tj=2\n"},
    {"ReplacesInFirstCopyOfSection",
     "[a]\r\nk=1\r\n[a]\r\nk=2\r\n",
     {{"A", "K", "3"}},
     "[a]\r\nk=3\r\n[a]\r\nk=2\r\n"},
    {"NamesTrimmedValueExact",
     std::nullopt,
     {{"   sec   ", "  key  ", " value "}},
     "[sec]\r\nkey= value \r\n"},
    {"NullValueRemovesKeyLine", "[a]\r\nk=1\r\nj=2\r\n", {{"a", "K", nullptr}}, "[a]\r\nj=2\r\n"},
    {"NullValueForMissingKeyChangesNothing", "[a]\r\nj=2", {{"a", "k", nullptr}}, "[a]\r\nj=2"},
    {"NullValueForMissingFileCreatesNothing", std::nullopt, {{"a", "k", nullptr}}, std::nullopt},
    {"NullKeyRemovesSectionButNotItsComments",
     "[x]\r\n[a]\r\nk=1\r\n;keep\r\n\r\nbare\r\n[b]\r\nx=1\r\n",
     {{"a", nullptr, nullptr}},
     "[x]\r\n;keep\r\n\r\n[b]\r\nx=1\r\n"},
    {"NullKeyForMissingSectionChangesNothing", "[a]\r\n", {{"b", nullptr, "v"}}, "[a]\r\n"},
    {"CommentKeyWrittenButNeverFound",
     "[a]\r\n",
     {{"a", ";k", "v"}, {"a", ";k", "w"}},
     "[a]\r\n;k=w\r\n;k=v\r\n"},
    {"UntouchedBytesKept",
     "junk\n[a] \t\r\n  k = 1  \r\n\r\n; c\n[b]\rx=1",
     {{"b", "y", "2"}},
     "junk\n[a] \t\r\n  k = 1  \r\n\r\n; c\n[b]\rx=1\r\ny=2\r\n"},
    {"ByteOrderMarkHidesFirstHeader",
     "\xEF\xBB\xBF[a]\r\n",
     {{"a", "k", "v"}},
     "\xEF\xBB\xBF[a]\r\n[a]\r\nk=v\r\n"},
    {"BinaryGarbageKept", kGarbage, {{"a", "k", "v"}}, kGarbage + "k=v\r\n"},
};

class ProfileWrite : public ::testing::TestWithParam<WriteCase> {};

TEST_P(ProfileWrite, EditsOnlyWhatItMust) {
  const WriteCase& c = GetParam();
  testing::TempFolder folder;
  if (c.before) folder.Write("test.ini", *c.before);
  for (const WriteCall& call : c.calls) {
    EXPECT_TRUE(WriteProfileString(call.section, call.key, call.value, folder.Path("test.ini")));
  }
  // Read's empty result matches a case that expects no file.
  EXPECT_EQ(folder.Read("test.ini"), c.after);
}

INSTANTIATE_TEST_SUITE_P(Cases, ProfileWrite, ::testing::ValuesIn(kWriteCases));

// Every case that sets keys of one section ends the same when its calls are made as one list.
TEST_P(ProfileWrite, OneListOfEntriesEndsAsItsCallsInOrder) {
  const WriteCase& c = GetParam();
  std::vector<ProfileEntry> entries;
  for (const WriteCall& call : c.calls) {
    // Lists reject keys holding ';', and cases with removals or several sections have no list
    // form, so those cases are skipped.
    if (!call.key || !call.value || std::string_view(call.section) != c.calls.front().section ||
        std::string_view(call.key).find(';') != std::string_view::npos)
      GTEST_SKIP() << "not a list of keys of one section";
    entries.push_back({call.key, call.value});
  }
  testing::TempFolder folder;
  if (c.before) folder.Write("test.ini", *c.before);
  EXPECT_TRUE(WriteProfileStrings(c.calls.front().section, entries, folder.Path("test.ini")));
  EXPECT_EQ(folder.Read("test.ini"), c.after);
}

TEST(ProfileWrite, AListSetsRepeatedAndNewKeysAndRefusesKeysNoReadFinds) {
  testing::TempFolder folder;
  const std::string path = folder.Path("test.ini");
  folder.Write("test.ini", "[a]\r\nk=1\r\n;c\r\n[b]\r\nk=2\r\n[a]\r\nk=3\r\n");
  // " n " is trimmed to n, and its later value y wins. K and k both hit the first [a]'s k, which
  // keeps its spelling and takes the last value, 5. n and m follow k in the order they were first
  // given, and the second [a] is untouched.
  ASSERT_TRUE(WriteProfileStrings(
      "A", {{"n", "x"}, {"K", "4"}, {" n ", "y"}, {"m", "z"}, {"k", "5"}}, path));
  EXPECT_EQ(folder.Read("test.ini"),
            "[a]\r\nk=5\r\nn=y\r\nm=z\r\n;c\r\n[b]\r\nk=2\r\n[a]\r\nk=3\r\n");
  EXPECT_EQ(ReadProfileString("a", "n", "", path), "y");
  for (const char* key : {"", " ", ";k", "[k", "a=b", "a\nb"}) {
    // One bad key fails the whole list, so "ok" from the same list is never written.
    EXPECT_FALSE(WriteProfileStrings("a", {{"ok", "1"}, {key, "1"}}, path)) << key;
    EXPECT_EQ(ReadProfileString("a", "ok", "none", path), "none") << key;
  }
  // An empty list succeeds, while a null section or an empty path fails.
  EXPECT_TRUE(WriteProfileStrings("a", {}, path));
  EXPECT_FALSE(WriteProfileStrings(nullptr, {{"k", "1"}}, path));
  EXPECT_FALSE(WriteProfileStrings("a", {{"k", "1"}}, ""));
}

TEST(ProfileWrite, WrittenValuesReadBackAndCommentKeysDoNot) {
  testing::TempFolder folder;
  std::string path = folder.Path("test.ini");
  ASSERT_TRUE(WriteProfileString("a", "k", "\"quoted\"", path));
  ASSERT_TRUE(WriteProfileString("a", ";c", "v", path));
  // The written quotes are stripped on reading, and the comment key reads as missing.
  EXPECT_EQ(ReadProfileString("A", "K", "d", path), "quoted");
  EXPECT_EQ(ReadProfileString("a", ";c", "d", path), "d");
}

// Each case: the path to write, made by `prepare` inside a fresh folder.
struct ErrorCase {
  const char* name;
  const char* section;
  // Lambdas that capture nothing convert to this plain function pointer.
  std::string (*prepare)(const testing::TempFolder& folder);
};

const ErrorCase kErrorCases[] = {
    {"NullSection", nullptr, [](const testing::TempFolder& f) { return f.Path("test.ini"); }},
    {"EmptyFileName", "a", [](const testing::TempFolder&) { return std::string(); }},
    {"MissingFolder", "a", [](const testing::TempFolder& f) { return f.Path("missing/test.ini"); }},
    {"FolderIsAFile", "a",
     [](const testing::TempFolder& f) {
       f.Write("plain", "x");
       return f.Path("plain/test.ini");
     }},
    {"PathIsAFolder", "a",
     [](const testing::TempFolder& f) {
       std::filesystem::create_directory(f.Path("test.ini"));
       return f.Path("test.ini");
     }},
};

class ProfileWriteError : public ::testing::TestWithParam<ErrorCase> {};

// The snapshot of names and the bytes of keep.ini catch any stray file or change.
TEST_P(ProfileWriteError, GivesFalseAndChangesNothing) {
  const ErrorCase& c = GetParam();
  testing::TempFolder folder;
  folder.Write("keep.ini", "[a]\r\nk=1\r\n");
  std::string path = c.prepare(folder);
  // The snapshot is taken after prepare, so files that prepare creates are part of the baseline.
  std::vector<std::string> namesBefore = folder.Names();
  EXPECT_FALSE(WriteProfileString(c.section, "k", "2", path));
  EXPECT_EQ(folder.Names(), namesBefore);
  EXPECT_EQ(folder.Read("keep.ini"), "[a]\r\nk=1\r\n");
}

INSTANTIATE_TEST_SUITE_P(Cases, ProfileWriteError, ::testing::ValuesIn(kErrorCases));

TEST(ProfileWrite, ReadOnlyFolderGivesFalse) {
  // Permission bits do not stop root.
  if (geteuid() == 0) GTEST_SKIP() << "root writes into read-only folders";
  testing::TempFolder folder;
  folder.Write("test.ini", "[a]\r\nk=1\r\n");
  chmod(folder.Path("").c_str(), 0555);
  EXPECT_FALSE(WriteProfileString("a", "k", "2", folder.Path("test.ini")));
  // Write permission is given back so the folder can be changed again.
  chmod(folder.Path("").c_str(), 0755);
  EXPECT_EQ(folder.Read("test.ini"), "[a]\r\nk=1\r\n");
}

// Replacing the file by renaming a new one over it would pass over the mark, even for root.
TEST(ProfileWrite, ReadOnlyFileGivesFalseAndKeepsItsContents) {
  testing::TempFolder folder;
  folder.Write("test.ini", "[a]\r\nk=1\r\n");
  chmod(folder.Path("test.ini").c_str(), 0444);
  EXPECT_FALSE(WriteProfileString("a", "k", "2", folder.Path("test.ini")));
  EXPECT_EQ(folder.Read("test.ini"), "[a]\r\nk=1\r\n");
  // No temporary file is left beside it.
  EXPECT_EQ(folder.Names(), std::vector<std::string>{"test.ini"});
}

TEST(ProfileWrite, ConcurrentWritersLoseNoUpdate) {
  constexpr int kThreads = 8;
  constexpr int kKeysEach = 25;
  testing::TempFolder folder;
  std::string path = folder.Path("test.ini");
  {
    // 8 threads write 25 keys each across 3 sections, 200 keys in all; the jthreads join when the
    // vector leaves the block, before anything is read.
    std::vector<std::jthread> writers;
    for (int t = 0; t < kThreads; ++t) {
      writers.emplace_back([t, &path] {
        std::string section = "s" + std::to_string(t % 3);
        for (int k = 0; k < kKeysEach; ++k) {
          std::string key = "t" + std::to_string(t) + "k" + std::to_string(k);
          EXPECT_TRUE(WriteProfileString(section.c_str(), key.c_str(), key.c_str(), path));
        }
      });
    }
  }
  for (int t = 0; t < kThreads; ++t) {
    std::string section = "s" + std::to_string(t % 3);
    for (int k = 0; k < kKeysEach; ++k) {
      std::string key = "t" + std::to_string(t) + "k" + std::to_string(k);
      // Each key holds its own name as its value, so a lost update reads "lost".
      EXPECT_EQ(ReadProfileString(section.c_str(), key.c_str(), "lost", path), key);
    }
  }
  EXPECT_EQ(folder.Names(), std::vector<std::string>{"test.ini"});  // no temporary left over
}

// A bare name lands in the program folder even when the working folder is elsewhere.
TEST(ProfileWrite, RelativePathIsInProgramFolder) {
  testing::TempFolder folder;
  std::string name = "platform_profile_relative_test.ini";
  std::filesystem::path previous = std::filesystem::current_path();
  // The working folder is moved into the temporary folder, so a file made relative to it would
  // show in Names.
  std::filesystem::current_path(folder.Path(""));
  bool written = WriteProfileString("a", "k", "v", name);
  std::string read = ReadProfileString("a", "k", "d", name);
  // The working folder is put back before any check, so later tests run in the usual folder.
  std::filesystem::current_path(previous);
  std::string expectedFile = ProgramFolder() + name;
  EXPECT_TRUE(written);
  EXPECT_EQ(read, "v");
  EXPECT_TRUE(std::filesystem::exists(expectedFile));
  EXPECT_TRUE(folder.Names().empty());
  std::filesystem::remove(expectedFile);
}

// Names outside ASCII match without case too; meaningful only where the code set can hold them.
TEST(ProfileLocale, NonAsciiNamesMatchWithoutCase) {
  LocaleToUtf8("");  // settles the process locale
  if (std::string(nl_langinfo(CODESET)) != "UTF-8") GTEST_SKIP() << "needs a UTF-8 locale";
  testing::TempFolder folder;
  std::string path = folder.Path("test.ini");
  ASSERT_TRUE(WriteProfileString("Äpfel", "Größe", "groß", path));
  EXPECT_EQ(ReadProfileString("äPFEL", "GRÖßE", "d", path), "groß");
  ASSERT_TRUE(WriteProfileString("ÄPFEL", "gRÖßE", "klein", path));
  // The second write matched the first section and key without case, kept their first spelling and
  // replaced only the value.
  EXPECT_EQ(folder.Read("test.ini"), "[Äpfel]\r\nGröße=klein\r\n");
}

}  // namespace
}  // namespace vorlik::platform
