// Questions asked on the UI thread whatever thread asks them: a worker's question is carried out
// there while the worker waits (a blocking queued call), so whatever answers it (message boxes,
// file dialogs, a test's script) is only ever used from the thread that owns the windows.
#pragma once

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>

#include "user_prompt.h"

namespace vorlik::platform {

// `ask()` on the UI thread; `unanswered` when the application is gone before it could ask.
template <typename Ask, typename Result>
Result OnUiThread(Ask ask, Result unanswered) {
  QCoreApplication* application = QCoreApplication::instance();
  if (!application || application->thread() == QThread::currentThread()) return ask();
  Result result = unanswered;
  QMetaObject::invokeMethod(
      application, [&] { result = ask(); }, Qt::BlockingQueuedConnection);
  return result;
}

// Forwards every question to `inner` on the UI thread. A question that cannot be asked there
// gets the most cautious answer, and a file dialog is cancelled.
class UiThreadPrompt : public UserPrompt {
 public:
  explicit UiThreadPrompt(UserPrompt& inner) : inner_(inner) {}
  PromptAnswer Message(std::string_view text, PromptButtons buttons, PromptIcon icon) override;
  std::optional<FileChoice> AskOpenFile(const FileDialogRequest& request) override;
  std::optional<FileChoice> AskSaveFile(const FileDialogRequest& request) override;

 private:
  UserPrompt& inner_;
};

}  // namespace vorlik::platform
