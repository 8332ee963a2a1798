/*
 * Shows the fixed MDIO register map of the current mode in a grid and lets the user read or write
 * it through the device link. Grid clicks and edits reach the window as notify messages in
 * event(), which hands them to OnCellClicked and OnCellEdited. Each of these, like the Stop and
 * Run buttons, ends in ShowResult: it sets the pass or fail icon and posts the code to the host
 * through results_. ReadAll stops the scaler first, then reads the whole map under a progress
 * window, and fills only the cells whose map flag is '1'. The window listens to the session from
 * construction to destruction and hides itself when the controller has no MDIO interface.
 */
#include "plugins/regdesk/ui/mdio_window.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QStyle>
#include <QVBoxLayout>

#include "platform/qt/control_id.h"
#include "platform/qt/window_message.h"
#include "platform/qt/window_notify.h"
#include "plugins/regdesk/core/session/cell_value.h"
#include "plugins/regdesk/core/session/hex_edit.h"
#include "plugins/regdesk/ui/progress_window.h"

namespace vorlik::regdesk {

namespace {

using platform::MakeControl;

// Background painted on every map position whose flag is not '1', that is, a position with no
// register behind it.
constexpr uint32_t kMissingGrey = 0x808080;
// "Unknown error!": a click outside the registers.
constexpr int32_t kResultUnknown = 0x0209;
constexpr int kIconSize = 24;

// Uses the view's explicit size, so the text needs no terminating null.
QString Text(std::string_view text) { return QString::fromUtf8(text.data(), text.size()); }

}  // namespace

// Builds every control before Rebuild and the listener registration, so a session notification
// cannot reach a half-built window. Both icons start hidden until the first result. mode_ is still
// its default kDfp here.
MdioWindow::MdioWindow(QWidget* parent, QWidget* host, RegisterSession& session,
                       std::function<CLxComm*()> comm, platform::UserPrompt& prompt)
    : QWidget(parent, Qt::Window), session_(session), comm_(std::move(comm)), prompt_(prompt),
      results_(host) {
  setObjectName("1022");
  setWindowTitle("Access Port Window");
  grid_ = new grid::CDLXGrid(this);
  grid_->setObjectName("1100");
  address_ = MakeControl<QLabel>(this, 1101);
  stop_ = MakeControl<QPushButton>(this, 1013, "Stop");
  run_ = MakeControl<QPushButton>(this, 1014, "Run");
  read_ = MakeControl<QPushButton>(this, 1008, "Read");
  auto* information = new QGroupBox("Information", this);
  information->setObjectName("1052");
  failIcon_ = MakeControl<QLabel>(information, 1022);
  passIcon_ = MakeControl<QLabel>(information, 1023);
  failIcon_->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxCritical).pixmap(kIconSize));
  passIcon_->setPixmap(style()->standardIcon(QStyle::SP_DialogApplyButton).pixmap(kIconSize));
  failIcon_->hide();
  passIcon_->hide();
  auto* icons = new QHBoxLayout(information);
  icons->addWidget(failIcon_);
  icons->addWidget(passIcon_);
  icons->addStretch();

  auto* side = new QVBoxLayout;
  side->addWidget(address_);
  for (QPushButton* button : {stop_, run_, read_}) side->addWidget(button);
  side->addWidget(information);
  side->addStretch();
  auto* layout = new QHBoxLayout(this);
  layout->addWidget(grid_, 1);
  layout->addLayout(side);
  resize(980, 300);

  connect(read_, &QPushButton::clicked, this, &MdioWindow::ReadAll);
  connect(stop_, &QPushButton::clicked, this, [this] { RunScalerCommand(&CLxComm::ScalerStop); });
  connect(run_, &QPushButton::clicked, this, [this] { RunScalerCommand(&CLxComm::ScalerRun); });
  Rebuild();
  session_.AddListener(this);
}

// Unregisters so the session never calls back into a destroyed window.
MdioWindow::~MdioWindow() { session_.RemoveListener(this); }

