#include "console_operation.h"

#include <unistd.h>

#include <atomic>
#include <iostream>

#include "device_session.h"

namespace vorlik::cli {

namespace {

std::atomic<regdesk::OperationControl*> interrupted{nullptr};
static_assert(std::atomic<regdesk::OperationControl*>::is_always_lock_free);

void CancelOnInterrupt(int) {
  if (auto* control = interrupted.load()) control->Cancel();
}

}  // namespace

ConsoleOperation::ConsoleOperation(std::string_view title)
    : title_(title), showProgress_(isatty(STDERR_FILENO) == 1) {}

void ConsoleOperation::SetPosition(int position) {
  if (!showProgress_) return;
  std::cerr << '\r' << title_ << ' ' << regdesk::PercentageLabel(position, maximum_) << std::flush;
  lineOpen_ = true;
}

void ConsoleOperation::PostResult(int32_t code) {
  if (lineOpen_) std::cerr << '\n';
  lineOpen_ = false;
  DeviceSession::Check(code);
}

InterruptCancels::InterruptCancels(regdesk::OperationControl& control) {
  interrupted = &control;
  struct sigaction action = {};
  action.sa_handler = CancelOnInterrupt;
  sigemptyset(&action.sa_mask);
  sigaction(SIGINT, &action, &previous_);
}

InterruptCancels::~InterruptCancels() {
  sigaction(SIGINT, &previous_, nullptr);
  interrupted = nullptr;
}

}  // namespace vorlik::cli
