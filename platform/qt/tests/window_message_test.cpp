/*
 * Exercises SendMessage, PostMessage and HandleWindowMessage against a small widget that hands
 * every event to a handler lambda, after the fixture makes sure an application exists. The cases
 * cover a direct send on the UI thread, a blocking send from a worker thread, a long run of posts
 * from a worker, and null windows, windows without a handler and foreign events.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QThread>
#include <atomic>
#include <thread>
#include <vector>

#include "platform/qt/tests/test_application.h"
#include "platform/qt/window_message.h"

namespace vorlik::platform {
namespace {

// Widget that answers window messages through the stored handler and passes any other event on to
// QWidget, the receiving pattern the messages are built for.
class Receiver : public QWidget {
 public:
  explicit Receiver(WindowMessageHandler handler) : handler_(std::move(handler)) {}

 protected:
  bool event(QEvent* event) override {
    // Short-circuit: QWidget::event only sees the events that HandleWindowMessage did not claim.
    return HandleWindowMessage(event, handler_) || QWidget::event(event);
  }

 private:
  WindowMessageHandler handler_;
};

class WindowMessage : public ::testing::Test {
 protected:
  void SetUp() override { testing::EnsureTestApplication(); }
};

TEST_F(WindowMessage, SendOnTheWindowsThreadIsHandledBeforeItReturns) {
  std::vector<UINT> seen;
  Receiver receiver([&](UINT message, WPARAM wParam, LPARAM lParam) {
    seen.push_back(message);
    // With wParam 4 and lParam 2 this returns 4*10+2 = 42, so the value SendMessage returns proves
    // the handler's result travelled back through the event.
    return static_cast<LRESULT>(wParam * 10) + lParam;
  });
  EXPECT_EQ(SendMessage(&receiver, kMsgShowResult, 4, 2), 42);
  EXPECT_EQ(seen, std::vector<UINT>{kMsgShowResult});
}

TEST_F(WindowMessage, SendFromAWorkerWaitsForTheUiThreadsResult) {
  QThread* uiThread = QThread::currentThread();
  std::atomic<bool> handled{false};
  QThread* handlerThread = nullptr;
  Receiver receiver([&](UINT, WPARAM wParam, LPARAM lParam) {
    handlerThread = QThread::currentThread();
    handled = true;
    return static_cast<LRESULT>(wParam) + lParam;
  });
  std::atomic<bool> finished{false};
  LRESULT result = 0;
  bool handledBeforeReturn = false;
  std::jthread worker([&] {
    result = SendMessage(&receiver, kMsgPageShown, 40, 2);
    // Read on the worker straight after SendMessage returns, so it shows that the blocking call
    // waited for the handler to run.
    handledBeforeReturn = handled;
    finished = true;
  });
  // The worker's send can only be served while this thread processes events; without this loop the
  // worker would never finish and join would wait forever.
  EXPECT_TRUE(testing::ProcessEventsUntil([&] { return finished.load(); }));
  worker.join();
  EXPECT_EQ(result, 42);
  EXPECT_TRUE(handledBeforeReturn);
  // The handler ran on the thread that owns the receiver, not on the worker that sent.
  EXPECT_EQ(handlerThread, uiThread);
}

TEST_F(WindowMessage, PostsFromAWorkerArriveInOrderOnTheUiThread) {
  constexpr WPARAM kCount = 200;
  QThread* uiThread = QThread::currentThread();
  std::vector<WPARAM> received;
  bool allOnUiThread = true;
  Receiver receiver([&](UINT message, WPARAM wParam, LPARAM) {
    if (message == kMsgDebugWindowPost) received.push_back(wParam);
    allOnUiThread = allOnUiThread && QThread::currentThread() == uiThread;
    return LRESULT{0};
  });
  int accepted = 0;
  // The temporary thread is joined before any event is processed, so all 200 posts are queued
  // while the UI thread is idle; each true from PostMessage adds one to accepted.
  std::jthread([&] {
    for (WPARAM i = 0; i < kCount; ++i)
      accepted += PostMessage(&receiver, kMsgDebugWindowPost, i, 0);
  }).join();
  EXPECT_EQ(accepted, static_cast<int>(kCount));
  EXPECT_TRUE(received.empty());  // posting did not wait for delivery
  // Only draining the queue delivers them; comparing with 0..199 then checks the order.
  EXPECT_TRUE(testing::ProcessEventsUntil([&] { return received.size() == kCount; }));
  std::vector<WPARAM> expected(kCount);
  for (WPARAM i = 0; i < kCount; ++i) expected[i] = i;
  EXPECT_EQ(received, expected);
  EXPECT_TRUE(allOnUiThread);
}

TEST_F(WindowMessage, NullOrDeafWindowsAndOtherEvents) {
  // A null window gets 0 from SendMessage and false from PostMessage.
  EXPECT_EQ(SendMessage(nullptr, kMsgShowResult, 1, 1), 0);
  EXPECT_FALSE(PostMessage(nullptr, kMsgShowResult, 1, 1));

  QWidget deaf;
  // A plain QWidget has no handler, so a send yields the event's initial 0 while a post is still
  // accepted and later delivered to a widget that ignores it.
  EXPECT_EQ(SendMessage(&deaf, kMsgShowResult, 1, 1), 0);
  EXPECT_TRUE(PostMessage(&deaf, kMsgShowResult, 1, 1));
  QCoreApplication::processEvents();

  int calls = 0;
  WindowMessageHandler count = [&](UINT, WPARAM, LPARAM) { return LRESULT(++calls); };
  QEvent other(QEvent::User);
  // Events of another type, and a null event, are not claimed and never reach the counting
  // handler.
  EXPECT_FALSE(HandleWindowMessage(&other, count));
  EXPECT_FALSE(HandleWindowMessage(nullptr, count));
  WindowMessageEvent message(kMsgTabsChanged, 0, 0);
  // A message built by hand is claimed, and its stored result is the handler's return value, 1 on
  // its first call.
  EXPECT_TRUE(HandleWindowMessage(&message, count));
  EXPECT_EQ(message.Result(), 1);
  EXPECT_EQ(calls, 1);
}

}  // namespace
}  // namespace vorlik::platform
