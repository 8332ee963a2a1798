// Run by ctest under LC_ALL=C and LC_ALL=C.UTF-8 as well (see CMakeLists.txt).
#include <gtest/gtest.h>
#include <langinfo.h>

#include <clocale>
#include <string>

#include "common/files/text_file.h"
#include "platform/core/tests/temp_folder.h"

namespace vorlik::files {
namespace {

using platform::testing::TempFolder;

// Adopts the environment's locale for character types, so the reported code set is the one the
// conversions use in each ctest run.
std::string ProcessCodeSet() {
  std::setlocale(LC_CTYPE, "");
  return nl_langinfo(CODESET);
}

struct Encoding {
  const char* text;  // UTF-8
  const char* utf8;  // bytes on disk under a UTF-8 locale
  const char* ascii;  // bytes on disk under the plain C locale
  size_t asciiSize;   // the ASCII bytes may hold zero bytes
};

// Characters without an equivalent become one zero byte each.
const Encoding kEncodings[] = {
    {"line 1\r\nline 2\r\n", "line 1\r\nline 2\r\n", "line 1\r\nline 2\r\n", 16},
    {"Gr\xC3\xBC\xC3\x9F" "e", "Gr\xC3\xBC\xC3\x9F" "e", "Gr\0\0e", 5},
    {"\xE2\x9C\x93 ok", "\xE2\x9C\x93 ok", "\0 ok", 4},
    {"", "", "", 0},
};

TEST(TextFile, WritesInTheLocaleCodeSetAndReadsBack) {
  std::string codeSet = ProcessCodeSet();
  bool utf8 = codeSet == "UTF-8";
  // Only UTF-8 and the ASCII code set of the plain C locale have expected bytes; any other locale
  // skips the test.
  if (!utf8 && codeSet != "ANSI_X3.4-1968") GTEST_SKIP() << "no expectations for " << codeSet;
  TempFolder folder;
  platform::ScriptedPrompt prompt;
  for (const auto& e : kEncodings) {
    std::string path = folder.Path("text.txt");
    ASSERT_TRUE(WriteTextFile(prompt, path, e.text)) << e.text;
    // The size is passed so that the zero bytes written for characters without an equivalent are
    // counted.
    std::string onDisk = utf8 ? std::string(e.utf8) : std::string(e.ascii, e.asciiSize);
    EXPECT_EQ(folder.Read("text.txt"), onDisk) << e.text;
    // Under ASCII some characters became zero bytes, so only a UTF-8 locale reads back the
    // original text.
    if (utf8) {
      EXPECT_EQ(ReadTextFile(path), std::string(e.text));
    }
  }
  // No prompt message and no file besides the target show that each replacing write succeeded.
  EXPECT_TRUE(prompt.Messages().empty());
  EXPECT_EQ(folder.Names(), std::vector<std::string>{"text.txt"});
}

TEST(TextFile, ReadsBytesInvalidInTheCodeSetAsReplacementCharacters) {
  TempFolder folder;
  // 0xFF is invalid in both UTF-8 and ASCII, so this holds under either locale.
  folder.Write("bad.txt", std::string("a\xFF" "b", 3));
  EXPECT_EQ(ReadTextFile(folder.Path("bad.txt")), "a\xEF\xBF\xBD" "b");
}

TEST(TextFile, ReadGivesNothingForWhatIsNoReadableFile) {
  TempFolder folder;
  folder.Write("empty.txt", "");
  std::filesystem::create_directory(folder.Path("folder.txt"));
  // An empty file reads as an empty string, not as no value; only the missing file and the
  // directory give none.
  EXPECT_EQ(ReadTextFile(folder.Path("empty.txt")), std::string());
  EXPECT_EQ(ReadTextFile(folder.Path("missing.txt")), std::nullopt);
  EXPECT_EQ(ReadTextFile(folder.Path("folder.txt")), std::nullopt);
}

TEST(TextFile, WriteReplacesTheOldFileWhole) {
  TempFolder folder;
  platform::ScriptedPrompt prompt;
  folder.Write("script.txt", std::string(10000, 'x'));
  ASSERT_TRUE(WriteTextFile(prompt, folder.Path("script.txt"), "short"));
  // The 10000-byte file shrinks to 5 bytes, with no tail of the old content left.
  EXPECT_EQ(folder.Read("script.txt"), "short");
  EXPECT_EQ(folder.Names(), std::vector<std::string>{"script.txt"});
}

}  // namespace
}  // namespace vorlik::files
