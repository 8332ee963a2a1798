/*
 * A dialog that gathers watch items into a WatchSession and runs a WatchPoller over a WatchReader
 * to sample them at the spin box's interval. Every 100 ms, a timer copies the session's statistics
 * into the list and redraws the plot. Watch loads the catalog on first use, adds an item, and
 * starts sampling if no poller exists. Start always calls Stop first, so the poller, reader and
 * timer are replaced as a set. A controller change discards the catalog and all samples, while
 * closing the window stops sampling but keeps the samples.
 */
#include "plugins/regdesk/ui/watch_window.h"

#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QVBoxLayout>
#include <cstdio>

#include "common/results/result_messages.h"
#include "platform/core/atomic_file.h"
#include "platform/qt/control_id.h"
#include "plugins/regdesk/core/watch/watch_csv.h"

namespace vorlik::regdesk {

namespace {

using platform::MakeControl;

enum Column { kItemColumn, kCurrentColumn, kMinColumn, kMaxColumn, kChangesColumn, kFailedColumn };
constexpr int kDefaultIntervalMs = 100;
constexpr int kRefreshMs = 100;

// A missing value shows as "-", and any other value as upper-case hex, so 11 becomes "0xB".
QString Hex(const std::optional<uint64_t>& value) {
  return value ? "0x" + QString::number(*value, 16).toUpper() : QString("-");
}

}  // namespace

WatchWindow::WatchWindow(QWidget* tool, RegisterSession& session, std::function<CLxComm*()> comm,
                         platform::UserPrompt& prompt)
    : QDialog(tool, Qt::Window),
      session_(session),
      comm_(std::move(comm)),
      prompt_(prompt),
      watch_(std::make_unique<WatchSession>()) {
  setObjectName("watchWindow");
  setWindowTitle("Watch");
  BuildControls();
  // The plot keeps this raw pointer, so it is detached wherever `watch_` is replaced (see
  // SessionChanged).
  plot_->SetSession(watch_.get());
  refresh_.setInterval(kRefreshMs);
  connect(&refresh_, &QTimer::timeout, this, &WatchWindow::Refresh);
  session_.AddListener(this);
}

WatchWindow::~WatchWindow() {
  session_.RemoveListener(this);
  // Stopping here ends the worker and the timer while every member they use still exists.
  Stop();
}

void WatchWindow::BuildControls() {
  note_ = new QLabel(kWatchFirmwareNote, this);
  note_->setObjectName("watchNote");
  note_->setWordWrap(true);
  interval_ = MakeControl<QSpinBox>(this, 1403);
  // The interval is bounded by the core's watch limits and starts at 100 ms.
  interval_->setRange(static_cast<int>(kMinWatchIntervalMs), static_cast<int>(kMaxWatchIntervalMs));
  interval_->setValue(kDefaultIntervalMs);
  interval_->setSuffix(" ms");
  pause_ = MakeControl<QPushButton>(this, 1404, "Pause");
  clear_ = MakeControl<QPushButton>(this, 1405, "Clear");
  saveCsv_ = MakeControl<QPushButton>(this, 1406, "Save CSV");
  copyPicture_ = MakeControl<QPushButton>(this, 1407, "Copy picture");
  savePng_ = MakeControl<QPushButton>(this, 1408, "Save PNG");
  resetZoom_ = MakeControl<QPushButton>(this, 1409, "Reset zoom");
  rate_ = new QLabel(this);
  rate_->setObjectName("watchRate");
  list_ = new QTreeWidget(this);
  list_->setObjectName("watchItems");
  list_->setRootIsDecorated(false);
  list_->setHeaderLabels({"Item", "Current", "Min", "Max", "Changes", "Failed reads"});
  list_->header()->setSectionResizeMode(kItemColumn, QHeaderView::ResizeToContents);
  list_->setMaximumHeight(130);
  plot_ = new WatchPlotView(this);

  auto* controls = new QHBoxLayout;
  controls->addWidget(new QLabel("Interval:", this));
  controls->addWidget(interval_);
  for (QWidget* widget : std::initializer_list<QWidget*>{pause_, clear_, saveCsv_, copyPicture_,
                                                         savePng_, resetZoom_})
    controls->addWidget(widget);
  controls->addWidget(rate_, 1);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(note_);
  layout->addLayout(controls);
  layout->addWidget(list_);
  layout->addWidget(plot_, 1);
  resize(860, 560);

  connect(interval_, &QSpinBox::editingFinished, this, [this] {
    // Only a running poller with a different interval is restarted, so editing the box while
    // stopped does not start sampling.
    if (poller_ && poller_->Interval().count() != interval_->value()) Start();
  });
  connect(pause_, &QPushButton::clicked, this, [this] {
    // Pausing only sets a flag on the session, and the poller thread keeps running.
    watch_->SetPaused(!watch_->Paused());
    pause_->setText(watch_->Paused() ? "Resume" : "Pause");
  });
  connect(clear_, &QPushButton::clicked, this, [this] {
    watch_->Clear();
    // The cleared figures show at once instead of at the next timer tick.
    Refresh();
  });
  connect(saveCsv_, &QPushButton::clicked, this, &WatchWindow::SaveCsv);
  connect(copyPicture_, &QPushButton::clicked, this,
          [this] { QGuiApplication::clipboard()->setPixmap(plot_->grab()); });
  connect(savePng_, &QPushButton::clicked, this, &WatchWindow::SavePicture);
  connect(resetZoom_, &QPushButton::clicked, plot_, &WatchPlotView::ResetZoom);
}

void WatchWindow::Watch(const FieldRegisterKey& key, std::string_view field) {
  // The catalog is loaded once per controller, and SessionChanged drops it.
  if (!catalog_) {
    std::string problem;
    catalog_ = WatchCatalog::Load(session_.DatabaseFolder(), session_.Has32BitMap(), problem);
    // Without the databases a register is still watched whole, under its key.
    if (!problem.empty()) std::fprintf(stderr, "vorlik: %s\n", problem.c_str());
  }
  const WatchLookup found = catalog_->ByKey(key, field);
  // An unknown key or field is explained in a warning, and nothing is added or shown.
  if (!found.item) {
    prompt_.Message(found.problem, platform::PromptButtons::Ok, platform::PromptIcon::Warning);
    return;
  }
  watch_->AddItem(*found.item);
  show();
  raise();
  // A poller that is already running is kept, and only a window without one starts one.
  if (!poller_) Start();
  Refresh();
}

void WatchWindow::Start() {
  Stop();
  CLxComm* comm = comm_();
  // With no connection, nothing samples and the rate label reads "Stopped".
  if (!comm) return;
  // The copy is taken before the reader is made, because the reader is given a reference to it.
  description_ = session_.Description();
  reader_ = std::make_unique<WatchReader>(*description_, *comm);
  poller_ = std::make_unique<WatchPoller>(*watch_, *reader_,
                                          std::chrono::milliseconds(interval_->value()));
  // The first sample now, so the window shows the values as it opens.
  poller_->PollOnce();
  poller_->Start();
  refresh_.start();
}

void WatchWindow::Stop() {
  refresh_.stop();
  poller_.reset();  // joins the worker
  // The reader goes only after the poller, which reads through it until the poller is joined.
  reader_.reset();
}

void WatchWindow::Refresh() {
  const auto items = watch_->Items();
  const std::vector<WatchStats> stats = watch_->Stats();
  // Rows are only appended, one per new item in item order, so row i shows item i.
  while (list_->topLevelItemCount() < static_cast<int>(items->size()))
    new QTreeWidgetItem(list_, {QString::fromStdString(
                                   (*items)[static_cast<size_t>(list_->topLevelItemCount())].Label())});
  // Both counts bound the loop, because items and statistics come from two separate calls.
  for (size_t i = 0; i < stats.size() && i < items->size(); ++i) {
    QTreeWidgetItem* row = list_->topLevelItem(static_cast<int>(i));
    const WatchStats& s = stats[i];
    // A nonzero last result replaces the current value with its status text in red, while min, max
    // and the counts still show.
    const bool failing = s.lastResult != 0;
    row->setText(kCurrentColumn, failing ? QString::fromStdString(results::ResultStatusText(s.lastResult))
                                         : Hex(s.current));
    row->setForeground(kCurrentColumn, failing ? QBrush(Qt::red) : list_->palette().text());
    row->setText(kMinColumn, Hex(s.minimum));
    row->setText(kMaxColumn, Hex(s.maximum));
    row->setText(kChangesColumn, QString::number(s.changes));
    row->setText(kFailedColumn, QString::number(s.failures));
  }
  QString rate = QString("%1 samples/s").arg(watch_->AchievedRate(), 0, 'f', 1);
  // "Paused" takes precedence over "Stopped", and either one replaces the measured rate.
  if (watch_->Paused()) rate = "Paused";
  else if (!poller_) rate = "Stopped";
  rate_->setText(rate);
  plot_->Refresh();
}

void WatchWindow::SaveCsv() {
  const auto choice = prompt_.AskSaveFile({"CSV file|*.csv||", "", 0});
  // A cancelled dialog saves nothing.
  if (!choice) return;
  std::string error;
  // Failed reads appear in the CSV as their status text, and a failed write puts
  // ReplaceFileContents' error at the end of the message.
  if (!platform::ReplaceFileContents(choice->path,
                                     WatchCsv(*watch_, [](int32_t code) {
                                       return results::ResultStatusText(code);
                                     }),
                                     &error))
    prompt_.Message("Cannot save " + choice->path + ": " + error, platform::PromptButtons::Ok,
                    platform::PromptIcon::Error);
}

void WatchWindow::SavePicture() {
  const auto choice = prompt_.AskSaveFile({"PNG picture|*.png||", "", 0});
  if (!choice) return;
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  // This text is reported only when PNG encoding fails; a failed write reports what
  // ReplaceFileContents put into `error`.
  std::string error = "the picture could not be made";
  if (!plot_->grab().save(&buffer, "PNG") ||
      !platform::ReplaceFileContents(choice->path, std::string_view(bytes.constData(),
                                                                    static_cast<size_t>(bytes.size())),
                                     &error))
    prompt_.Message("Cannot save " + choice->path + ": " + error, platform::PromptButtons::Ok,
                    platform::PromptIcon::Error);
}

void WatchWindow::SessionChanged(unsigned parts) {
  // Only a controller change matters, and any other session change leaves the watch running.
  if (!(parts & kSessionController)) return;
  // Another controller: its registers are other registers.
  Stop();
  catalog_.reset();
  // The plot lets go of the old session before the next line destroys it.
  plot_->SetSession(nullptr);
  watch_ = std::make_unique<WatchSession>();
  plot_->SetSession(watch_.get());
  // The list is emptied so that Refresh builds rows for the new session's items, of which there
  // are none yet.
  list_->clear();
  Refresh();
}

void WatchWindow::done(int result) {
  // A closed watch reads nothing; its samples stay until the next Watch.
  Stop();
  // Refreshing after Stop shows the final figures, with the rate reading "Stopped" or "Paused".
  Refresh();
  QDialog::done(result);
}

}  // namespace vorlik::regdesk