// mode_ must be set before Rebuild, which lays the grid out from MdioMap(mode_). Rebuild clears
// the grid, so any values shown earlier are dropped on each Open.
void MdioWindow::Open(MdioMode mode, uint16_t address) {
  mode_ = mode;
  setWindowTitle(Text(MdioTitle(mode)));
  address_->setText(Text(MdioAddressLabel(address)));
  Rebuild();
  show();
  raise();
}

// Only a controller change matters here. Other session changes leave the window as it is.
void MdioWindow::SessionChanged(unsigned parts) {
  // Another controller has another interface, or none.
  if ((parts & kSessionController) && !HasMdio(session_.Description().scalerId)) hide();
}

// Row 0 is the header, so map row i becomes grid row i + 1, and register k of a row sits in column
// k + 1. ReadAll and MdioRegisterOf both rely on this layout.
void MdioWindow::Rebuild() {
  grid_->Clear();
  grid_->InitList(1, kMdioColumns, this, kMdioGridNotifyId);
  grid_->SetEditable(true);
  grid_->SetHeaderColumn(true);
  grid_->SetCellText(0, 0, "Reg");
  grid_->SetColWidth(0, 52);
  for (int col = 1; col < kMdioColumns; ++col) {
    // Column headers are the register offsets in upper-case hex. For example, column 11 gets
    // offset 10 and shows "A".
    grid_->SetCellText(0, col, QString::number(col - 1, 16).toUpper());
    grid_->SetColWidth(col, 44);
  }
  for (const MdioRow& row : MdioMap(mode_)) {
    const int32_t gridRow = grid_->AddRow(Text(MdioRowHeader(row.base)));
    for (int col = 1; col < kMdioColumns; ++col) {
      // The flags string is indexed from 0 while data columns start at 1. Cells flagged '1' keep
      // the default background.
      if (row.flags[col - 1] == '1') continue;
      LXGridCellStyle style{};
      style.row = gridRow;
      style.col = col;
      style.flags = kLXGridStyleBackground;
      style.background = kMissingGrey;
      grid_->SetCellStyle(style);
    }
  }
  grid_->Refresh();
}

// Checked again on each action, because the controller can change while the window stays open.
bool MdioWindow::Available() {
  if (HasMdio(session_.Description().scalerId)) return true;
  prompt_.Message(kNoMdioMessage);
  return false;
}

// The icons change before the result is posted, so the window shows the outcome even if the host
// handles the message later.
void MdioWindow::ShowResult(int32_t result) {
  failIcon_->setVisible(result != 0);
  passIcon_->setVisible(result == 0);
  results_.PostResult(result);
}

void MdioWindow::ShowValue(int row, int col, const std::string& text) {
  grid_->SetCellText(row, col, Text(text));
}

// When no link is available, nothing runs and no result is shown. Unlike the other actions, this
// one does not check Available.
void MdioWindow::RunScalerCommand(int32_t (CLxComm::*command)()) {
  if (CLxComm* comm = comm_()) ShowResult((comm->*command)());
}

void MdioWindow::ReadAll() {
  CLxComm* comm = comm_();
  if (!comm || !Available()) return;
  failIcon_->hide();
  passIcon_->hide();
  // The scaler is stopped before any MDIO traffic. If the stop fails, it is reported and nothing
  // is read.
  const int32_t stopped = comm->ScalerStop();
  if (stopped != 0) {
    ShowResult(stopped);
    return;
  }
  // A successful stop is posted to the host, but the icons stay hidden until the batch result is
  // known.
  results_.PostResult(stopped);
  const RegisterAccess access(session_.Description(), {}, *comm);
  // The mode is copied so the batch reads the map the grid was built from, even if mode_ changes
  // meanwhile.
  const MdioMode mode = mode_;
  std::vector<uint16_t> values;
  ProgressWindow progress(this, OperationCode::kMdioRead, *comm, results_, prompt_);
  // The read ignores its progress argument. The progress window supplies the cancel and progress
  // handling around it.
  const int32_t result = progress.Run([&access, mode, &values](BatchProgress) {
    return ReadMdioMap(access, mode, values);
  });
  failIcon_->setVisible(result != 0);
  passIcon_->setVisible(result == 0);
  // A failed read leaves the values shown before.
  if (result != 0) return;
  // values holds the registers row by row, kMdioRegistersPerRow to a row. Register k of map row r
  // is values[r * kMdioRegistersPerRow + k] and is shown at grid row r + 1, column k + 1.
  const std::span<const MdioRow> map = MdioMap(mode_);
  for (size_t row = 0; row < map.size(); ++row)
    for (size_t k = 0; k < kMdioRegistersPerRow; ++k)
      if (map[row].flags[k] == '1')
        ShowValue(static_cast<int>(row) + 1, static_cast<int>(k) + 1,
                  MdioCellText(values[row * kMdioRegistersPerRow + k]));
  grid_->Refresh();
}

