/*
 * Checks that ConsolePrompt writes each message as one line and returns the cautious answer. That
 * is Ok for an Ok box, No for a yes/no question, and no file for either file dialog, whose filter
 * is echoed with "(cancelled)".
 */
#include "host/core/console_prompt.h"

#include <gtest/gtest.h>

#include <sstream>

namespace vorlik::host {
namespace {

using platform::PromptAnswer;
using platform::PromptButtons;
using platform::PromptIcon;

TEST(ConsolePrompt, WritesEveryMessageAndAnswersCautiously) {
  std::ostringstream out;
  ConsolePrompt prompt(out);
  EXPECT_EQ(prompt.Message("No PlugIn", PromptButtons::Ok, PromptIcon::None), PromptAnswer::Ok);
  EXPECT_EQ(prompt.Message("Replace?", PromptButtons::YesNo, PromptIcon::Question),
            PromptAnswer::No);
  EXPECT_EQ(prompt.AskSaveFile({"Txt file|*.txt||", "", 0}), std::nullopt);
  EXPECT_EQ(prompt.AskOpenFile({"Bin file|*.bin||", "", 0}), std::nullopt);
  // File dialogs were cancelled without a word.
  EXPECT_EQ(out.str(),
            "No PlugIn\nReplace?\nSave As [Txt file|*.txt||] (cancelled)\n"
            "Open [Bin file|*.bin||] (cancelled)\n");
}

}  // namespace
}  // namespace vorlik::host
