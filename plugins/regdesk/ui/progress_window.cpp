/*
 * Shows a modal progress dialog and runs one operation on a std::jthread of its own. Run stores
 * the body, schedules StartWorker and enters exec(). The worker runs the body inside RunOperation,
 * which sets result_, and then queues WorkerEnded, which closes the window after a short pause.
 * The ProgressSink calls come from the worker and are each queued to the window's thread, where
 * maximum_ and the widgets live. closeEvent leaves OperationControl to decide whether a close goes
 * through.
 */
#include "plugins/regdesk/ui/progress_window.h"

#include <QCloseEvent>
#include <QTimer>
#include <QVBoxLayout>
#include <chrono>

#include "platform/qt/unattended_dialogs.h"

namespace vorlik::regdesk {

namespace {

// The worker starts once the window is on screen, and the window stays a moment after the end so
// the full bar can be seen.
constexpr std::chrono::milliseconds kStartDelay{100};
constexpr std::chrono::milliseconds kCloseDelay{500};

// Copies by the view's size, since a string_view need not end in a null.
QString Text(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

ProgressWindow::ProgressWindow(QWidget* parent, OperationCode code, CLxComm& comm,
                               ResultSink& results, platform::UserPrompt& prompt)
    : QDialog(parent), comm_(comm), results_(results), prompt_(prompt) {
  setObjectName("1006");
  setWindowTitle(Text(OperationTitle(code)));
  setModal(true);
  bar_ = new QProgressBar(this);
  bar_->setObjectName("1009");
  bar_->setTextVisible(false);
  // A 0..0 range makes QProgressBar show a busy indicator until SetRange gives a real maximum.
  bar_->setRange(0, 0);
  percent_ = new QLabel("0%", this);
  percent_->setObjectName("1036");
  note_ = new QLabel(this);
  note_->setObjectName("1072");
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(bar_);
  layout->addWidget(percent_);
  layout->addWidget(note_);
  resize(470, 100);
  // Runs nobody watches cancel every modal dialog; this one waits for its worker, not for a user.
  setProperty(platform::kEndsByItselfProperty, true);
}

ProgressWindow::~ProgressWindow() {
  // Run() joins the worker; a window destroyed without running has none.
  if (worker_.joinable()) worker_.join();
}

int32_t ProgressWindow::Run(Body body) {
  body_ = std::move(body);
  // Queued before exec(), so the worker is started from the dialog's own event loop once the
  // window is up.
  QTimer::singleShot(kStartDelay, this, &ProgressWindow::StartWorker);
  exec();
  // exec() returns once closeEvent accepts; joining here makes the worker's write to result_
  // visible before it is returned.
  if (worker_.joinable()) worker_.join();
  return result_;
}

void ProgressWindow::StartWorker() {
  worker_ = std::jthread([this] {
    RunOperation(comm_, results_, [this] { return body_(BatchProgress{*this, control_}); },
                 result_);
    QMetaObject::invokeMethod(this, &ProgressWindow::WorkerEnded, Qt::QueuedConnection);
  });
}

void ProgressWindow::WorkerEnded() {
  // MarkDone comes before close(), so closeEvent's RequestClose runs with the control already
  // marked done.
  QTimer::singleShot(kCloseDelay, this, [this] {
    control_.MarkDone();
    close();
  });
}

void ProgressWindow::SetRange(int maximum) {
  QMetaObject::invokeMethod(
      this,
      [this, maximum] {
        maximum_ = maximum;
        bar_->setRange(0, maximum);
      },
      Qt::QueuedConnection);
}

void ProgressWindow::SetPosition(int position) {
  QMetaObject::invokeMethod(
      this,
      [this, position] {
        bar_->setValue(position);
        // maximum_ is only touched on this thread, and the queued calls of one worker arrive in
        // order, so the percentage uses the latest SetRange.
        percent_->setText(Text(PercentageLabel(position, maximum_)));
      },
      Qt::QueuedConnection);
}

void ProgressWindow::ShowTitle(std::string_view title) {
  // The text becomes a QString on the caller's thread and is captured by value, so the caller's
  // string need not outlive the queued call.
  QMetaObject::invokeMethod(
      this, [this, text = Text(title)] { setWindowTitle(text); }, Qt::QueuedConnection);
}

void ProgressWindow::ShowNote(const std::string& note) {
  QMetaObject::invokeMethod(
      this, [this, text = Text(note)] { note_->setText(text); }, Qt::QueuedConnection);
}

void ProgressWindow::closeEvent(QCloseEvent* event) {
  if (!control_.RequestClose(prompt_)) {
    event->ignore();
    return;
  }
  event->accept();
  done(QDialog::Accepted);
}

}  // namespace vorlik::regdesk
