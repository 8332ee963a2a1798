// A UserPrompt for runs nobody watches (screenshots): every message goes to an output stream,
// questions get the cautious answer and file dialogs are cancelled, so nothing waits for a user.
#pragma once

#include <ostream>

#include "platform/core/user_prompt.h"

namespace vorlik::host {

class ConsolePrompt : public platform::UserPrompt {
 public:
  explicit ConsolePrompt(std::ostream& out) : out_(out) {}

  platform::PromptAnswer Message(std::string_view text, platform::PromptButtons buttons,
                                 platform::PromptIcon icon) override;
  // A file dialog is written as its title and filter, and cancelled: "Open [Txt file|*.txt||]
  // (cancelled)".
  std::optional<platform::FileChoice> AskOpenFile(
      const platform::FileDialogRequest& request) override;
  std::optional<platform::FileChoice> AskSaveFile(
      const platform::FileDialogRequest& request) override;

 private:
  std::ostream& out_;
};

}  // namespace vorlik::host
