/*
 * Implements the console side of long register operations: a progress line on stderr, a SIGINT
 * handler that cancels the operation now running, and Read All wired to both. A process-wide
 * atomic pointer holds the OperationControl of the InterruptCancels now alive, so the handler can
 * reach it. The interruptSeen flag stays set for the rest of the run, and ExitStatusAfterInterrupt
 * reads it.
 */
#include "cli/console_operation.h"

#include <unistd.h>

#include <atomic>
#include <iostream>
#include <vector>

#include "cli/device_session.h"
#include "plugins/regdesk/core/operations/batch_reads.h"

namespace vorlik::cli {

namespace {

// Atomic and lock-free so the signal handler can load it. It is null while no operation can be
// cancelled.
std::atomic<regdesk::OperationControl*> interrupted{nullptr};
static_assert(std::atomic<regdesk::OperationControl*>::is_always_lock_free);
std::atomic<bool> interruptSeen{false};
static_assert(std::atomic<bool>::is_always_lock_free);

// Runs as the SIGINT handler, so it only stores an atomic flag and calls Cancel on whatever
// control is registered at that moment.
void CancelOnInterrupt(int) {
  interruptSeen = true;
  if (auto* control = interrupted.load()) control->Cancel();
}

}  // namespace

ConsoleOperation::ConsoleOperation(std::string_view title)
    : title_(title), showProgress_(isatty(STDERR_FILENO) == 1) {}

void ConsoleOperation::SetPosition(int position) {
  if (!showProgress_) return;
  // The leading carriage return moves the cursor back, so each new percentage overwrites the same
  // line.
  std::cerr << '\r' << title_ << ' ' << regdesk::PercentageLabel(position, maximum_) << std::flush;
  lineOpen_ = true;
}

void ConsoleOperation::PostResult(int32_t code) {
  // Ends the open progress line first, so the status text that Check prints starts on a line of
  // its own.
  if (lineOpen_) std::cerr << '\n';
  lineOpen_ = false;
  DeviceSession::Check(code);
}

InterruptCancels::InterruptCancels(regdesk::OperationControl& control) {
  interrupted = &control;
  struct sigaction action = {};
  action.sa_handler = CancelOnInterrupt;
  sigemptyset(&action.sa_mask);
  // The handler in place before is saved in previous_, and the destructor puts it back. sa_flags
  // stays zero.
  sigaction(SIGINT, &action, &previous_);
}

InterruptCancels::~InterruptCancels() {
  sigaction(SIGINT, &previous_, nullptr);
  interrupted = nullptr;
}

int ExitStatusAfterInterrupt(int exitCode) {
  // For example, exit code 1 after a Ctrl-C becomes 130, while 0 stays 0.
  return interruptSeen && exitCode != 0 ? kInterruptedExitStatus : exitCode;
}

int32_t ReadAllText(CLxComm& comm, regdesk::RegisterPageSession& pages,
                    std::span<const uint8_t> selection, std::string& text) {
  // All flags are cleared, then only the positions whose selection byte is nonzero are set. For
  // example, selection {1,0,1} reads pages 0 and 2.
  pages.SetPageFlags(0, pages.PageFlagCount(), false);
  for (size_t position = 0; position < selection.size(); ++position)
    if (selection[position] != 0) pages.SetPageFlag(position, true);
  const std::vector<uint8_t> flags = pages.StartReadAll();
  ConsoleOperation console(regdesk::OperationTitle(pages.ReadAllOperation()));
  regdesk::OperationControl control;
  // Made after control and before the run, so Ctrl-C cancels throughout RunReadAll. The old
  // handler returns when the function ends.
  InterruptCancels interrupts(control);
  const regdesk::BatchProgress progress{console, control};
  int32_t result = regdesk::kResultNotRun;
  return regdesk::RunOperation(
      comm, console, [&] { return pages.RunReadAll(comm, flags, progress, text); }, result);
}

}  // namespace vorlik::cli
