/*
 * Tests the batch operation helpers. They cover titles per operation code, percentage labels, and
 * how OperationControl handles closing and cancelling, including while the quit question is open
 * on another thread. They also check what ProgressSteps reports and when RunOperation releases the
 * device around the work, depending on the comm id.
 */
#include "plugins/regdesk/core/operations/batch_operation.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace vorlik::regdesk {
namespace {

using ::testing::ElementsAre;

// Records every progress and result call as a string, so tests can check both their order and
// their values.
class RecordingSink : public ProgressSink, public ResultSink {
 public:
  void SetRange(int maximum) override { events.push_back("range " + std::to_string(maximum)); }
  void SetPosition(int position) override { events.push_back(std::to_string(position)); }
  void PostResult(int32_t code) override { events.push_back("result " + std::to_string(code)); }
  std::vector<std::string> events;
};

TEST(BatchOperation, TitlesFollowTheOperationCode) {
  // Several codes share a title, and kDummyCheck and kReadAll32 expect the same spelling.
  struct Case {
    OperationCode code;
    std::string_view title;
  };
  const Case cases[] = {
      {OperationCode::kReadRange, "Read Progress"},
      {OperationCode::kReadAll, "Read All Progress"},
      {OperationCode::kWriteDifference, "Write Difference Progress"},
      {OperationCode::kCompare, "Compare Progress"},
      {OperationCode::kDummyCheck, "Progerss"},
      {OperationCode::kOsdRead, "Read Progress"},
      {OperationCode::kDdrCheck, "DDR Check"},
      {OperationCode::kUsbRead, "Read Progress"},
      {OperationCode::kReadAll32, "Progerss"},
  };
  // The streamed code number labels any failing case.
  for (const auto& c : cases) EXPECT_EQ(OperationTitle(c.code), c.title) << int(c.code);
}

// Labels round down (1 of 3 gives 33%). A zero total gives 0% instead of dividing by zero, and
// large counts such as 70000 still reach 100%.
TEST(BatchOperation, PercentageLabel) {
  EXPECT_EQ(PercentageLabel(0, 10), "0%");
  EXPECT_EQ(PercentageLabel(1, 3), "33%");
  EXPECT_EQ(PercentageLabel(10, 10), "100%");
  EXPECT_EQ(PercentageLabel(0, 0), "0%");
  EXPECT_EQ(PercentageLabel(70000, 70000), "100%");
}

TEST(OperationControl, CloseWhenDoneAsksNothing) {
  OperationControl control;
  platform::ScriptedPrompt prompt;
  control.MarkDone();
  // Once the operation is done, closing is allowed without a question.
  EXPECT_TRUE(control.RequestClose(prompt));
  EXPECT_TRUE(prompt.Messages().empty());
}

TEST(OperationControl, CancelAnsweredLetsTheOperationRunOn) {
  OperationControl control;
  platform::ScriptedPrompt prompt;
  prompt.QueueAnswer(platform::PromptAnswer::Cancel);
  // Answering Cancel refuses the close and leaves the control neither cancelled nor paused.
  EXPECT_FALSE(control.RequestClose(prompt));
  EXPECT_FALSE(control.IsCancelled());
  EXPECT_FALSE(control.IsPaused());
  ASSERT_EQ(prompt.Messages().size(), 1u);
  EXPECT_EQ(prompt.Messages()[0].text, "Do you want to quit now ?");
  EXPECT_EQ(prompt.Messages()[0].buttons, platform::PromptButtons::OkCancel);
}

// Answers the quit question after trying to close the window again while the question is open.
class ImpatientPrompt : public platform::ScriptedPrompt {
 public:
  // Message checks whether the control is paused, then tries a second close from inside the open
  // question, records the message and answers Ok.
  explicit ImpatientPrompt(OperationControl& control) : control_(control) {}
  platform::PromptAnswer Message(std::string_view text, platform::PromptButtons buttons,
                                 platform::PromptIcon icon) override {
    pausedWhileAsking = control_.IsPaused();
    secondCloseAllowed = control_.RequestClose(*this);
    ScriptedPrompt::Message(text, buttons, icon);
    return platform::PromptAnswer::Ok;
  }
  bool pausedWhileAsking = false;
  bool secondCloseAllowed = true;

