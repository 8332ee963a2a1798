// A worker's questions are answered on the window's thread, the worker waiting for the answer.
#include <gtest/gtest.h>

#include <QThread>
#include <atomic>
#include <thread>

#include "platform/qt/tests/test_application.h"
#include "plugins/regdesk/ui/ui_thread_prompt.h"

namespace vorlik::regdesk {
namespace {

using platform::FileChoice;
using platform::PromptAnswer;
using platform::PromptButtons;
using platform::PromptIcon;

// Answers from a script and notes the thread of every question.
class ThreadNotingPrompt : public platform::ScriptedPrompt {
 public:
  PromptAnswer Message(std::string_view text, PromptButtons buttons, PromptIcon icon) override {
    threads.push_back(QThread::currentThread());
    return ScriptedPrompt::Message(text, buttons, icon);
  }
  std::optional<FileChoice> AskSaveFile(const platform::FileDialogRequest& request) override {
    threads.push_back(QThread::currentThread());
    return ScriptedPrompt::AskSaveFile(request);
  }
  std::vector<QThread*> threads;
};

TEST(UiThreadPrompt, AWorkersQuestionsAreAskedOnTheUiThread) {
  platform::testing::EnsureTestApplication();
  QObject window;  // lives on the UI thread
  ThreadNotingPrompt inner;
  inner.QueueAnswer(PromptAnswer::Ok);
  inner.QueueFile(FileChoice{"/tmp/r.xlsx", 0});
  UiThreadPrompt prompt(&window, inner);
  std::atomic<bool> done{false};
  PromptAnswer answer = PromptAnswer::Cancel;
  std::optional<FileChoice> file;
  std::thread worker([&] {
    answer = prompt.Message("Go on?", PromptButtons::OkCancel, PromptIcon::Question);
    file = prompt.AskSaveFile({"Excel file|*.xlsx||", "", 0});
    done = true;
  });
  EXPECT_TRUE(platform::testing::ProcessEventsUntil([&] { return done.load(); }));
  worker.join();
  EXPECT_EQ(answer, PromptAnswer::Ok);
  ASSERT_TRUE(file);
  EXPECT_EQ(file->path, "/tmp/r.xlsx");
  EXPECT_EQ(inner.threads, (std::vector<QThread*>{QThread::currentThread(), QThread::currentThread()}));
  // On the UI thread itself the question goes straight through.
  EXPECT_EQ(prompt.Message("Again?", PromptButtons::OkCancel, PromptIcon::None), PromptAnswer::Cancel);
  EXPECT_EQ(inner.MessageTexts(), (std::vector<std::string>{"Go on?", "Again?"}));
}

}  // namespace
}  // namespace vorlik::regdesk
