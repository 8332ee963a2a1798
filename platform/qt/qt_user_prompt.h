// The windows' UserPrompt: message boxes and file dialogs. Callable from any thread: a call
// from a worker is carried out on the UI thread while the worker waits.
#pragma once

#include <QPointer>
#include <QWidget>

#include "platform/core/user_prompt.h"

namespace vorlik::platform {

class QtUserPrompt : public UserPrompt {
 public:
  // Dialogs are modal to `parent` (may be null).
  explicit QtUserPrompt(QWidget* parent);

  // A message box with the application's name as its caption. Closing it without a button
  // gives CautiousAnswer(buttons).
  PromptAnswer Message(std::string_view text, PromptButtons buttons, PromptIcon icon) override;
  // Qt's own (non-native) dialog, so it behaves the same on every desktop; opening requires an
  // existing file, saving does not.
  std::optional<FileChoice> AskOpenFile(const FileDialogRequest& request) override;
  std::optional<FileChoice> AskSaveFile(const FileDialogRequest& request) override;

 private:
  PromptAnswer ShowMessage(std::string_view text, PromptButtons buttons, PromptIcon icon);
  std::optional<FileChoice> AskFile(const FileDialogRequest& request, bool save);

  QPointer<QWidget> parent_;
};

}  // namespace vorlik::platform
