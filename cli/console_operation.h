// A long register operation on the command line: its progress line on stderr (when that is a
// terminal), its result's status text, and Ctrl-C as the cancel.
#pragma once

#include <signal.h>

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "common/comm/lx_comm.h"
#include "plugins/regdesk/core/description/scaler_info.h"
#include "plugins/regdesk/core/operations/batch_operation.h"
#include "plugins/regdesk/core/session/register_page_session.h"

namespace vorlik::cli {

// The progress line "Read All Progress 42%", rewritten in place on a terminal, and the status
// text of every failed result on stderr after it.
class ConsoleOperation : public regdesk::ProgressSink, public regdesk::ResultSink {
 public:
  explicit ConsoleOperation(std::string_view title);

  void SetRange(int maximum) override { maximum_ = maximum; }
  void SetPosition(int position) override;
  void PostResult(int32_t code) override;

 private:
  std::string_view title_;
  bool showProgress_;
  bool lineOpen_ = false;
  int maximum_ = 0;
};

// While it lives, Ctrl-C confirms the cancel of `control` at once: a terminal has no quit
// question to ask.
class InterruptCancels {
 public:
  explicit InterruptCancels(regdesk::OperationControl& control);
  ~InterruptCancels();
  InterruptCancels(const InterruptCancels&) = delete;
  InterruptCancels& operator=(const InterruptCancels&) = delete;

 private:
  struct sigaction previous_ = {};
};

// The shell's status of a command that SIGINT ended, 128 + 2.
inline constexpr int kInterruptedExitStatus = 130;

// The exit status of a command: kInterruptedExitStatus when Ctrl-C cancelled it (after the
// cancel has kept what the command keeps), otherwise `exitCode`. A command that finished
// despite a late Ctrl-C keeps its own status.
int ExitStatusAfterInterrupt(int exitCode);

// Read All of the map `pages` is the session of, of the pages `selection` flags (by position),
// with its progress line and Ctrl-C; the text read so far stays in `text` on a failure.
int32_t ReadAllText(CLxComm& comm, regdesk::RegisterPageSession& pages,
                    std::span<const uint8_t> selection, std::string& text);

}  // namespace vorlik::cli
