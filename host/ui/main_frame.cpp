/*
 * Builds the main window and routes toolbar actions, menus and window messages to the connection,
 * the USB watch, the two-chip controls, the debug-message host and the plug-in pages it owns. The
 * constructor loads the connection and applies the slave settings before the status bar exists.
 * Notices raised during that time are kept in fields and shown once the bar is made. Helper
 * objects call back through SendMessage with platform codes, which event() passes to OnMessage.
 * Device operation results reach the status bar through ShowResult.
 */
#include "host/ui/main_frame.h"

#include <QCloseEvent>
#include <QLayout>
#include <QMenuBar>
#include <QScreen>
#include <QStyle>
#include <algorithm>
#include <iostream>

#include "common/results/result_messages.h"
#include "host/core/host_settings.h"
#include "host/core/page_messages.h"
#include "host/core/slave_settings.h"
#include "host/core/window_title.h"
#include "host/ui/about_dialog.h"
#include "host/ui/access_method_dialog.h"
#include "host/ui/customer_setting_dialog.h"
#include "host/ui/host_icons.h"
#include "host/ui/host_status_bar.h"
#include "host/ui/plugin_bar.h"
#include "host/ui/setting_toolbar.h"
#include "host/ui/two_chip_controls.h"
#include "host/ui/vorlik_view.h"
#include "libs/grid/binding/grid_library.h"

