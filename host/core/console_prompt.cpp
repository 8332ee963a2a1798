/*
 * Answers UserPrompt requests without waiting for anyone: each message and each file dialog is
 * written as one line to the stream given at construction.
 */
#include "host/core/console_prompt.h"

namespace vorlik::host {

platform::PromptAnswer ConsolePrompt::Message(std::string_view text,
                                              platform::PromptButtons buttons,
                                              platform::PromptIcon) {
  out_ << text << '\n';
  // The icon is ignored; the answer is whatever CautiousAnswer returns for the buttons offered.
  return platform::CautiousAnswer(buttons);
}

std::optional<platform::FileChoice> ConsolePrompt::AskOpenFile(
    const platform::FileDialogRequest& request) {
  out_ << "Open [" << request.filter << "] (cancelled)\n";
  return std::nullopt;
}

std::optional<platform::FileChoice> ConsolePrompt::AskSaveFile(
    const platform::FileDialogRequest& request) {
  out_ << "Save As [" << request.filter << "] (cancelled)\n";
  return std::nullopt;
}

}  // namespace vorlik::host
