/*
 * Tests ParseFileFilter, which splits "description|pattern|..." filter text into entries. It also
 * tests ScriptedPrompt, which answers message and file prompts from queued answers, gives a
 * cautious answer once its queue is empty, and records every request so tests can inspect them.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/tests/case_printer.h"
#include "platform/core/user_prompt.h"

namespace vorlik::platform {
namespace {

using testing::PrintTo;
struct FilterCase {
  const char* name;
  const char* filter;
  std::vector<std::pair<std::string, std::string>> entries;
};

// Fields are read in description/pattern pairs. A description with no pattern is dropped, and "||"
// ends the list so later pairs are ignored. Patterns joined by ';' stay one pattern.
const FilterCase kFilterCases[] = {
    {"TwoEntries",
     "Txt file|*.txt|Bin file|*.bin||",
     {{"Txt file", "*.txt"}, {"Bin file", "*.bin"}}},
    {"WithoutClosingBars", "All files|*.*", {{"All files", "*.*"}}},
    {"SeveralPatterns", "Images|*.bmp;*.png||", {{"Images", "*.bmp;*.png"}}},
    {"TrailingDescriptionDropped", "A|*.a|B", {{"A", "*.a"}}},
    {"NothingAfterClosingBars", "A|*.a||B|*.b||", {{"A", "*.a"}}},
    {"Empty", "", {}},
};

class ParseFileFilterTest : public ::testing::TestWithParam<FilterCase> {};

TEST_P(ParseFileFilterTest, SplitsIntoEntries) {
  std::vector<std::pair<std::string, std::string>> entries;
  for (const FileFilterEntry& entry : ParseFileFilter(GetParam().filter)) {
    entries.emplace_back(entry.description, entry.pattern);
  }
  EXPECT_EQ(entries, GetParam().entries);
}

INSTANTIATE_TEST_SUITE_P(Cases, ParseFileFilterTest, ::testing::ValuesIn(kFilterCases));

TEST(ScriptedPrompt, AnswersFromItsQueueThenCautiously) {
  ScriptedPrompt prompt;
  UserPrompt& asked = prompt;  // as cores see it, with the interface's default arguments
  prompt.QueueAnswer(PromptAnswer::Yes);
  EXPECT_EQ(asked.Message("first", PromptButtons::YesNo, PromptIcon::Question), PromptAnswer::Yes);
  // The one queued Yes is spent on the first call. Each later call gets an answer by its buttons:
  // Ok for Ok alone, Cancel whenever Cancel is offered, and No for YesNo.
  EXPECT_EQ(asked.Message("second", PromptButtons::Ok), PromptAnswer::Ok);
  EXPECT_EQ(asked.Message("third", PromptButtons::OkCancel), PromptAnswer::Cancel);
  EXPECT_EQ(asked.Message("fourth", PromptButtons::YesNo), PromptAnswer::No);
  EXPECT_EQ(asked.Message("fifth", PromptButtons::YesNoCancel), PromptAnswer::Cancel);
  EXPECT_EQ(prompt.MessageTexts(),
            (std::vector<std::string>{"first", "second", "third", "fourth", "fifth"}));
  // Each recorded message keeps its buttons and icon; only the first was asked with Question.
  EXPECT_EQ(prompt.Messages()[0].icon, PromptIcon::Question);
  EXPECT_EQ(prompt.Messages()[3].buttons, PromptButtons::YesNo);
}

TEST(ScriptedPrompt, ChoosesFilesFromItsQueueThenCancels) {
  ScriptedPrompt prompt;
  prompt.QueueFile(FileChoice{"/tmp/a.bin", 1});
  // A queued nullopt answers as a cancel, just as an empty queue does, so both open requests below
  // return nothing.
  prompt.QueueFile(std::nullopt);
  FileDialogRequest request{"Txt file|*.txt|Bin file|*.bin||", "/tmp", 1};
  std::optional<FileChoice> first = prompt.AskSaveFile(request);
  ASSERT_TRUE(first);
  EXPECT_EQ(first->path, "/tmp/a.bin");
  EXPECT_EQ(first->filterIndex, 1);
  EXPECT_FALSE(prompt.AskOpenFile(request));
  EXPECT_FALSE(prompt.AskOpenFile({}));
  // All three requests are recorded, including the default-constructed one answered by an empty
  // queue.
  ASSERT_EQ(prompt.FileRequests().size(), 3u);
  EXPECT_EQ(prompt.FileRequests()[0].filter, request.filter);
  EXPECT_EQ(prompt.FileRequests()[1].filterIndex, 1);
}

}  // namespace
}  // namespace vorlik::platform
