/*
 * Builds the debug window and moves transfers from the library's record into the model. A timer
 * runs only while the window is shown and calls TakeTraffic. That call rebinds the source to the
 * current communication object's module, reads the record in batches after the follower's last
 * sequence, and hands every entry to Add at once. Host messages read the record before adding
 * their notice, so each notice lands after the transfers that came before it. The filter widgets
 * rebuild a LogFilter, Save writes the listed text, and closing tells the main window.
 */
#include "plugins/debugmessage/ui/debug_message_window.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QScrollBar>
#include <QVBoxLayout>
#include <chrono>

#include "common/comm/lx_comm.h"
#include "platform/core/atomic_file.h"

namespace vorlik::debugmessage {

namespace {

// Wall-clock microseconds since the epoch, used as the time of each notice.
int64_t NowMicroseconds() {
  using namespace std::chrono;
  return duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
}

}  // namespace

DebugMessageWindow::DebugMessageWindow(QWidget* mainWindow, std::function<CLxComm*()> comm,
                                       platform::UserPrompt& prompt, size_t capacity)
    : QWidget(mainWindow, Qt::Window),
      mainWindow_(mainWindow),
      comm_(std::move(comm)),
      prompt_(prompt),
      model_(capacity) {
  // The object names set here are the names the widget tests look widgets up by.
  setObjectName("DebugMessageWindow");
  setWindowTitle("Debug Message");

  pause_ = new QPushButton("Pause");
  pause_->setObjectName("Pause");
  pause_->setCheckable(true);
  auto* clear = new QPushButton("Clear");
  clear->setObjectName("Clear");
  auto* save = new QPushButton("Save");
  save->setObjectName("Save");
  slaveFilter_ = new QLineEdit;
  slaveFilter_->setObjectName("SlaveFilter");
  slaveFilter_->setPlaceholderText("all");
  slaveFilter_->setMaximumWidth(60);
  slaveFilter_->setToolTip("Slave address as listed, in hexadecimal (6A); empty for all");
  resultFilter_ = new QComboBox;
  resultFilter_->setObjectName("ResultFilter");
  // ApplyFilter casts the item index to ResultFilter, so this order decides what each choice
  // filters.
  resultFilter_->addItems({"All results", "OK", "Failed"});

  auto* controls = new QHBoxLayout;
  controls->addWidget(pause_);
  controls->addWidget(clear);
  controls->addWidget(save);
  controls->addSpacing(12);
  controls->addWidget(new QLabel("Slave:"));
  controls->addWidget(slaveFilter_);
  controls->addWidget(resultFilter_);
  controls->addStretch();

  list_ = new QListView;
  list_->setObjectName("DebugLog");
  list_->setModel(&model_);
  // Every row is one line: the view need not measure each of tens of thousands.
  list_->setUniformItemSizes(true);
  list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  list_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  // The TypeWriter hint asks for a fixed-pitch fallback, so formatted lines keep their columns
  // aligned.
  QFont fixed("Monospace");
  fixed.setStyleHint(QFont::TypeWriter);
  list_->setFont(fixed);

  counts_ = new QLabel;
  counts_->setObjectName("LogCounts");

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(controls);
  layout->addWidget(list_);
  layout->addWidget(counts_);
  resize(620, 480);
  ShowCounts();

  connect(pause_, &QPushButton::toggled, this, [this](bool paused) { SetPaused(paused); });
  connect(clear, &QPushButton::clicked, this, [this] {
    model_.Clear();
    ShowCounts();
  });
  connect(save, &QPushButton::clicked, this, [this] { Save(); });
  connect(slaveFilter_, &QLineEdit::textChanged, this, [this] { ApplyFilter(); });
  connect(resultFilter_, &QComboBox::currentIndexChanged, this, [this] { ApplyFilter(); });
  // The timer is started only in showEvent, so a window that was never shown never reads.
  connect(&timer_, &QTimer::timeout, this, [this] { TakeTraffic(); });
}

void DebugMessageWindow::TakeTraffic() {
  if (paused_) return;
  // The lambda may be empty or return null. The source is then unbound and Read gives 0. Binding
  // on every tick picks up a communication object that arrives later.
  CLxComm* comm = comm_ ? comm_() : nullptr;
  source_.Bind(comm ? comm->module : nullptr);
  std::vector<LogEntry> entries;
  // The ring holds at most a few batches: this ends after those.
  for (;;) {
    // Each Take moves LastSequence forward. A full batch of 4,096 may mean more is waiting, so the
    // loop reads again. A short or empty batch ends it.
    const size_t count = source_.Read(follower_.LastSequence(), batch_);
    std::vector<LogEntry> taken = follower_.Take(std::span(batch_.data(), count));
    entries.insert(entries.end(), std::make_move_iterator(taken.begin()),
                   std::make_move_iterator(taken.end()));
    if (count < batch_.size()) break;
  }
  // Entries from all batches are gathered into one Add, so the model announces one removal and one
  // insertion per tick.
  Add(entries);
}

void DebugMessageWindow::AddNotice(const char* text) {
  // Notices that arrive while paused are dropped, not queued.
  if (paused_) return;
  Add({LogEntry::Notice(NowMicroseconds(), text)});
}

void DebugMessageWindow::Add(const std::vector<LogEntry>& entries) {
  if (entries.empty()) return;
  // The list follows the newest line unless the user scrolled up to read.
  const QScrollBar* bar = list_->verticalScrollBar();
  // Whether the view is at the bottom is checked before adding, because adding rows raises the
  // scroll maximum.
  const bool following = bar->value() == bar->maximum();
  model_.Add(entries);
  if (following) list_->scrollToBottom();
  ShowCounts();
}

void DebugMessageWindow::SetPaused(bool paused) {
  paused_ = paused;
  pause_->setText(paused ? "Resume" : "Pause");
  // Resuming reads at once. The record still holds up to its ring of transfers made during the
  // pause, and anything older is reported as missing.
  if (!paused) TakeTraffic();
}

void DebugMessageWindow::ApplyFilter() {
  LogFilter filter = model_.Log().Filter();
  // ParseSlaveFilter writes into filter.slave and reports whether the text parsed. Text that does
  // not parse is shown in red.
  const bool valid = ParseSlaveFilter(slaveFilter_->text().toStdString(), filter.slave);
  slaveFilter_->setStyleSheet(valid ? QString() : "color: red");
  filter.result = static_cast<ResultFilter>(resultFilter_->currentIndex());
  model_.SetFilter(filter);
  // Setting the filter resets the model, so the view jumps back to the newest line.
  list_->scrollToBottom();
  ShowCounts();
}

void DebugMessageWindow::Save() {
  std::optional<platform::FileChoice> choice =
      prompt_.AskSaveFile({"Text file|*.txt|All files|*.*||", "", 0});
  if (!choice) return;
  std::string error;
  // Only ListedText is written, which is the rows the current filter shows. A failed write is
  // shown as an error message, while a cancelled dialog returns silently.
  if (!platform::ReplaceFileContents(choice->path, model_.Log().ListedText(), &error))
    prompt_.Message("Cannot save the debug log: " + error, platform::PromptButtons::Ok,
                    platform::PromptIcon::Error);
}

void DebugMessageWindow::ShowCounts() {
  const DebugLog& log = model_.Log();
  // For example, the label reads "120 lines listed, 300 kept, 40 oldest dropped for room
  // (paused)".
  QString text = QString("%1 lines listed, %2 kept").arg(log.Rows()).arg(log.Size());
  if (log.Dropped() > 0) text += QString(", %1 oldest dropped for room").arg(log.Dropped());
  if (paused_) text += " (paused)";
  counts_->setText(text);
}

bool DebugMessageWindow::event(QEvent* event) {
  // Host window messages go to OnMessage, and every other event goes to Qt.
  if (platform::HandleWindowMessage(
          event, [this](platform::UINT message, platform::WPARAM, platform::LPARAM) {
            return OnMessage(message);
          }))
    return true;
  return QWidget::event(event);
}

platform::LRESULT DebugMessageWindow::OnMessage(platform::UINT message) {
  // What went on the bus before the notice is listed before it.
  switch (message) {
    case platform::kMsgDebugWindowRefresh:
      TakeTraffic();
      AddNotice("Controller command follows (1244)");
      break;
    case platform::kMsgDebugWindowPost:
      TakeTraffic();
      AddNotice("Notice from a tool page (1245)");
      break;
    case platform::kMsgDebugWindowShown:
      TakeTraffic();
      AddNotice("Shown (1248)");
      break;
    default:
      break;
  }
  return 0;
}

void DebugMessageWindow::showEvent(QShowEvent* event) {
  // Every show restarts the timer at kRefreshMs.
  timer_.start(kRefreshMs);
  QWidget::showEvent(event);
}

void DebugMessageWindow::hideEvent(QHideEvent* event) {
  // Hidden, the window costs nothing; the record keeps the last transfers meanwhile.
  timer_.stop();
  QWidget::hideEvent(event);
}

void DebugMessageWindow::closeEvent(QCloseEvent* event) {
  // Accepting lets the window be hidden, so hideEvent stops the timer. mainWindow_ is a QPointer
  // and is null once the main window is gone, in which case nothing is sent.
  event->accept();
  if (mainWindow_)
    platform::SendMessage(mainWindow_, platform::kMsgDebugWindowHidden, 0, 0);
}

}  // namespace vorlik::debugmessage
