/*
 * Holds the frame shared by the long operations. It gives each operation its window title and
 * percentage label, and the atomic flags through which the window's close request and the worker's
 * step loop meet. It also provides the step counter that drives a progress sink, and RunOperation,
 * which wraps an operation's body with device releases and posts its result.
 */
#include "plugins/regdesk/core/operations/batch_operation.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <thread>

#include "common/comm/comm_ids.h"

namespace vorlik::regdesk {

namespace {

constexpr std::chrono::milliseconds kPausePoll{5};

// Comm types whose device must be released before and after a long operation; 7 is no type the
// host lists today.
bool ReleasesDevice(int32_t commId) {
  return commId == comm::kCommAux || commId == comm::kCommGfxI2c || commId == 7;
}

}  // namespace

std::string_view OperationTitle(OperationCode code) {
  switch (code) {
    case OperationCode::kReadRange:
    case OperationCode::kOsdRead:
    case OperationCode::kUsbRead:
      return "Read Progress";
    case OperationCode::kReadAll: return "Read All Progress";
    case OperationCode::kWriteDifference: return "Write Difference Progress";
    case OperationCode::kCompare: return "Compare Progress";
    case OperationCode::kDdrCheck: return "DDR Check";
    default: return kProgressCaption;
  }
}

std::string PercentageLabel(int position, int maximum) {
  // The 64-bit product keeps position * 100 from overflowing. Example: 37 of 200 gives 3700 / 200
  // = 18, so "18%". A maximum of zero or less gives "0%".
  int percent = maximum > 0 ? static_cast<int>(int64_t{position} * 100 / maximum) : 0;
  char label[16];
  std::snprintf(label, sizeof label, "%d%c", percent, '%');
  return label;
}

bool OperationControl::CancelRequested() const {
  while (pause_) std::this_thread::sleep_for(kPausePoll);
  return cancel_;
}

bool OperationControl::RequestClose(platform::UserPrompt& prompt) {
  if (done_) return true;
  // exchange both tests and claims the pause flag, so a second request while the question is open
  // returns at once without asking again.
  if (cancel_ || pause_.exchange(true)) return false;
  bool quit = prompt.Message(kQuitQuestion, platform::PromptButtons::OkCancel,
                             platform::PromptIcon::Question) == platform::PromptAnswer::Ok;
  // The cancel flag is set before the pause flag is cleared, so a worker leaving its wait in
  // CancelRequested already sees the cancel.
  if (quit) cancel_ = true;
  pause_ = false;
  // Even after the user answers OK this returns false; only the done flag makes a request return
  // true.
  return false;
}

ProgressSteps::ProgressSteps(ProgressSink& sink, const OperationControl& control, int total)
    : sink_(sink), control_(control), total_(total) {
  sink_.SetRange(total_);
}

bool ProgressSteps::Step() {
  // The cancel is checked before advancing, so a cancelled step leaves the bar where it was.
  if (control_.CancelRequested()) return false;
  // A range read goes on to the end of its first page, past the bar's range: the bar stays full.
  sink_.SetPosition(std::min(++position_, total_));
  return true;
}

void ProgressSteps::Finish() {
  position_ = total_;
  sink_.SetPosition(total_);
}

int32_t RunOperation(CLxComm& comm, ResultSink& results, const std::function<int32_t()>& body,
                     int32_t& result) {
  // The comm type is read once, so the release after the body matches the one before it.
  bool release = ReleasesDevice(comm.GetCommID());
  if (release) comm.ReleaseDev();
  result = body();
  results.PostResult(result);
  if (release) comm.ReleaseDev();
  return result;
}

}  // namespace vorlik::regdesk