 private:
  OperationControl& control_;
};

// A confirmed quit pauses the worker while the question is open and refuses the nested close
// without asking again. It ends cancelled and unpaused, with a single message shown.
TEST(OperationControl, ConfirmedQuitCancelsOnceAndASecondCloseIsIgnored) {
  OperationControl control;
  ImpatientPrompt prompt(control);
  EXPECT_FALSE(control.RequestClose(prompt));
  EXPECT_TRUE(prompt.pausedWhileAsking);
  EXPECT_FALSE(prompt.secondCloseAllowed);
  EXPECT_EQ(prompt.Messages().size(), 1u);
  EXPECT_TRUE(control.IsCancelled());
  EXPECT_FALSE(control.IsPaused());

  // Already cancelled: a further close request asks nothing.
  EXPECT_FALSE(control.RequestClose(prompt));
  EXPECT_EQ(prompt.Messages().size(), 1u);
}

// Holds the quit question open until the test lets it answer.
class HeldPrompt : public platform::ScriptedPrompt {
 public:
  platform::PromptAnswer Message(std::string_view, platform::PromptButtons,
                                 platform::PromptIcon) override {
    // Spins until released, keeping the question open. The atomics let the test thread see asking
    // and set release safely across threads.
    asking = true;
    while (!release) std::this_thread::yield();
    return answer;
  }
  std::atomic<bool> asking{false}, release{false};
  platform::PromptAnswer answer = platform::PromptAnswer::Ok;
};

TEST(OperationControl, TheWorkerWaitsWhileTheQuestionIsOpen) {
  OperationControl control;
  HeldPrompt prompt;
  // The window thread opens the question, and the test waits until it is showing.
  std::thread window([&] { control.RequestClose(prompt); });
  while (!prompt.asking) std::this_thread::yield();

  std::atomic<bool> workerDone{false};
  bool cancelled = false;
  std::thread worker([&] {
    cancelled = control.CancelRequested();
    workerDone = true;
  });
  // The worker cannot get past the step while the question is open.
  for (int i = 0; i < 20; ++i) {
    // Checks twenty times about a millisecond apart that the worker is still held inside
    // CancelRequested.
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_FALSE(workerDone);
  }
  // The held answer is Ok, so once the question is released the worker sees a cancel.
  prompt.release = true;
  window.join();
  worker.join();
  EXPECT_TRUE(cancelled);
}

TEST(ProgressSteps, CountsStepsAndStopsAtACancel) {
  RecordingSink sink;
  OperationControl control;
  platform::ScriptedPrompt prompt;
  // The range is posted on construction, and each successful Step posts its new position. A
  // cancelled Step posts nothing and does not advance. Finish then posts the total, which gives
  // the trailing "4".
  ProgressSteps steps(sink, control, 4);
  EXPECT_TRUE(steps.Step());
  EXPECT_TRUE(steps.Step());
  prompt.QueueAnswer(platform::PromptAnswer::Ok);
  control.RequestClose(prompt);
  EXPECT_FALSE(steps.Step());
  EXPECT_EQ(steps.Position(), 2);
  steps.Finish();
  EXPECT_THAT(sink.events, ElementsAre("range 4", "1", "2", "4"));
}

TEST(OperationControl, CancelWithoutTheQuestionStopsTheNextStepAndLeavesNothingToAsk) {
  RecordingSink sink;
  OperationControl control;
  platform::ScriptedPrompt prompt;
  ProgressSteps steps(sink, control, 3);
  EXPECT_TRUE(steps.Step());
  // Cancel skips the question and the pause. The next Step fails, and RequestClose then returns
  // false without asking anything.
  control.Cancel();
  EXPECT_TRUE(control.IsCancelled());
  EXPECT_FALSE(control.IsPaused());
  EXPECT_FALSE(steps.Step());
  EXPECT_FALSE(control.RequestClose(prompt));
  EXPECT_TRUE(prompt.Messages().empty());
  EXPECT_THAT(sink.events, ElementsAre("range 3", "1"));
}

// Static state lets the captureless lambdas below reach the comm id and the call log.
struct Device {
  static inline int32_t commId = 1;
  static inline std::vector<std::string> log;
};

TEST(RunOperation, ReleasesTheDeviceAroundTheWorkForSomeCommTypes) {
  CLxComm comm;
  comm.fn.GetCommID = [] { return Device::commId; };
  comm.fn.ReleaseDev = [] { return Device::log.push_back("ReleaseDev"), 0; };
  struct Case {
    int32_t commId;
    bool releases;
  };
  // Comm ids 1, 5 and 7 expect a release before and after the work; 3, 14 and 4 expect none.
  const Case cases[] = {{1, true}, {5, true}, {7, true}, {3, false}, {14, false}, {4, false}};
  for (const auto& c : cases) {
    Device::commId = c.commId;
    Device::log.clear();
    RecordingSink sink;
    int32_t result = kResultNotRun;
    // The work logs its call and returns 0x20B through the comma operator. It is expected both as
    // the returned value and as the one posted result, 523 in decimal.
    int32_t returned = RunOperation(comm, sink, [] { return Device::log.push_back("work"), 0x20B; },
                                    result);
    EXPECT_EQ(result, 0x20B);
    EXPECT_EQ(returned, 0x20B);
    EXPECT_THAT(sink.events, ElementsAre("result 523"));
    if (c.releases) {
      EXPECT_THAT(Device::log, ElementsAre("ReleaseDev", "work", "ReleaseDev")) << c.commId;
    } else {
      EXPECT_THAT(Device::log, ElementsAre("work")) << c.commId;
    }
  }
}

}  // namespace
}  // namespace vorlik::regdesk