namespace vorlik::host {

namespace {

// These are the starting window sizes; the toolbar's width and the page size change them later.
// 140 is the plug-in bar's starting width.
constexpr int kInitialWidth = 980;
constexpr int kInitialHeight = 640;
constexpr int kPlugInBarWidth = 140;

}  // namespace

CMainFrame::CMainFrame(CVorlikComm& comm, std::string programFolder, std::string settingsPath,
                       platform::UserPrompt& prompt)
    : comm_(comm),
      programFolder_(std::move(programFolder)),
      settingsPath_(std::move(settingsPath)),
      prompt_(prompt),
      usbWatch_(ReadUsbDeviceTable(settingsPath_)),
      connection_(comm_, settingsPath_, *this, usbWatch_),
      twoChip_(comm_, prompt_) {
  setWindowTitle(
      QString::fromStdString(MainWindowTitle(VORLIK_VERSION_MAJOR, VORLIK_VERSION_MINOR)));
  setWindowIcon(ProgramIcon());
  resize(kInitialWidth, kInitialHeight);

  // Setting the view as the scroll area's widget makes the scroll area its parent; the window in
  // turn owns the scroll area as its central widget.
  view_ = new CVorlikView(*this, prompt_);
  // A page larger than the screen has room for is scrolled, not cut off.
  pageScroller_ = new QScrollArea;
  pageScroller_->setFrameShape(QFrame::NoFrame);
  // A resizable widget fills the viewport when the page is small. The minimum size set in
  // FitToPage makes a large page scroll instead.
  pageScroller_->setWidgetResizable(true);
  pageScroller_->setWidget(view_);
  setCentralWidget(pageScroller_);
  toolBar_ = new SettingToolBar(this);

  // The timer is single-shot, so repeated StartDeviceStatusTimer calls restart one pending refresh
  // instead of queueing several.
  statusTimer_.setSingleShot(true);
  connect(&statusTimer_, &QTimer::timeout, this, [this] { connection_.RefreshDeviceStatus(); });
  // This is set before the connection and plug-ins load, so code they run can reach the window
  // through comm_. The destructor clears it first.
  comm_.mainWindow = this;
  twoChip_.SetTable(ReadTwoChipTable(TwoChipFilePath(settingsPath_, programFolder_), prompt_));
  StartConnection();
  WatchUsbNotices();
  debugMessages_.Load(programFolder_, &comm_, this);

  // A plug-in that fails to load does not stop the program: it is named on stderr and left out.
  plugIns_.Load(programFolder_ + "PlugIn", settingsPath_, &comm_);
  for (const SkippedPlugIn& skipped : plugIns_.Skipped())
    std::cerr << "vorlik: plug-in skipped: " << skipped.reason << '\n';

  // Xdata is selected both in the combo box and in the connection, so the two agree before the
  // user makes any choice.
  toolBar_->debugMode->addItems({"Xdata", "ISP"});
  toolBar_->debugMode->setCurrentIndex(0);
  connection_.SelectDebugMode("Xdata");

  // The slave settings are read into the shared selections and then pushed to the library.
  // RunCustomerSetting pushes them again after its dialog closes.
  ReadSlaveSettings(settingsPath_, comm_.selections);
  ApplySlaveSettingsToLibrary(comm_.selections, comm_);

  addToolBar(Qt::TopToolBarArea, toolBar_);
  statusBar_ = new HostStatusBar(this);
  setStatusBar(statusBar_);
  // A settings problem reported before the bar existed was only kept in settingsNotice_; it is
  // shown here.
  if (!settingsNotice_.isEmpty()) statusBar_->ShowResult(false, settingsNotice_);
  statusBar_->SetConnection(connectionText_);
  plugInBar_ = new PlugInBar(plugIns_.Entries(), this);
  addDockWidget(Qt::LeftDockWidgetArea, plugInBar_);
  resizeDocks({plugInBar_}, {kPlugInBarWidth}, Qt::Horizontal);
  plugInBar_->OnButton([this](int command) { OnPlugInCommand(command); });
  plugInBar_->OnTreeSelection([this](int command) { OnPlugInTreeSelection(command); });
  CreateMenus();
  WireToolBar();

  // Widths here are inside the frame, so the toolbar's own width is the least the window needs.
  minimumWidth_ = toolBar_->sizeHint().width();
  // This grows the window when the toolbar needs more than the starting width; it never makes the
  // window narrower.
  resize(std::max(width(), minimumWidth_), height());

  // The grid control of the register pages: on Linux there is nothing to register (each page
  // loads LXGrid.so by path from the program folder), so only check that it is there and whole.
  if (std::string problem = grid::GridLibraryProblem(programFolder_); !problem.empty())
    std::cerr << "vorlik: " << problem << "; the register pages will show no grids\n";
}

CMainFrame::~CMainFrame() {
  // This is cleared first, so nothing that still holds comm_ can reach a window that is being
  // destroyed.
  comm_.mainWindow = nullptr;
  debugMessages_.Close();
  // The pages are widgets of the plug-ins' code: they must be gone before a library is released.
  delete takeCentralWidget();
  // Both pointers belonged to the deleted central widget. Setting them to null stops later calls
  // from using freed objects.
  pageScroller_ = nullptr;
  view_ = nullptr;
  plugIns_.ReleaseLastLibrary();
}

void CMainFrame::StartConnection() {
  // When Comm.so does not load, the connection is not started, but the access-method list is still
  // filled from the connection.
  if (connection_.LoadLibrary(programFolder_ + "Comm.so", prompt_)) connection_.Start();
  for (const std::string& name : connection_.AccessMethods())
    toolBar_->accessMethod->addItem(QString::fromStdString(name));
  toolBar_->accessMethod->setCurrentIndex(connection_.SelectedAccessMethod());
}

void CMainFrame::WatchUsbNotices() {
  const int fd = usbWatch_.NoticeFd();
  // A negative descriptor means there is no source of notices, so USB arrivals and removals are
  // never seen.
  if (fd < 0) return;
  usbNotices_ = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
  connect(usbNotices_.get(), &QSocketNotifier::activated, this, [this] {
    // Each activation takes every pending notice, in order. Each notice is an arrival or a removal
    // of a device class.
    for (const DeviceNotice& notice : usbWatch_.TakeNotices()) {
      if (notice.arrival) {
        connection_.OnDeviceArrival(notice.deviceClass);
      } else {
        connection_.OnDeviceRemoval(notice.deviceClass);
      }
    }
  });
}

void CMainFrame::WireToolBar() {
  SettingToolBar& bar = *toolBar_;
  connect(bar.scalerStop, &QAction::triggered, this, [this] { ShowResult(comm_.ScalerStop()); });
  connect(bar.scalerRun, &QAction::triggered, this, [this] { ShowResult(comm_.ScalerRun()); });
  connect(bar.resetIc, &QAction::triggered, this, [this] { ShowResult(comm_.ResetIc()); });
  // The activated signal fires only on user choices, so the index set in StartConnection does not
  // reach the connection again.
  connect(bar.accessMethod, &QComboBox::activated, this,
          [this](int index) { connection_.ChooseAccessMethod(index); });
  connect(bar.accessMethodSetting, &QAction::triggered, this, [this] { ChooseConnection(); });
  connect(bar.debugMessage, &QAction::triggered, this, [this] { debugMessages_.Show(); });
  connect(bar.debugMode, &QComboBox::activated, this, [this](int index) {
    connection_.SelectDebugMode(toolBar_->debugMode->itemText(index).toStdString());
  });
  WireTwoChipControls(bar, twoChip_, [this](int32_t code) { ShowResult(code); });
  connect(bar.customerSetting, &QAction::triggered, this, &CMainFrame::RunCustomerSetting);
  connect(bar.about, &QAction::triggered, this, &CMainFrame::ShowAbout);
}

void CMainFrame::CreateMenus() {
  QMenu* file = menuBar()->addMenu("&File");
  // Exit goes through close(), so closeEvent still asks every page before the program ends.
  connect(file->addAction("E&xit"), &QAction::triggered, this, &QWidget::close);
  QMenu* view = menuBar()->addMenu("&View");
  view->addAction(toolBar_->toggleViewAction());
  view->addAction(plugInBar_->toggleViewAction());
  QMenu* help = menuBar()->addMenu("&Help");
  help->addAction(toolBar_->about);
}

void CMainFrame::RunCustomerSetting() {
  CCustomerToolSetting dialog(this, comm_.selections, settingsPath_, prompt_,
                              [this] { SettingsNotSaved(SettingsNotSavedMessage(settingsPath_)); });
  dialog.exec();
  // This runs after the modal dialog returns, whatever was changed, because the dialog has no
  // Cancel.
  ApplySlaveSettingsToLibrary(comm_.selections, comm_);
}

void CMainFrame::ShowAbout() {
  CAboutDlg about(this);
  about.exec();
}

void CMainFrame::ShowResult(int32_t code) {
  // Results that arrive before the status bar exists are dropped.
  if (!statusBar_) return;
  // Only code 0 counts as success. Any other code shows the failure picture with its status text.
  statusBar_->ShowResult(code == 0, QString::fromStdString(results::ResultStatusText(code)));
  // An operation may have found the bus gone, or back.
  ShowConnection(ConnectionStatusText(comm_));
}

void CMainFrame::SetDeviceStatus(bool on, std::string_view text) {
  if (!statusBar_) return;
  statusBar_->SetDeviceStatus(on,
                              QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
}

void CMainFrame::StartDeviceStatusTimer(std::chrono::milliseconds delay) {
  // Restarting moves the single refresh later. For example, two calls 300 ms apart with a 500 ms
  // delay give one refresh 800 ms after the first call.
  statusTimer_.start(delay);
}

void CMainFrame::ChooseConnection() {
  const std::vector<std::string>& methods = connection_.AccessMethods();
  const int selected = connection_.SelectedAccessMethod();
  // A negative selection, or one past the end of the list, shows no dialog, but the options are
  // still adjusted below.
  if (selected >= 0 && static_cast<size_t>(selected) < methods.size()) {
    const std::string& name = methods[static_cast<size_t>(selected)];
    AccessMethodDialog dialog(this, name, TransportOptionsOf(comm_),
                              CommConnection(settingsPath_, name));
    // Settings are written only when the dialog is accepted. A failed write is reported and not
    // tried again.
    if (dialog.exec() == QDialog::Accepted &&
        !SetCommConnection(settingsPath_, name, dialog.Connection()))
      SettingsNotSaved(SettingsNotSavedMessage(settingsPath_));
  }
  // This runs whether or not a dialog was shown or accepted.
  connection_.AdjustOptions();
}

void CMainFrame::ShowConnection(std::string_view text) {
  // The text is kept so it can be applied when the status bar is created later.
  connectionText_ = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
  if (statusBar_) statusBar_->SetConnection(connectionText_);
}

void CMainFrame::SettingsNotSaved(std::string_view message) {
  std::cerr << "vorlik: " << message << '\n';
  // Each call replaces the kept notice, so the last message wins.
  settingsNotice_ = QString::fromUtf8(message.data(), static_cast<qsizetype>(message.size()));
  if (statusBar_) statusBar_->ShowResult(false, settingsNotice_);
}

void CMainFrame::ChipIdentified(int icType, int revision) {
  // This goes through the window's own message path to OnMessage, with icType in wParam and the
  // revision in lParam.
  platform::SendMessage(this, platform::kMsgChipIdentified, static_cast<platform::WPARAM>(icType),
                        revision);
}

// Each of these sends its code to this window; OnMessage does the work.
void CMainFrame::SaveBusSettings() {
  platform::SendMessage(this, platform::kMsgSaveBusSettings, 0, 0);
}

void CMainFrame::RestoreBusSettings() {
  platform::SendMessage(this, platform::kMsgRestoreBusSettings, 0, 0);
}

void CMainFrame::RunSecondChipScript() {
  platform::SendMessage(this, platform::kMsgRunSecondChipScript, 0, 0);
}

void CMainFrame::DebugMessageNotice() {
  platform::SendMessage(this, platform::kMsgDebugWindowRefresh, 0, 0);
}

bool CMainFrame::event(QEvent* event) {
  // A window message is consumed here when HandleWindowMessage recognizes it. Every other event
  // goes on to QMainWindow.
  if (platform::HandleWindowMessage(
          event, [this](platform::UINT message, platform::WPARAM wParam, platform::LPARAM lParam) {
            return OnMessage(message, wParam, lParam);
          }))
    return true;
  return QMainWindow::event(event);
}

platform::LRESULT CMainFrame::OnMessage(platform::UINT message, platform::WPARAM wParam,
                                        platform::LPARAM lParam) {
  switch (message) {
    case platform::kMsgChipIdentified: {
      const int icType = static_cast<int>(wParam);
      // The type is stored in the selections before each plug-in page is told about it.
      comm_.selections.lastIcType = icType;
      BroadcastChipIdentified(
          [](QWidget* page, platform::UINT m, platform::WPARAM w, platform::LPARAM l) {
            return platform::SendMessage(page, m, w, l);
          },
          plugIns_.Entries(), icType, static_cast<int>(lParam));
      break;
    }
    case platform::kMsgSaveBusSettings:
      busSettings_.Save(comm_);
      break;
    case platform::kMsgRestoreBusSettings:
      busSettings_.Restore(comm_);
      break;
    case platform::kMsgRunSecondChipScript:
      // This is the only message whose result is returned; the others answer 0.
      return twoChip_.RunCurrentScript();
    case platform::kMsgDebugWindowRefresh:
      debugMessages_.Notice();
      break;
    case platform::kMsgDebugWindowHidden:
      debugMessages_.Hidden();
      break;
    default:
      break;
  }
  return 0;
}

void CMainFrame::closeEvent(QCloseEvent* event) {
  // Pages save their settings when they are closed. A page that refuses to close (its user
  // cancelled the question about unsaved work) keeps the program open, and the shown page that
  // closed before it is shown again.
  QWidget* shownAndClosed = nullptr;
  for (const PlugInEntry& entry : plugIns_.Entries()) {
    QWidget* page = entry.exports.getPIHWnd();
    if (!page) continue;
    const bool shown = page->isVisible();
    // close() returns false when a page refuses. The loop stops at the first refusal, so the pages
    // after it are never asked.
    if (!page->close()) {
      // Only the last shown page that closed is shown again.
      if (shownAndClosed) shownAndClosed->show();
      event->ignore();
      return;
    }
    if (shown) shownAndClosed = page;
  }
  // The debug window is closed here and again in the destructor; Close allows both.
  debugMessages_.Close();
  event->accept();
}

void CMainFrame::moveEvent(QMoveEvent* event) {
  QMainWindow::moveEvent(event);
  // This runs after the base handler, so the dock check compares the window's new position.
  debugMessages_.MainWindowMoved();
}

void CMainFrame::OnPlugInCommand(int commandId) {
  // selection_ returns an index only for a command that maps to one of the pages; otherwise the
  // shown page stays.
  if (auto index = selection_.OnCommand(commandId, static_cast<int>(plugIns_.Entries().size())))
    view_->ShowPage(*index);
  // The bar follows the page the view really shows, even when the command chose nothing.
  ShowSelectedPlugIn(view_->ShownIndex());
}

void CMainFrame::OnPlugInTreeSelection(int commandId) {
  if (auto index =
          selection_.OnTreeSelection(commandId, static_cast<int>(plugIns_.Entries().size())))
    view_->ShowPage(*index);
  ShowSelectedPlugIn(view_->ShownIndex());
}

void CMainFrame::ShowSelectedPlugIn(int index) {
  if (plugInBar_) plugInBar_->Select(index);
}

void CMainFrame::FitToPage(QSize pageSize) {
  // The minimum size makes the scroll area scroll a page larger than the viewport instead of
  // squeezing it.
  view_->setMinimumSize(pageSize);
  // Lay the window out first, so the view's size is the one it will have on screen.
  if (layout()) layout()->activate();
  // What the view shows without scroll bars; the viewport itself is only resized once shown.
  const QSize shown = pageScroller_->maximumViewportSize();
  const QSize room = ScreenRoom();
  // The size comes from the current window and viewport, the page, the toolbar's minimum width,
  // the screen room and the scroll-bar thickness.
  const PixelSize size = WindowSizeForPage({width(), height()}, {shown.width(), shown.height()},
                                           {pageSize.width(), pageSize.height()}, minimumWidth_,
                                           {room.width(), room.height()},
                                           style()->pixelMetric(QStyle::PM_ScrollBarExtent));
  resize(size.width, size.height);
}

QSize CMainFrame::ScreenRoom() const {
  // A room set through SetScreenRoom, as for screenshots, takes the place of the real screen.
  if (screenRoom_.isValid()) return screenRoom_;
  const QScreen* shownOn = screen();
  // With no screen, the room has no limit, so FitToPage is not bounded by it.
  if (!shownOn) return QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
  // The frame's title bar and borders take their part of the screen too.
  return shownOn->availableGeometry().size() - (frameGeometry().size() - size());
}

}  // namespace vorlik::host
