// The prompt a worker thread asks through: every message and file choice is carried out on the
// thread of a window (the one that started the worker) while the worker waits, so that no widget
// is ever made or touched on the worker, whatever prompt stands behind it. Asked on the window's
// own thread, it asks directly.
#pragma once

#include <QObject>

#include "platform/core/user_prompt.h"

namespace vorlik::regdesk {

class UiThreadPrompt : public platform::UserPrompt {
 public:
  // `window` lives on the UI thread and outlives every worker that asks; `prompt` is asked there.
  UiThreadPrompt(QObject* window, platform::UserPrompt& prompt) : window_(window), prompt_(prompt) {}

  // A question that could not reach the window's thread gets the most cautious answer, and a
  // file dialog counts as cancelled.
  platform::PromptAnswer Message(std::string_view text, platform::PromptButtons buttons,
                                 platform::PromptIcon icon) override;
  std::optional<platform::FileChoice> AskOpenFile(
      const platform::FileDialogRequest& request) override;
  std::optional<platform::FileChoice> AskSaveFile(
      const platform::FileDialogRequest& request) override;

 private:
  template <typename Result, typename Ask>
  Result OnWindowThread(Result unanswered, Ask ask);

  QObject* const window_;
  platform::UserPrompt& prompt_;
};

}  // namespace vorlik::regdesk
