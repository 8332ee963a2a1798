// The long device operations of the register tool (range reads, Read All, compare, write
// difference, checks) share one frame: an operation code and its inputs, a result that starts as
// "not run", an optional produced text, a progress display, and the pause / cancel / done flags
// through which the window and the worker thread talk. This header holds that frame without any
// widget, so the progress window, the command line and the tests drive the same operations.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "common/comm/lx_comm.h"
#include "platform/core/user_prompt.h"

namespace vorlik::regdesk {

enum class OperationCode : int {
  kReadRange = 0,
  kReadAll = 1,
  kWriteDifference = 2,
  kCompare = 3,
  kDummyCheck = 4,
  kDefaultCheck = 5,
  kOsdRead = 6,
  kDdrCheck = 7,
  kUsbRead = 8,
  kReserveCheck = 9,
  kMdioRead = 10,
  kReadRange32 = 11,
  kReadAll32 = 12,
  kCompare32 = 13,
  kWriteDifference32 = 14,
};

// The result of an operation that has not run.
inline constexpr int32_t kResultNotRun = 0xFFFF;
// "User cancel!"
inline constexpr int32_t kResultUserCancel = 0x020C;

inline constexpr std::string_view kProgressCaption = "Progerss";
inline constexpr std::string_view kQuitQuestion = "Do you want to quit now ?";

// The window's title for an operation; the plain caption for those without a title of their own.
std::string_view OperationTitle(OperationCode code);

// "%d%c" of the percentage a position stands for.
std::string PercentageLabel(int position, int maximum);

// Where an operation shows how far it is: the progress window, a terminal line, or nothing.
class ProgressSink {
 public:
  virtual ~ProgressSink() = default;
  virtual void SetRange(int maximum) = 0;
  // The label follows the position: PercentageLabel(position, maximum).
  virtual void SetPosition(int position) = 0;
  // The stage an operation has reached ("Comparing...", "Sav..."), as the window's title; a sink
  // without a title ignores it.
  virtual void ShowTitle(std::string_view /*title*/) {}
};

// Receives every operation's result code (the host shows it in its status bar).
class ResultSink {
 public:
  virtual ~ResultSink() = default;
  virtual void PostResult(int32_t code) = 0;
};

// The three flags the window and the worker share.
class OperationControl {
 public:
  // Worker side, at each step: waits while the cancel question is on screen, then says whether
  // the user confirmed it.
  bool CancelRequested() const;
  // Window side, on a close request (close box or the end-of-work timer): true when the window
  // may close now. Otherwise asks the quit question once and sets the cancel flag on OK; a
  // request while the question is open or after a cancel is ignored.
  bool RequestClose(platform::UserPrompt& prompt);
  // A cancel that needs no question (Ctrl-C on the command line); it only stores a lock-free
  // flag, so a signal handler may call it.
  void Cancel() { cancel_ = true; }
  void MarkDone() { done_ = true; }
  bool IsPaused() const { return pause_; }
  bool IsCancelled() const { return cancel_; }

 private:
  std::atomic<bool> pause_{false};
  std::atomic<bool> cancel_{false};
  std::atomic<bool> done_{false};
  static_assert(std::atomic<bool>::is_always_lock_free);
};

// Counts an operation's steps on its progress sink and checks for a cancel at each.
class ProgressSteps {
 public:
  ProgressSteps(ProgressSink& sink, const OperationControl& control, int total);
  // Advances by one; false when the user cancelled.
  bool Step();
  // The normal end: the bar full, the label "100%".
  void Finish();
  int Position() const { return position_; }

 private:
  ProgressSink& sink_;
  const OperationControl& control_;
  int total_;
  int position_ = 0;
};

// One run of an operation on the worker: the communication library released around it for the
// comm types that need it (1, 5 and 7), the result kept in `result` and posted to the result sink.
// `body` returns the operation's result code.
int32_t RunOperation(CLxComm& comm, ResultSink& results, const std::function<int32_t()>& body,
                     int32_t& result);

}  // namespace vorlik::regdesk
