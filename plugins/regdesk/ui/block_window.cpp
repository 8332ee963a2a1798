/*
 * Implements the OSD and USB window on top of AccessWindow, which supplies the grid, the pass and
 * fail icons and the bit boxes. Rebuild fills the grid from BlockEntries of the session's
 * description. Row 0 and column 0 are headers, so row r holds entries_[r-1] and column c holds
 * byte c-1; EntryByteOf maps a cell back to that pair. ReadAll, ReadByte and CommitCell each get a
 * comm from Stopped() and return when it gives none. The bit boxes change the current cell's text
 * and commit it exactly like an edit.
 */
#include "plugins/regdesk/ui/block_window.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <algorithm>

#include "libs/grid/lx_grid.h"
#include "platform/qt/control_id.h"
#include "platform/qt/window_message.h"
#include "platform/qt/window_notify.h"
#include "plugins/regdesk/core/session/cell_value.h"
#include "plugins/regdesk/ui/progress_window.h"
#include "plugins/regdesk/ui/regdesk_messages.h"

namespace vorlik::regdesk {

namespace {

using platform::MakeControl;

// Pixel widths of the entry column and of each byte column.
constexpr int kEntryWidth = 52;
constexpr int kByteWidth = 40;

QString Text(const std::string& text) {
  return QString::fromStdString(text);
}

uint32_t GridId(Block block) {
  return block == Block::kOsd ? 1016 : 1099;
}

}  // namespace

BlockWindow::BlockWindow(QWidget* page, Block block, RegisterSession& session,
                         std::function<CLxComm*()> comm, ResultSink& results,
                         platform::UserPrompt& prompt)
    : AccessWindow(page, {GridId(block), 1071, 1072, {.group = 1070, .firstBit = 1037}, true}, session,
                   std::move(comm), results, prompt),
      block_(block) {
  setObjectName(block == Block::kOsd ? "1018" : "1021");
  setWindowTitle(block == Block::kOsd ? "OSD Window" : "USB Window");
  dataAddress_ = MakeControl<QLabel>(this, 1068);
  read_ = MakeControl<QPushButton>(this, 1008, "Read");
  // A click on a bit box goes to OnBitClicked, which rewrites and writes the current cell.
  values_.bitClicked = [this](int bit, bool on) { OnBitClicked(bit, on); };

  auto* buttons = new QHBoxLayout;
  for (QPushButton* button : {read_, run_, stop_}) buttons->addWidget(button);
  auto* label = new QHBoxLayout;
  label->addWidget(MakeControl<QLabel>(this, 1078, "Data addresss : 0x"));
  label->addWidget(dataAddress_);
  label->addStretch();
  label->addWidget(icons_.Pass());
  label->addWidget(icons_.Fail());
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(grid_, 1);
  layout->addLayout(buttons);
  layout->addLayout(label);
  layout->addWidget(values_.Group());
  resize(block == Block::kOsd ? 260 : 300, 520);

  connect(read_, &QPushButton::clicked, this, &BlockWindow::ReadAll);
  // Rebuild runs once here so the grid has its rows before any session change arrives.
  Rebuild();
}

void BlockWindow::SessionChanged(unsigned parts) {
  // Only a change of controller alters the entries; other session changes leave the grid as it is.
  if (parts & kSessionController) Rebuild();
}

void BlockWindow::Rebuild() {
  const ScalerInfo& info = session_.Description();
  entries_ = BlockEntries(info, block_);
  grid_->Clear();
  // Row 0 is the header. Column 0 names the entry, and column byte+1 holds byte number byte.
  grid_->InitList(1, BlockColumns(block_), this, GridId(block_));
  grid_->SetEditable(true);
  grid_->SetHeaderColumn(true);
  grid_->SetCellText(0, 0, "Entry");
  grid_->SetColWidth(0, kEntryWidth);
  for (int byte = 0; byte < BytesPerEntry(block_); ++byte) {
    grid_->SetCellText(0, byte + 1, "Byte" + QString::number(byte));
    grid_->SetColWidth(byte + 1, kByteWidth);
  }
  for (uint16_t entry : entries_) grid_->AddRow(Text(EntryText(entry)));
  grid_->Refresh();
  // With no entries the label stays empty instead of showing a block address.
  dataAddress_->setText(entries_.empty() ? QString() : Text(EntryText(BlockAddress(info, block_))));
  icons_.Hide();
}

int BlockWindow::RowOf(uint16_t entry) const {
  // lower_bound needs entries_ sorted ascending; the +1 skips the header row. For example, entries
  // {0x10, 0x20, 0x30} give row 2 for 0x20 and -1 for 0x25.
  const auto at = std::lower_bound(entries_.begin(), entries_.end(), entry);
  return at == entries_.end() || *at != entry ? -1 : static_cast<int>(at - entries_.begin()) + 1;
}

std::optional<std::pair<uint16_t, int>> BlockWindow::EntryByteOf(int row, int col) const {
  // Header cells give none. For example, row 3 and column 2 give entries_[2] and byte 1.
  if (row < 1 || static_cast<size_t>(row) > entries_.size() || col < 1 ||
      col > BytesPerEntry(block_))
    return std::nullopt;
  return std::pair(entries_[static_cast<size_t>(row) - 1], col - 1);
}

void BlockWindow::ReadAll() {
  icons_.Hide();
  CLxComm* comm = Stopped();
  if (!comm) return;
  const RegisterAccess access = Access(*comm);
  std::vector<EntryBytes> values;
  ProgressWindow progress(this,
                          block_ == Block::kOsd ? OperationCode::kOsdRead : OperationCode::kUsbRead,
                          *comm, results_, prompt_);
  const int32_t result = progress.Run([&access, &values, block = block_](BatchProgress steps) {
    return ReadBlockEntries(access, block, steps, values);
  });
  // What a cancelled read got is shown; a failed one leaves the grid as it was.
  if (result == 0 || result == kResultUserCancel) {
    // Only as many rows as values arrived are written; any rows past them keep their old text.
    for (size_t i = 0; i < values.size() && i < entries_.size(); ++i)
      for (int byte = 0; byte < BytesPerEntry(block_); ++byte)
        grid_->SetCellText(static_cast<int>(i) + 1, byte + 1, Text(CellText(values[i][byte])));
    grid_->Refresh();
  }
  // The bit boxes follow the current cell's text, but only when it is a byte cell holding a valid
  // value.
  if (auto cell = EntryByteOf(grid_->GetCurRow(), grid_->GetCurCol())) {
    const CellEdit shown =
        ParseCellEdit(grid_->GetCellText(grid_->GetCurRow(), grid_->GetCurCol()).toStdString());
    if (shown.kind == CellEdit::Kind::kValue) values_.Show(shown.value);
  }
  icons_.Show(result);
}

void BlockWindow::closeEvent(QCloseEvent* event) {
  // Ignoring the close keeps the window alive, only hidden, for the next time it is shown.
  event->ignore();
  hide();
  // Only the USB window sends kMsgUsbWindowClosed; closing the OSD window tells the page nothing.
  if (block_ == Block::kUsb) platform::SendMessage(page_, kMsgUsbWindowClosed, 0, 0);
}

void BlockWindow::OnNotify(int32_t code, int32_t row, int32_t col) {
  // A click reads the byte from the device at once; a finished edit writes it.
  if (code == kLXGridCellClicked) ReadByte(row, col);
  if (code == kLXGridCellEdited) CommitCell(row, col);
}

void BlockWindow::ReadByte(int row, int col) {
  const auto cell = EntryByteOf(row, col);
  if (!cell) return;
  icons_.Hide();
  CLxComm* comm = Stopped();
  if (!comm) return;
  uint8_t value = 0;
  // cell->first is the entry address and cell->second the byte index within it.
  const int32_t result = ReadBlockByte(Access(*comm), block_, cell->first, cell->second, value);
  Report(result);
  // On failure the cell keeps its old text; Report has already posted the result.
  if (result != 0) return;
  grid_->SetCellText(row, col, Text(CellText(value)));
  values_.Show(value);
}

bool BlockWindow::CommitCell(int row, int col) {
  const auto cell = EntryByteOf(row, col);
  if (!cell) return false;
  icons_.Hide();
  // An emptied cell writes 0; a text that is no byte is refused before any device access.
  const CellEdit edit = ParseCellEdit(grid_->GetCellText(row, col).toStdString());
  if (edit.kind == CellEdit::Kind::kError) {
    prompt_.Message(kErrorValueMessage);
    // The refusal is posted as kResultNotWritable so the icons show it like a device refusal.
    Report(kResultNotWritable);
    return false;
  }
  CLxComm* comm = Stopped();
  if (!comm) return false;
  uint8_t readBack = 0;
  const int32_t result =
      WriteBlockByte(Access(*comm), block_, cell->first, cell->second, edit.value, readBack);
  Report(result);
  // The cell shows the read-back byte, so after a refused write it holds the device's value rather
  // than the typed text.
  if (result == 0 || result == kResultNotWritable) {
    grid_->SetCellText(row, col, Text(CellText(readBack)));
    values_.Show(readBack);
  }
  return result == 0;
}

void BlockWindow::OnBitClicked(int bit, bool on) {
  const int row = grid_->GetCurRow(), col = grid_->GetCurCol();
  if (!EntryByteOf(row, col)) {
    // With no byte cell current the box is set back, since there is nothing to write.
    values_.SetBit(bit, !on);
    return;
  }
  const QString old = grid_->GetCellText(row, col);
  const CellEdit edit = ParseCellEdit(old.toStdString());
  // A cell whose text is empty or not a valid byte starts from 0 before the bit is applied.
  const uint8_t before = edit.kind == CellEdit::Kind::kValue ? edit.value : 0;
  grid_->SetCellText(row, col, Text(CellText(WithBit(before, bit, on))));
  // A failed commit puts back both the cell text and the box, so the grid and the boxes keep
  // agreeing.
  if (!CommitCell(row, col)) {
    grid_->SetCellText(row, col, old);
    values_.SetBit(bit, !on);
  }
}

}  // namespace vorlik::regdesk
