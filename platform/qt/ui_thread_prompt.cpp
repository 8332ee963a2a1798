/*
 * Answers the three UserPrompt questions by running each on the inner prompt through OnUiThread,
 * giving a fallback for when the call cannot be carried out there.
 */
#include "ui_thread_prompt.h"

namespace vorlik::platform {

PromptAnswer UiThreadPrompt::Message(std::string_view text, PromptButtons buttons,
                                     PromptIcon icon) {
  // CautiousAnswer picks the fallback from the buttons offered; the file questions fall back to an
  // empty optional, which means cancelled.
  return OnUiThread([&] { return inner_.Message(text, buttons, icon); }, CautiousAnswer(buttons));
}

std::optional<FileChoice> UiThreadPrompt::AskOpenFile(const FileDialogRequest& request) {
  return OnUiThread([&] { return inner_.AskOpenFile(request); }, std::optional<FileChoice>());
}

std::optional<FileChoice> UiThreadPrompt::AskSaveFile(const FileDialogRequest& request) {
  return OnUiThread([&] { return inner_.AskSaveFile(request); }, std::optional<FileChoice>());
}

}  // namespace vorlik::platform