bool MdioWindow::event(QEvent* event) {
  if (platform::HandleWindowMessage(
          event, [this](platform::UINT message, platform::WPARAM wParam, platform::LPARAM lParam) {
            // Only notifications from this window's grid are handled. For them, lParam points to
            // an LXGridNotify.
            if (message == platform::kMsgNotify && wParam == kMdioGridNotifyId) {
              const auto* notify = reinterpret_cast<const LXGridNotify*>(lParam);
              if (notify->hdr.code == kLXGridCellClicked) OnCellClicked(notify->row, notify->col);
              if (notify->hdr.code == kLXGridCellEdited) OnCellEdited(notify->row, notify->col);
            }
            // Every message given to the handler returns 0. The return value of
            // HandleWindowMessage alone decides whether QWidget::event still runs.
            return platform::LRESULT{0};
          }))
    return true;
  return QWidget::event(event);
}

void MdioWindow::OnCellClicked(int row, int col) {
  CLxComm* comm = comm_();
  if (!comm || !Available()) return;
  const std::optional<uint16_t> reg = MdioRegisterOf(mode_, row, col);
  // A cell with no register, such as a header or grey cell, still gets a fail icon and a posted
  // result.
  if (!reg) {
    ShowResult(kResultUnknown);
    return;
  }
  // A failed ScalerStop is reported, and the MDIO read is still tried.
  if (const int32_t stopped = comm->ScalerStop()) ShowResult(stopped);
  const RegisterAccess access(session_.Description(), {}, *comm);
  uint16_t value = 0;
  const int32_t result = ReadMdioRegister(access, mode_, *reg, value);
  // The cell changes only on success, but the grid is refreshed and the result shown in every
  // case.
  if (result == 0) ShowValue(row, col, MdioSingleCellText(value));
  grid_->Refresh();
  ShowResult(result);
}

void MdioWindow::OnCellEdited(int row, int col) {
  CLxComm* comm = comm_();
  if (!comm || !Available()) return;
  const std::optional<uint16_t> reg = MdioRegisterOf(mode_, row, col);
  // An edit outside the registers is dropped without a message, and the edited text stays in the
  // cell.
  if (!reg) return;
  // An empty cell writes 0; a text that is no 16-bit value writes nothing.
  const HexEdit edit = ParseHexEdit(grid_->GetCellText(row, col).toStdString(), 0xFFFF);
  if (edit.kind == HexEdit::Kind::kError) {
    prompt_.Message(kErrorValueMessage);
    // The rejected text is cleared and kResultNotWritable is reported without any device traffic.
    grid_->SetCellText(row, col, QString());
    ShowResult(kResultNotWritable);
    return;
  }
  if (const int32_t stopped = comm->ScalerStop()) ShowResult(stopped);
  const RegisterAccess access(session_.Description(), {}, *comm);
  uint16_t readBack = 0;
  const int32_t result =
      WriteMdioRegister(access, mode_, *reg, static_cast<uint16_t>(edit.value), readBack);
  // kResultNotWritable still returns a read-back value. Showing it makes the cell hold what the
  // device kept rather than the typed text.
  if (result == 0 || result == kResultNotWritable)
    ShowValue(row, col, MdioSingleCellText(readBack));
  grid_->Refresh();
  ShowResult(result);
}

}  // namespace vorlik::regdesk
