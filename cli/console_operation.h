// How a long register operation shows itself on a terminal: a progress line on stderr rewritten in
// place, the result's status text after it, and Ctrl-C as the confirmed cancel.
#pragma once

#include <signal.h>

#include <string>
#include <string_view>

#include "batch_operation.h"

namespace vorlik::cli {

// The progress line "Read All Progress 42%", rewritten in place on a terminal, and the result's
// status text on stderr after it.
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

// While it lives, Ctrl-C confirms the cancel of `control` at once: a terminal has no quit question
// to ask.
class InterruptCancels {
 public:
  explicit InterruptCancels(regdesk::OperationControl& control);
  ~InterruptCancels();
  InterruptCancels(const InterruptCancels&) = delete;
  InterruptCancels& operator=(const InterruptCancels&) = delete;

 private:
  struct sigaction previous_ = {};
};

}  // namespace vorlik::cli
