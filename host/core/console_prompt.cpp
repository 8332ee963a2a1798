#include "console_prompt.h"

namespace vorlik::host {

platform::PromptAnswer ConsolePrompt::Message(std::string_view text,
                                              platform::PromptButtons buttons,
                                              platform::PromptIcon) {
  out_ << text << '\n';
  return platform::CautiousAnswer(buttons);
}

}  // namespace vorlik::host
