// The progress window of the register tool's long operations (dialog 1006): modal, a progress
// bar, a percentage label and a note line. It starts the operation on a worker thread of its own
// shortly after it opens and closes itself shortly after the worker ends; its close box asks
// "Do you want to quit now ?" and a confirmed answer cancels the operation at its next step. Enter
// and Escape do nothing. The worker reaches the widgets only through calls queued to the window's
// thread.
#pragma once

#include <QDialog>
#include <QLabel>
#include <QProgressBar>
#include <functional>
#include <string>
#include <thread>

#include "common/comm/lx_comm.h"
#include "platform/core/user_prompt.h"
#include "plugins/regdesk/core/operations/batch_reads.h"

namespace vorlik::regdesk {

class ProgressWindow : public QDialog, public ProgressSink {
 public:
  // What runs on the worker; it returns the operation's result code.
  using Body = std::function<int32_t(BatchProgress progress)>;

  ProgressWindow(QWidget* parent, OperationCode code, CLxComm& comm, ResultSink& results,
                 platform::UserPrompt& prompt);
  ~ProgressWindow() override;

  // Shows the window modally, runs `body` on the worker inside RunOperation (the result posted
  // to `results`) and returns the result once the window has closed.
  int32_t Run(Body body);

  // Worker side; any thread.
  void SetRange(int maximum) override;
  void SetPosition(int position) override;
  void ShowTitle(std::string_view title) override;
  void ShowNote(const std::string& note);

 protected:
  void closeEvent(QCloseEvent* event) override;
  // Enter and Escape never close the window; only the close box asks.
  void accept() override {}
  void reject() override {}

 private:
  void StartWorker();
  void WorkerEnded();

  CLxComm& comm_;
  ResultSink& results_;
  platform::UserPrompt& prompt_;
  Body body_;
  OperationControl control_;
  int32_t result_ = kResultNotRun;
  int maximum_ = 0;  // UI thread
  QProgressBar* bar_;
  QLabel* percent_;
  QLabel* note_;
  std::jthread worker_;
};

}  // namespace vorlik::regdesk
