/*
 * Forwards each message and file question to the wrapped prompt on the window's thread. A call
 * made on that thread asks directly, and a call from any other thread blocks on a queued call
 * until the window's thread has answered. Each method supplies the answer that is kept when that
 * call cannot be delivered.
 */
#include "plugins/regdesk/ui/ui_thread_prompt.h"

#include <QThread>

namespace vorlik::regdesk {

template <typename Result, typename Ask>
Result UiThreadPrompt::OnWindowThread(Result unanswered, Ask ask) {
  // On the window's own thread, a blocking queued call would wait on itself, so the question is
  // asked in place.
  if (window_->thread() == QThread::currentThread()) return ask();
  // A call that Qt cannot deliver releases the worker, which then keeps `unanswered`.
  Result result = unanswered;
  // The lambda captures `result` by reference, which works because BlockingQueuedConnection keeps
  // this frame waiting until `ask` has run.
  QMetaObject::invokeMethod(window_, [&] { result = ask(); }, Qt::BlockingQueuedConnection);
  return result;
}

platform::PromptAnswer UiThreadPrompt::Message(std::string_view text,
                                               platform::PromptButtons buttons,
                                               platform::PromptIcon icon) {
  return OnWindowThread(platform::CautiousAnswer(buttons),
                        [&] { return prompt_.Message(text, buttons, icon); });
}

std::optional<platform::FileChoice> UiThreadPrompt::AskOpenFile(
    const platform::FileDialogRequest& request) {
  return OnWindowThread(std::optional<platform::FileChoice>(),
                        [&] { return prompt_.AskOpenFile(request); });
}

std::optional<platform::FileChoice> UiThreadPrompt::AskSaveFile(
    const platform::FileDialogRequest& request) {
  return OnWindowThread(std::optional<platform::FileChoice>(),
                        [&] { return prompt_.AskSaveFile(request); });
}

}  // namespace vorlik::regdesk
