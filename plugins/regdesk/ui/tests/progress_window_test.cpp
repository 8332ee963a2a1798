// The progress window: the worker runs on its own thread and reaches the widgets only through
// the window's thread; the close box asks before cancelling; Enter and Escape never close it.
#include <gmock/gmock.h>

#include <QLabel>
#include <QProgressBar>
#include <QTest>
#include <QThread>
#include <atomic>

#include "platform/qt/tests/test_application.h"
#include "plugins/regdesk/ui/progress_window.h"
#include "plugins/regdesk/ui/tests/regdesk_page_fixture.h"

namespace vorlik::regdesk::testing {
namespace {

using ::testing::ElementsAre;

// Keeps every code the window posts, in order, so a test can check that the worker's return value
// reached the sink exactly once.
class RecordingResults : public ResultSink {
 public:
  void PostResult(int32_t code) override { codes.push_back(code); }
  std::vector<int32_t> codes;
};

class ProgressWindowTest : public ::testing::Test {
 protected:
  // Widgets can only be built once an application exists, so the suite makes sure of one before
  // any window is constructed.
  static void SetUpTestSuite() { platform::testing::EnsureTestApplication(); }

  QString Label(QWidget* window, const char* id) {
    return window->findChild<QLabel*>(id)->text();
  }

  platform::ScriptedPrompt prompt;
  RecordingResults results;
  QWidget owner;
};

TEST_F(ProgressWindowTest, TheWorkerShowsItsStepsTitleAndNoteThroughTheWindowsThread) {
  ProgressWindow window(&owner, OperationCode::kReadRange, SimComm(), results, prompt);
  std::atomic<bool> halfwaySeen{false};
  QThread* uiThread = QThread::currentThread();
  QThread* workerThread = nullptr;
  // Runs once Run has shown the window modally, on the window's thread, before the worker has
  // stepped; "1036" must still read 0%.
  platform::testing::WhenModalShown([&](QWidget* shown) {
    EXPECT_EQ(shown, &window);
    EXPECT_EQ(shown->windowTitle(), "Read Progress");
    EXPECT_EQ(Label(shown, "1036"), "0%");
    // Waits on the window's thread until the worker's updates have arrived there.
    auto* poll = new QTimer(shown);
    // The timer is a child of the shown window and its slot runs on that window's thread, so the
    // checks see only what the worker's updates delivered there.
    QObject::connect(poll, &QTimer::timeout, shown, [&, shown, poll] {
      // Two of four steps is 2/4 = 50%, and the bar's value is the step count, 2; until both the
      // label and the title have arrived it waits for the next tick.
      if (Label(shown, "1036") != "50%" || shown->windowTitle() != "Check 1") return;
      EXPECT_EQ(Label(shown, "1072"), "Register 0x0010");
      EXPECT_EQ(shown->findChild<QProgressBar*>("1009")->value(), 2);
      poll->stop();
      // Stopping the timer before the flag is set means the worker, released by the flag, is never
      // checked twice.
      halfwaySeen = true;
    });
    poll->start(5);
  });
  // Run blocks in the modal loop while the lambda runs on another thread, and returns the lambda's
  // value.
  const int32_t result = window.Run([&](BatchProgress progress) {
    workerThread = QThread::currentThread();
    ProgressSteps steps(progress.sink, progress.control, 4);
    steps.Step();
    steps.Step();
    window.ShowTitle("Check 1");
    window.ShowNote("Register 0x0010");
    while (!halfwaySeen) QThread::msleep(5);
    steps.Step();
    steps.Finish();
    return 7;
  });
  EXPECT_EQ(result, 7);
  EXPECT_THAT(results.codes, ElementsAre(7));
  EXPECT_NE(workerThread, uiThread);
  // Finish sets the label to 100% after three of the four steps.
  EXPECT_EQ(Label(&window, "1036"), "100%");
  EXPECT_TRUE(prompt.MessageTexts().empty());
}

TEST_F(ProgressWindowTest, EnterAndEscapeDoNotCloseAndACancelledQuestionLetsTheWorkRunOn) {
  ProgressWindow window(&owner, OperationCode::kReadAll, SimComm(), results, prompt);
  std::atomic<bool> release{false};
  // The one queued answer is what the close box's question gets.
  prompt.QueueAnswer(platform::PromptAnswer::Cancel);
  platform::testing::WhenModalShown([&](QWidget* shown) {
    QTest::keyClick(shown, Qt::Key_Escape);
    QTest::keyClick(shown, Qt::Key_Return);
    EXPECT_TRUE(shown->isVisible());
    EXPECT_FALSE(shown->close());  // asks; Cancel keeps it open
    EXPECT_TRUE(shown->isVisible());
    // The worker is released only after the keys and the close attempt, so the window is still
    // open for each of those checks.
    release = true;
  });
  const int32_t result = window.Run([&](BatchProgress progress) {
    ProgressSteps steps(progress.sink, progress.control, 2);
    while (!release) QThread::msleep(5);
    // Cancel left the work running, so both steps succeed and the result is 0.
    return steps.Step() && steps.Step() ? 0 : kResultUserCancel;
  });
  EXPECT_EQ(result, 0);
  EXPECT_EQ(prompt.MessageTexts(), std::vector<std::string>{"Do you want to quit now ?"});
}

TEST_F(ProgressWindowTest, AConfirmedQuestionCancelsAtTheNextStep) {
  ProgressWindow window(&owner, OperationCode::kReadAll, SimComm(), results, prompt);
  std::atomic<bool> release{false};
  // Ok confirms the question, which asks the worker to stop at its next step.
  prompt.QueueAnswer(platform::PromptAnswer::Ok);
  platform::testing::WhenModalShown([&](QWidget* shown) {
    EXPECT_FALSE(shown->close());  // the window stays until the worker has stopped
    // The second close neither asks again nor closes; the single message checked below proves it.
    EXPECT_FALSE(shown->close());  // asked once only
    release = true;
  });
  const int32_t result = window.Run([&](BatchProgress progress) {
    ProgressSteps steps(progress.sink, progress.control, 2);
    while (!release) QThread::msleep(5);
    // After the confirmation Step returns false, so the worker returns kResultUserCancel, and the
    // window posts that code.
    return steps.Step() ? 0 : kResultUserCancel;
  });
  EXPECT_EQ(result, kResultUserCancel);
  EXPECT_THAT(results.codes, ElementsAre(kResultUserCancel));
  EXPECT_EQ(prompt.MessageTexts().size(), 1u);
}

}  // namespace
}  // namespace vorlik::regdesk::testing
