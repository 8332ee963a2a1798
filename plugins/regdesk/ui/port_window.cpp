/*
 * Shows one port of a register page as a grid of index values. It reads, writes and bit-edits
 * those values through the AccessWindow base, where Stopped() stops the scaler and Report() shows
 * and posts a result. SetPort stores the port and fills the page choice; ClearPort empties
 * everything. Fill draws every index from an optional value list through FillPortGrid. Clicks read
 * a single index, while edits, bit boxes and the slider commit through CommitCell, which writes
 * and then reads the value back. The window tells its page when it is activated or closed, and
 * snaps its left edge against the page's window when moved.
 */
#include "plugins/regdesk/ui/port_window.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QMoveEvent>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "libs/grid/lx_grid.h"
#include "platform/qt/control_id.h"
#include "platform/qt/window_message.h"
#include "platform/qt/window_notify.h"
#include "plugins/regdesk/core/session/cell_value.h"
#include "plugins/regdesk/core/session/page_box.h"
#include "plugins/regdesk/ui/regdesk_messages.h"

namespace vorlik::regdesk {

namespace {

using platform::MakeControl;

constexpr uint32_t kPortGridId = 1016;
constexpr int kHeaderWidth = 34;
constexpr int kCellWidth = 28;

QString Text(const std::string& text) {
  return QString::fromStdString(text);
}

}  // namespace

// The ids passed to the base name the grid, the icons and the value-group controls. The values_
// callbacks send bit clicks, slider previews and slider commits to the grid's current cell. The
// window starts with no port.
PortWindow::PortWindow(QWidget* page, int number, RegisterSession& session,
                       std::function<CLxComm*()> comm, ResultSink& results,
                       platform::UserPrompt& prompt)
    : AccessWindow(page,
                   {kPortGridId,
                    1023,
                    1022,
                    {.group = 1057,
                     .firstBit = 1037,
                     .slider = 1093,
                     .decimal = 1091,
                     .down = 1098,
                     .up = 1096}},
                   session, std::move(comm), results, prompt),
      number_(number) {
  setObjectName("1008");
  setWindowTitle("Access Port Window" + QString::number(number));
  BuildControls();
  values_.bitClicked = [this](int bit, bool on) { OnBitClicked(bit, on); };
  values_.previewed = [this](uint32_t value) { return ShowSliderValue(value); };
  values_.committed = [this] { CommitCell(grid_->GetCurRow(), grid_->GetCurCol()); };
  ClearPort();
}

void PortWindow::BuildControls() {
  // Row 0 holds the column headers, and AddRow below adds the remaining kPortGridSize - 1 rows.
  grid_->InitList(1, kPortGridSize, this, kPortGridId);
  grid_->SetEditable(true);
  grid_->SetHeaderColumn(true);
  grid_->SetColWidth(0, kHeaderWidth);
  for (int col = 1; col < kPortGridSize; ++col) {
    grid_->SetCellText(0, col, Text(PortColumnHeader(col)));
    grid_->SetColWidth(col, kCellWidth);
  }
  for (int row = 1; row < kPortGridSize; ++row) grid_->AddRow(Text(PortRowHeader(row)));

  indexAddress_ = MakeControl<QLabel>(this, 1017);
  dataAddress_ = MakeControl<QLabel>(this, 1019);
  length_ = MakeControl<QLabel>(this, 1049);
  read_ = MakeControl<QPushButton>(this, 1008, "Read");
  pages_ = MakeControl<QComboBox>(this, 1046);

  auto* information = MakeControl<QGroupBox>(this, 1052, "Information");
  auto* labels = new QGridLayout(information);
  labels->addWidget(MakeControl<QLabel>(information, 1053, "Port Address : 0x"), 0, 0);
  labels->addWidget(indexAddress_, 0, 1);
  labels->addWidget(MakeControl<QLabel>(information, 1055, "Data Address : 0x"), 1, 0);
  labels->addWidget(dataAddress_, 1, 1);
  labels->addWidget(MakeControl<QLabel>(information, 1056, "Port Length :"), 2, 0);
  labels->addWidget(length_, 2, 1);
  auto* icons = new QHBoxLayout;
  icons->addWidget(icons_.Pass());
  icons->addWidget(icons_.Fail());
  icons->addStretch();
  labels->addLayout(icons, 3, 0, 1, 2);

  auto* buttons = new QHBoxLayout;
  for (QPushButton* button : {stop_, run_, read_}) buttons->addWidget(button);
  auto* pageRow = new QHBoxLayout;
  pageRow->addWidget(MakeControl<QLabel>(this, 1047, "Port Page Sel:"));
  pageRow->addWidget(pages_, 1);

  auto* side = new QVBoxLayout;
  side->addWidget(information);
  side->addLayout(buttons);
  side->addWidget(values_.Group());
  side->addLayout(values_.SliderRow());
  side->addLayout(pageRow);
  side->addStretch();
  auto* layout = new QHBoxLayout(this);
  layout->addWidget(grid_, 1);
  layout->addLayout(side);
  // All sixteen columns and the controls beside them.
  resize(900, 430);

  connect(read_, &QPushButton::clicked, this, &PortWindow::Read);
  connect(pages_, &QComboBox::activated, this, &PortWindow::OnPageChosen);
}

void PortWindow::SessionChanged(unsigned parts) {
  if (parts & kSessionController) ClearPort();
}

// Identifies the shown port by its data address, or nullopt when none is shown.
std::optional<uint16_t> PortWindow::ShownPort() const {
  return port_ ? std::optional<uint16_t>(port_->dataAddress) : std::nullopt;
}

void PortWindow::SetPort(const PortInfo& port) {
  port_ = port;
  indexAddress_->setText(Text(PortIndexLabel(port)));
  dataAddress_->setText(Text(PortDataLabel(port)));
  // Keeps the repopulated combo from emitting its signals. The first entry is selected, or none
  // when the port has no pages.
  QSignalBlocker quiet(pages_);
  pages_->clear();
  for (const std::string& entry : PortPageEntries(port)) pages_->addItem(Text(entry));
  pages_->setCurrentIndex(pages_->count() > 0 ? 0 : -1);
  icons_.Hide();
  // A new port shows its extent with no values until it is read.
  Fill(nullptr);
}

void PortWindow::ClearPort() {
  port_.reset();
  for (QLabel* label : {indexAddress_, dataAddress_, length_}) label->clear();
  QSignalBlocker quiet(pages_);
  pages_->clear();
  icons_.Hide();
  Fill(nullptr);
}

// With no entry selected, there is no page, and ExtentOf and the access calls receive nullopt.
std::optional<uint16_t> PortWindow::ChosenPage() const {
  if (pages_->currentIndex() < 0) return std::nullopt;
  return PageOfEntry(pages_->currentText().toStdString());
}

void PortWindow::Fill(const std::vector<uint8_t>* values) {
  // Without a port, the extent is empty and the length label blank. Every index is still redrawn,
  // so the grid becomes blank.
  const std::optional<PortExtent> extent =
      port_ ? ExtentOf(*port_, ChosenPage()) : std::optional<PortExtent>();
  const PortExtent shown = extent.value_or(PortExtent{});
  length_->setText(extent ? QString::number(shown.count) : QString());
  // A null list draws the extent with no values. previous_ is handed to FillPortGrid in both
  // cases.
  const PortGrid cells = values ? FillPortGrid(shown, *values, true, previous_)
                                : FillPortGrid(shown, {}, false, previous_);
  for (int index = 0; index < kPortIndexes; ++index) {
    auto [row, col] = PortCellOf(static_cast<uint8_t>(index));
    grid_->SetCellText(row, col, Text(cells[index].text));
    PaintGridCell(*grid_, row, col, cells[index].shade);
  }
  grid_->Refresh();
}

void PortWindow::Read() {
  icons_.Hide();
  // Icons are hidden first, so a read that does nothing leaves neither icon showing.
  if (!port_) return;
  CLxComm* comm = Stopped();
  if (!comm) return;
  std::vector<uint8_t> values;
  const int32_t result = ReadWholePort(Access(*comm), *port_, ChosenPage(), values);
  Report(result);
  // A failed read leaves the cells as they were.
  if (result != 0) return;
  Fill(&values);
  // The value group follows the current cell only when that cell is an index the read returned.
  if (auto index = PortIndexOfCell(grid_->GetCurRow(), grid_->GetCurCol()))
    if (*index < values.size()) values_.Show(values[*index]);
}

void PortWindow::OnPageChosen() {
  if (!port_) return;
  CLxComm* comm = comm_();
  if (!comm) return;
  // A failed stop blanks the cells and reports, instead of keeping values from the previous page.
  if (int32_t stopped = comm->ScalerStop()) {
    Fill(nullptr);
    Report(stopped);
    return;
  }
  Read();
}

bool PortWindow::event(QEvent* event) {
  if (event->type() == QEvent::WindowActivate)
    platform::SendMessage(page_, kMsgPortWindowActive, reinterpret_cast<platform::WPARAM>(this), 0);
  return AccessWindow::event(event);
}

void PortWindow::closeEvent(QCloseEvent* event) {
  // Closing only hides the window; the page unticks its box.
  event->ignore();
  hide();
  platform::SendMessage(page_, kMsgPortWindowClosed, static_cast<platform::WPARAM>(number_), 0);
}

// The snap compares this window's left edge with the right edge of the page's top-level window,
// that is, its left plus its width.
void PortWindow::moveEvent(QMoveEvent* event) {
  AccessWindow::moveEvent(event);
  const QRect owner = page_->window()->frameGeometry();
  const int left = frameGeometry().left();
  const int snapped = SnappedPortWindowLeft(left, owner.left() + owner.width());
  // Moving it there moves it again, to where it then stays.
  if (snapped != left) move(snapped, frameGeometry().top());
}

void PortWindow::OnNotify(int32_t code, int32_t row, int32_t col) {
  if (code == kLXGridCellClicked) ReadIndex(row, col);
  if (code == kLXGridCellEdited) CommitCell(row, col);
}

// Cells that map to no index, such as headers, do nothing, as does a window with no port.
void PortWindow::ReadIndex(int row, int col) {
  const std::optional<uint8_t> index = PortIndexOfCell(row, col);
  if (!index || !port_) return;
  // An index the port does not have is refused before any device traffic.
  if (int32_t refused = CheckPortIndex(*port_, ChosenPage(), *index, PortAccess::kRead)) {
    Report(refused);
    return;
  }
  CLxComm* comm = Stopped();
  // ScalerStop may have identified another controller, which empties the window.
  if (!comm || !port_) return;
  uint8_t value = 0;
  const int32_t result = ReadPortIndex(Access(*comm), *port_, ChosenPage(), *index, value);
  Report(result);
  if (result != 0) return;
  grid_->SetCellText(row, col, Text(CellText(value)));
  values_.Show(value);
}

// Returns the result so OnBitClicked can undo its change. A missing port, a non-index cell or
// unparsable text reports kResultNotWritable without device traffic. The cell text is cleared only
// when the cell is an index but no port is shown.
int32_t PortWindow::CommitCell(int row, int col) {
  icons_.Hide();
  const std::optional<uint8_t> index = PortIndexOfCell(row, col);
  const CellEdit edit = ParseCellEdit(grid_->GetCellText(row, col).toStdString());
  if (!port_ || !index || edit.kind != CellEdit::Kind::kValue) {
    if (!port_ && index) grid_->SetCellText(row, col, {});
    Report(kResultNotWritable);
    return kResultNotWritable;
  }
  if (int32_t refused = CheckPortIndex(*port_, ChosenPage(), *index, PortAccess::kWrite)) {
    Report(refused);
    return refused;
  }
  CLxComm* comm = Stopped();
  if (!comm || !port_) return kResultNotRun;
  uint8_t readBack = 0;
  const int32_t result =
      WritePortIndex(Access(*comm), *port_, ChosenPage(), *index, edit.value, readBack);
  Report(result);
  // kResultNotWritable still returns a read-back value, so the cell shows what the device kept.
  if (result != 0 && result != kResultNotWritable) return result;
  grid_->SetCellText(row, col, Text(CellText(readBack)));
  values_.Show(readBack);
  return result;
}

// The cell text is changed first, because CommitCell parses the written value from the cell. If
// the text is not a value, the bit is applied to 0. Any non-zero commit result restores the old
// text and shows the previous value in the group.
void PortWindow::OnBitClicked(int bit, bool on) {
  const int row = grid_->GetCurRow(), col = grid_->GetCurCol();
  const std::optional<uint8_t> index = PortIndexOfCell(row, col);
  // Without a port, or at an index the port does not have, the box only goes back.
  if (!port_ || !index ||
      CheckPortIndex(*port_, ChosenPage(), *index, PortAccess::kWrite) == kResultOutOfPortRange) {
    values_.SetBit(bit, !on);
    return;
  }
  const QString old = grid_->GetCellText(row, col);
  const CellEdit edit = ParseCellEdit(old.toStdString());
  const uint8_t before = edit.kind == CellEdit::Kind::kValue ? edit.value : 0;
  grid_->SetCellText(row, col, Text(CellText(WithBit(before, bit, on))));
  if (CommitCell(row, col) != 0) {
    grid_->SetCellText(row, col, old);
    values_.Show(before);
  }
}

// Only rewrites the current cell's text, without device traffic. It returns false when the current
// cell is not an index, and the value is cut to 8 bits.
bool PortWindow::ShowSliderValue(uint32_t value) {
  if (!PortIndexOfCell(grid_->GetCurRow(), grid_->GetCurCol())) return false;
  grid_->SetCellText(grid_->GetCurRow(), grid_->GetCurCol(),
                     Text(CellText(static_cast<uint8_t>(value))));
  return true;
}

}  // namespace vorlik::regdesk
