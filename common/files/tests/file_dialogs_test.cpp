/*
 * Drives AskSaveFileName and AskOpenFileName through a ScriptedPrompt, with a fresh TempFolder for
 * each case. The prompt is queued with the dialog's choice and any answer to the replace question.
 * Each table row gives the typed name, the selected filter entry, what exists beforehand, and the
 * expected path, result and messages. The save table also checks that existing files keep their
 * contents and that exactly one dialog was shown.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

#include "common/files/file_dialogs.h"
#include "common/files/file_replace.h"
#include "platform/core/tests/temp_folder.h"

namespace vorlik::files {
namespace {

using platform::FileChoice;
using platform::PromptAnswer;
using platform::ScriptedPrompt;
using platform::testing::TempFolder;

constexpr char kTxtBin[] = "Txt file|*.txt|Bin file|*.bin||";
const std::vector<std::string> kNoMessages;

// What the dialog hands back for `typed` in `folder`: blanks around the name stay around the path.
std::string Typed(const TempFolder& folder, std::string_view typed) {
  // Blanks stay outside the folder path: "  script.txt\t " gives first 2 and last 11, so the
  // result is two spaces, the full path of "script.txt", then "\t ".
  size_t first = typed.find_first_not_of(" \t");
  size_t last = typed.find_last_not_of(" \t");
  return std::string(typed.substr(0, first)) + folder.Path(typed.substr(first, last - first + 1)) +
         std::string(typed.substr(last + 1));
}

// Names are relative to a fresh folder; "" as the expected path means "left as it was".
struct SaveCase {
  const char* typed;
  int entry;
  std::vector<const char*> existing;
  std::optional<PromptAnswer> answer;  // to the replace question
  const char* expectedName;
  bool expectedResult;
  std::vector<std::string> expectedMessages;
};

TEST(AskSaveFileName, AppendsTheSelectedExtensionAndConfirmsReplacing) {
  // "script.BIN" keeps its name because case is ignored. "script.tx" with entry 0 lacks ".txt" and
  // gets it, and "script.txt" with entry 1 gets ".bin" on top. On Cancel the result is false, yet
  // the path already holds "script.bin".
  const SaveCase cases[] = {
      {"script", 1, {}, {}, "script.bin", true, kNoMessages},
      {"script.BIN", 1, {}, {}, "script.BIN", true, kNoMessages},
      {"  script.txt\t ", 0, {}, {}, "script.txt", true, kNoMessages},
      {"script.tx", 0, {}, {}, "script.tx.txt", true, kNoMessages},
      {"script.txt", 1, {}, {}, "script.txt.bin", true, kNoMessages},
      {"Gr\xC3\xBC\xC3\x9F" "e", 0, {}, {}, "Gr\xC3\xBC\xC3\x9F" "e.txt", true, kNoMessages},
      {"script", 1, {"script.bin"}, PromptAnswer::Ok, "script.bin", true, {kReplaceQuestion}},
      {"script", 1, {"script.bin"}, PromptAnswer::Cancel, "script.bin", false, {kReplaceQuestion}},
      {"script", 0, {"script.bin"}, {}, "script.txt", true, kNoMessages},
  };
  for (const auto& c : cases) {
    TempFolder folder;
    for (const char* name : c.existing) folder.Write(name, "old");
    ScriptedPrompt prompt;
    prompt.QueueFile(FileChoice{Typed(folder, c.typed), c.entry});
    if (c.answer) prompt.QueueAnswer(*c.answer);
    std::string path = folder.Path("start.txt");
    EXPECT_EQ(AskSaveFileName(prompt, kTxtBin, path), c.expectedResult) << c.typed;
    EXPECT_EQ(path, folder.Path(c.expectedName)) << c.typed;
    EXPECT_EQ(prompt.MessageTexts(), c.expectedMessages) << c.typed;
    // The replace question writes nothing, even when answered OK, so every existing file still
    // holds "old".
    for (const char* name : c.existing) EXPECT_EQ(folder.Read(name), "old") << c.typed;
    // Exactly one dialog is shown, with the caller's filter and starting path.
    ASSERT_EQ(prompt.FileRequests().size(), 1u);
    EXPECT_EQ(prompt.FileRequests()[0].filter, kTxtBin);
    EXPECT_EQ(prompt.FileRequests()[0].initialPath, folder.Path("start.txt"));
  }
}

// Only a name that is nothing but the extension gets it twice.
TEST(AskSaveFileName, ExtensionAloneIsNotAName) {
  ScriptedPrompt prompt;
  prompt.QueueFile(FileChoice{".bin", 1});
  std::string path;
  // The result is not checked; only the doubled extension is under test.
  AskSaveFileName(prompt, kTxtBin, path);
  EXPECT_EQ(path, ".bin.bin");
}

TEST(AskSaveFileName, CancelOrBlankNameLeavesThePath) {
  // An empty optional stands for a cancelled dialog, and "  " trims to nothing; both return before
  // path is assigned.
  for (std::optional<FileChoice> choice : {std::optional<FileChoice>(), std::optional(FileChoice{"  ", 0})}) {
    ScriptedPrompt prompt;
    prompt.QueueFile(choice);
    std::string path = "/kept/as/it/was.txt";
    EXPECT_FALSE(AskSaveFileName(prompt, kTxtBin, path));
    EXPECT_EQ(path, "/kept/as/it/was.txt");
    EXPECT_TRUE(prompt.Messages().empty());
  }
}

struct OpenCase {
  const char* filter;
  const char* typed;
  int entry;
  std::vector<const char*> existing;  // a name ending in '/' is a folder
  const char* expectedName;           // "" when refused
  std::vector<std::string> expectedMessages;
};

TEST(AskOpenFileName, ChecksTheExtensionAndThatTheFileExists) {
  const std::vector<std::string> kPostfix = {kPostfixDifferentMessage};
  const std::vector<std::string> kMissing = {kFileMissingMessage};
  // "a" with entry 0 stays "a" when that file exists, and becomes "a.txt" when "a" is a folder.
  // "a.txt" naming a folder is reported missing. Absent "data.xlsx" has no '.' fourth from the
  // end, so it becomes "data.xlsx.xlsx" and is reported missing.
  const OpenCase cases[] = {
      {kTxtBin, "a.bin", 0, {"a.bin"}, "", kPostfix},
      {kTxtBin, "a.bin", 1, {"a.bin"}, "a.bin", kNoMessages},
      {kTxtBin, "a.TXT", 0, {"a.TXT"}, "a.TXT", kNoMessages},
      {kTxtBin, " a.txt ", 0, {"a.txt"}, "a.txt", kNoMessages},
      {kTxtBin, "a.txt", 0, {}, "", kMissing},
      {kTxtBin, "a", 0, {"a.txt"}, "a.txt", kNoMessages},
      {kTxtBin, "a", 0, {"a", "a.txt"}, "a", kNoMessages},
      {kTxtBin, "a", 1, {"a.txt"}, "", kMissing},
      {kTxtBin, "a.txt", 0, {"a.txt/"}, "", kMissing},
      {kTxtBin, "a", 0, {"a/", "a.txt"}, "a.txt", kNoMessages},
      {"Any t file|*.t*t||", "a.tXt", 0, {"a.tXt"}, "a.tXt", kNoMessages},
      {"Any t file|*.t*t||", "a.bin", 0, {"a.bin"}, "", kPostfix},
      {"Sheet|*.xlsx||", "data.xlsx", 0, {"data.xlsx"}, "data.xlsx", kNoMessages},
      {"Sheet|*.xlsx||", "data.xlsx", 0, {}, "", kMissing},
      {"C file|*.c||", "notes.c", 0, {"notes.c"}, "notes.c", kNoMessages},
  };
  for (const auto& c : cases) {
    TempFolder folder;
    // A trailing '/' makes a folder, so a name can exist without being a plain file.
    for (std::string name : c.existing) {
      if (name.back() == '/') {
        std::filesystem::create_directory(folder.Path(name));
      } else {
        folder.Write(name, "contents");
      }
    }
    ScriptedPrompt prompt;
    prompt.QueueFile(FileChoice{Typed(folder, c.typed), c.entry});
    std::string path;
    bool opened = AskOpenFileName(prompt, c.filter, path);
    std::string what = std::string(c.filter) + " " + c.typed;
    // An empty expectedName marks a refused case; path is compared only for accepted ones.
    EXPECT_EQ(opened, *c.expectedName != '\0') << what;
    if (opened) {
      EXPECT_EQ(path, folder.Path(c.expectedName)) << what;
    }
    EXPECT_EQ(prompt.MessageTexts(), c.expectedMessages) << what;
  }
}

TEST(AskOpenFileName, CancelShowsNothing) {
  ScriptedPrompt prompt;
  std::string path = "/some/start.txt";
  // Nothing is queued on the prompt; the call is expected to end as a cancel with no warning.
  EXPECT_FALSE(AskOpenFileName(prompt, kTxtBin, path));
  EXPECT_TRUE(prompt.Messages().empty());
  ASSERT_EQ(prompt.FileRequests().size(), 1u);
  EXPECT_EQ(prompt.FileRequests()[0].initialPath, "/some/start.txt");
}

}  // namespace
}  // namespace vorlik::files
