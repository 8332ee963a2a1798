/*
 * Holds what both register pages share: the grid, the page box, the Read, Read All, Stop, Run and
 * Compare buttons, the value controls and the field edit box. Grid notices arrive as window
 * messages in event() and become click, edit and row handlers that call the session and repaint
 * cells. Once Start has added the page as listener, the session reports its own changes through
 * SessionChanged. Read and Read All stop the scaler, run in a ProgressWindow and repaint what was
 * read. cellAction_ keeps SessionChanged from repainting during the page's own cell actions, and
 * rebuilds_ tells a click that the grid was rebuilt meanwhile.
 */
#include "plugins/regdesk/ui/register_page_base.h"

#include <QScopedValueRollback>
#include <QSignalBlocker>
#include <limits>

#include "common/files/file_dialogs.h"
#include "platform/qt/control_id.h"
#include "platform/qt/window_message.h"
#include "platform/qt/window_notify.h"
#include "plugins/regdesk/core/operations/read_all_file.h"
#include "plugins/regdesk/core/session/hex_edit.h"
#include "plugins/regdesk/core/session/page_box.h"
#include "plugins/regdesk/ui/page_select_dialog.h"
#include "plugins/regdesk/ui/progress_window.h"

namespace vorlik::regdesk {

namespace {

using platform::MakeControl;

constexpr char kDumpFilter[] = "BIN File(*.bin)|*.bin||";
constexpr uint32_t kReservedGrey = 0x808080;
constexpr uint32_t kChangedRed = 255;

QString Text(const std::string& text) {
  return QString::fromStdString(text);
}

// 0x00BBGGRR, as the grid takes colours.
uint32_t GridColour(const QColor& colour) {
  // Example: QColor(0x12, 0x34, 0x56) gives 0x00563412.
  return static_cast<uint32_t>(colour.blue()) << 16 | static_cast<uint32_t>(colour.green()) << 8 |
         static_cast<uint32_t>(colour.red());
}

}  // namespace

RegisterPageBase::RegisterPageBase(QWidget* parent, QWidget* host, RegisterPageSession& session,
                                   std::function<CLxComm*()> comm, platform::UserPrompt& prompt,
                                   const RegisterPageIds& ids, const ValueScale& scale,
                                   FieldEditWindow& fieldEdit)
    : QWidget(parent),
      host_(host),
      comm_(std::move(comm)),
      prompt_(prompt),
      results_(host),
      grid_(MakeControl<grid::CDLXGrid>(this, static_cast<int>(ids.grid))),
      pageBox_(MakeControl<AutoComboBox>(this, ids.pageBox)),
      read_(MakeControl<QPushButton>(this, ids.read, "Read")),
      readAll_(MakeControl<QPushButton>(this, 1010, "Read All")),
      stop_(MakeControl<QPushButton>(this, 1013, "Stop")),
      run_(MakeControl<QPushButton>(this, 1014, "Run")),
      compare_(MakeControl<QPushButton>(this, 1026, "Compare")),
      values_(this, scale, ids.values, "Bits", ids.bitsPerRow, true),
      fieldEditWin_(MakeControl<QCheckBox>(this, ids.fieldEditBox, ids.fieldEditText)),
      fieldEdit_(fieldEdit),
      session_(session),
      gridId_(ids.grid),
      map32_(ids.map32),
      headerWidth_(ids.headerWidth),
      cellWidth_(ids.cellWidth) {
  setObjectName(ids.page);
  pageBox_->setMinimumContentsLength(24);
  connect(read_, &QPushButton::clicked, this, [this] { Read(); });
  connect(readAll_, &QPushButton::clicked, this, [this] { ReadAll(); });
  connect(compare_, &QPushButton::clicked, this, [this] { OpenCompare(); });
  // Stop and Run share one handler through a member pointer; each click posts its result, and
  // nothing happens without a connection.
  for (auto [button, command] :
       {std::pair(stop_, &CLxComm::ScalerStop), std::pair(run_, &CLxComm::ScalerRun)})
    connect(button, &QPushButton::clicked, this, [this, command] {
      if (CLxComm* comm = comm_()) results_.PostResult((comm->*command)());
    });
  connect(pageBox_, &QComboBox::activated, this, &RegisterPageBase::OnPageChosen);
  values_.bitClicked = [this](int bit, bool on) { OnBitClicked(bit, on); };
  // The slider's preview changes only the current cell's text; the register is written when
  // committed arrives, through the same path as a grid edit.
  values_.previewed = [this](uint32_t value) {
    ShowCell({grid_->GetCurRow(), grid_->GetCurCol()}, value);
    return true;
  };
  values_.committed = [this] { OnCellEdited(grid_->GetCurRow(), grid_->GetCurCol()); };
  FollowFieldEdit(ids.map32);
  // Without the library a Read All is saved as plain text, and the save says so.
  aes_.Bind();
}

RegisterPageBase::~RegisterPageBase() {
  session_.RemoveListener(this);
  // Pairs with the constructor's Bind.
  aes_.Release();
}

void RegisterPageBase::Start() {
  // The grid is built before the page listens, so the first notice finds it complete; each page
  // calls this once its own controls exist.
  Rebuild();
  session_.AddListener(this);
}

void RegisterPageBase::FollowFieldEdit(bool map32) {
  connect(fieldEditWin_, &QCheckBox::toggled, this, [this](bool on) {
    // Unchecking only hides the field edit window through reject(); checking shows it on the
    // selected register, if there is one.
    if (!on) return fieldEdit_.reject();
    fieldEdit_.show();
    if (auto address = SelectedAddress()) ShowInFieldEdit(*address);
  });
  fieldEdit_.Follow(map32, {.selectRegister = [this](uint32_t address) { SelectRegister(address); },
                            .registerWritten =
                                [this](uint32_t address) {
                                  // A written register is repainted only when it is on the shown
                                  // pages, and the value controls follow only when it is the
                                  // selected one; an empty selection never matches.
                                  if (auto cell = session_.CellOf(address))
                                    ShowCell(*cell, session_.Value(address));
                                  if (address == SelectedAddress())
                                    values_.Show(session_.Value(address));
                                },
                            .closed = [this] { fieldEditWin_->setChecked(false); }});
}

void RegisterPageBase::ShowInFieldEdit(uint32_t address) {
  if (map32_)
    fieldEdit_.ShowRegister32(address);
  else
    fieldEdit_.ShowRegister(static_cast<uint16_t>(address));
}

bool RegisterPageBase::event(QEvent* event) {
  if (platform::HandleWindowMessage(
          event, [this](platform::UINT message, platform::WPARAM wParam, platform::LPARAM lParam) {
            // Only notices from this page's grid are dispatched, read as LXGridNotify from lParam;
            // every message, these included, still goes to HandleMessage.
            if (message == platform::kMsgNotify && wParam == gridId_) {
              const auto* notify = reinterpret_cast<const LXGridNotify*>(lParam);
              switch (notify->hdr.code) {
                case kLXGridCellClicked:
                  OnCellClicked(notify->row, notify->col);
                  break;
                case kLXGridCellEdited:
                  OnCellEdited(notify->row, notify->col);
                  break;
                case kLXGridRowActivated:
                  OnRowActivated(notify->row);
                  break;
                default:
                  break;
              }
            }
            HandleMessage(message, wParam);
            return platform::LRESULT{0};
          }))
    return true;
  return QWidget::event(event);
}

void RegisterPageBase::SessionChanged(unsigned parts) {
  // A new controller means new pages and columns, and the rebuild redraws everything, so nothing
  // else is checked.
  if (parts & kSessionController) {
    Rebuild();
    return;
  }
  if (parts & kSessionOptions) OptionsChanged();
  // Whatever else changed a value (a write's read-back elsewhere, a combined field) concerns the
  // selected cell; the page's own cell actions show their register when they are done, and reads
  // repaint their own registers.
  if ((parts & kSessionImage) && !cellAction_)
    if (auto address = SelectedAddress())
      ShowCell({grid_->GetCurRow(), grid_->GetCurCol()}, session_.Value(*address));
}

void RegisterPageBase::Rebuild() {
  ++rebuilds_;
  grid_->Clear();
  // One extra column holds the address header: a 16-column session gives grid columns 0 to 16.
  const int columns = session_.Columns() + 1;
  grid_->InitList(1, columns, this, gridId_);
  grid_->SetEditable(true);
  grid_->SetHeaderColumn(true);
  grid_->SetCellText(0, 0, "Addr");
  grid_->SetColWidth(0, headerWidth_);
  for (int col = 1; col < columns; ++col) {
    grid_->SetCellText(0, col, Text(session_.ColumnHeader(col)));
    grid_->SetColWidth(col, cellWidth_);
  }
  std::vector<RegisterShade> shades;
  // Session row r is grid row r + 1, since row 0 is the header; only cells with an address get a
  // shade.
  for (size_t row = 0; row < session_.RowCount(); ++row) {
    grid_->AddRow(Text(session_.RowHeaderAt(row)));
    for (int col = 1; col < columns; ++col)
      if (auto address = session_.AddressAt({static_cast<int>(row) + 1, col}))
        shades.push_back({*address, session_.ShadeOf(*address)});
  }
  // Cells stay empty until their registers are read.
  Paint(shades, false);
  grid_->Refresh();
  // The page box is refilled and the top-left register cell selected; with no rows nothing is
  // selected.
  FillPageBox(session_.PageBoxEntries());
  if (session_.RowCount() > 0) grid_->SelectCell(1, 1);
}

void RegisterPageBase::PaintCell(GridCell cell, CellShade shade) {
  // Both colours are set each time, starting from the grid's default, so a cell that goes back to
  // kPlain loses any earlier colour.
  LXGridCellStyle style{};
  style.row = cell.row;
  style.col = cell.col;
  style.flags = kLXGridStyleBackground | kLXGridStyleText;
  style.background = static_cast<int32_t>(kLXGridDefaultColour);
  style.text = static_cast<int32_t>(kLXGridDefaultColour);
  switch (shade) {
    case CellShade::kPlain:
      break;
    case CellShade::kReserved:
      style.background = kReservedGrey;
      break;
    case CellShade::kHighlight:
      style.background = static_cast<int32_t>(GridColour(palette().color(QPalette::Highlight)));
      style.text = static_cast<int32_t>(GridColour(palette().color(QPalette::HighlightedText)));
      break;
    case CellShade::kChanged:
      style.background = kChangedRed;
      break;
  }
  grid_->SetCellStyle(style);
}

void RegisterPageBase::ShowCell(GridCell cell, uint32_t value) {
  // The header row and column hold no register and are never written.
  if (cell.row <= 0 || cell.col <= 0) return;
  ++cellPaints_;
  grid_->SetCellText(cell.row, cell.col, Text(session_.ValueText(value)));
}

void RegisterPageBase::Paint(const std::vector<RegisterShade>& shades, bool withValues) {
  for (const RegisterShade& shaded : shades) {
    const std::optional<GridCell> cell = session_.CellOf(shaded.address);
    // Registers off the shown pages have no cell and are skipped.
    if (!cell) continue;
    PaintCell(*cell, shaded.shade);
    if (withValues) ShowCell(*cell, session_.Value(shaded.address));
  }
}

void RegisterPageBase::FillPageBox(const std::vector<std::string>& entries) {
  // Signals are blocked while the box is refilled and set to its first entry (or -1 when empty),
  // so no page choice fires.
  QSignalBlocker quiet(pageBox_);
  pageBox_->clear();
  for (const std::string& entry : entries) pageBox_->addItem(Text(entry));
  pageBox_->setCurrentIndex(pageBox_->count() > 0 ? 0 : -1);
  ShowTooltip(pageBox_->currentText().toStdString());
}

void RegisterPageBase::ShowTooltip(const std::string& entry) {
  pageBox_->setToolTip(Text(TooltipText(entry)));
}

void RegisterPageBase::OnRowActivated(int row) {
  // The header row maps to no page.
  if (row <= 0) return;
  std::vector<std::string> entries;
  for (int i = 0; i < pageBox_->count(); ++i)
    entries.push_back(pageBox_->itemText(i).toStdString());
  // The session matches grid row minus one against the box's current texts; a negative index means
  // no entry, and the box is left as it was.
  const int entry = session_.EntryOfRow(entries, static_cast<size_t>(row) - 1);
  if (entry < 0) return;
  // No signals while the box follows the row.
  QSignalBlocker quiet(pageBox_);
  pageBox_->setCurrentIndex(entry);
  ShowTooltip(entries[static_cast<size_t>(entry)]);
}

void RegisterPageBase::OnPageChosen(int index) {
  const std::string entry = pageBox_->itemText(index).toStdString();
  ShowTooltip(entry);
  const std::optional<size_t> row = session_.FirstRowOfEntry(entry);
  if (!row) return;
  const int gridRow = static_cast<int>(*row) + 1;
  // Column 0 is selected so the read takes the entry's first row. The read may rebuild the grid
  // and move the selection, so the selection is set again afterwards.
  grid_->SelectCell(gridRow, 0);
  Read();
  grid_->SelectCell(gridRow, 0);
}

std::optional<uint32_t> RegisterPageBase::SelectedAddress() const {
  // None where the cell has no register.
  return session_.AddressAt({grid_->GetCurRow(), grid_->GetCurCol()});
}

size_t RegisterPageBase::SelectedRowIndex() const {
  const int32_t row = grid_->GetCurRow();
  // The header row, or no selection, gives the largest size_t instead of an index.
  return row > 0 ? static_cast<size_t>(row) - 1 : std::numeric_limits<size_t>::max();
}

bool RegisterPageBase::StopScaler(CLxComm& comm) {
  const int32_t stopped = comm.ScalerStop();
  results_.PostResult(stopped);
  // The result goes to the host either way; only 0 counts as stopped.
  return stopped == 0;
}

bool RegisterPageBase::SelectRegisterCell(uint32_t address) {
  const std::optional<GridCell> cell = session_.CellOf(address);
  if (!cell) return false;
  grid_->SelectCell(cell->row, cell->col);
  return true;
}

bool RegisterPageBase::ShowRegisterValue(uint32_t address, uint32_t value) {
  // The value shown is the one passed in; for a bit click it is the value SetBit reported, not the
  // session's.
  if (!SelectRegisterCell(address)) return false;
  ShowCell(*session_.CellOf(address), value);
  values_.Show(value);
  return true;
}

void RegisterPageBase::ShowRegister(uint32_t address) {
  // The field edit window follows only while it is visible.
  if (ShowRegisterValue(address, session_.Value(address)) && fieldEdit_.isVisible())
    ShowInFieldEdit(address);
}

void RegisterPageBase::SelectRegister(uint32_t address) {
  const std::optional<GridCell> cell = session_.CellOf(address);
  if (!cell) return;
  grid_->SelectCell(cell->row, cell->col);
  // Selecting and then clicking runs the same read as a user's click.
  OnCellClicked(cell->row, cell->col);
}

void RegisterPageBase::OnCellClicked(int row, int col) {
  const std::optional<uint32_t> address = session_.AddressAt({row, col});
  CLxComm* comm = comm_();
  if (!address || !comm) return;
  // The access windows get the address before the read, as the click happens.
  RegisterClicked(*address);
  const uint64_t built = rebuilds_;
  int32_t result = 0;
  {
    // While set, SessionChanged leaves this read's image change to the code below; the rollback
    // clears the flag when the block ends.
    const QScopedValueRollback acting(cellAction_, true);
    result = session_.ReadCell(*comm, results_, *address);
  }
  // A rebuild during the read laid the grid out anew, so the address is handed over once more.
  if (rebuilds_ != built) RegisterClicked(*address);
  // Success shows the value read; a failure only keeps the register's cell selected.
  if (result == 0)
    ShowRegister(*address);
  else
    SelectRegisterCell(*address);
}

void RegisterPageBase::OnCellEdited(int row, int col) {
  CLxComm* comm = comm_();
  if (!comm) return;
  const std::optional<uint32_t> address = session_.AddressAt({row, col});
  const std::string text = grid_->GetCellText(row, col).toStdString();
  {
    const QScopedValueRollback acting(cellAction_, true);
    // The address may be empty for a cell with no register; the session gets it as it is.
    session_.CommitCell(*comm, results_, prompt_, address, text);
  }
  // A cleared cell stays empty; any other text gives way to what the register holds.
  if (!address || ParseHexEdit(text, 0xFFFFFFFF).kind == HexEdit::Kind::kEmpty) return;
  ShowRegister(*address);
}

void RegisterPageBase::OnBitClicked(int bit, bool on) {
  const std::optional<uint32_t> address = SelectedAddress();
  CLxComm* comm = comm_();
  if (!address || !comm) return;
  uint32_t shown = 0;
  {
    const QScopedValueRollback acting(cellAction_, true);
    // The cell's current text goes with the bit, and shown receives the value to display.
    session_.SetBit(*comm, results_, *address,
                    grid_->GetCellText(grid_->GetCurRow(), grid_->GetCurCol()).toStdString(), bit,
                    on, shown);
  }
  ShowRegisterValue(*address, shown);
}

void RegisterPageBase::Read() {
  // The range comes from the selected row; with none, nothing is read and the scaler is not
  // touched.
  std::optional<AddressRange> range = session_.ReadRangeOf(SelectedRowIndex(), prompt_);
  CLxComm* comm = comm_();
  if (!range || !comm || !StopScaler(*comm)) return;
  // The host may have identified another controller during ScalerStop: the grid then shows its
  // pages, and the range is taken again from them.
  range = session_.ReadRangeOf(SelectedRowIndex(), prompt_);
  if (!range) return;
  // Run returns only after the dialog has closed and its worker has joined, so the session and
  // comm the worker uses stay in place meanwhile.
  ProgressWindow progress(this, session_.RangeReadOperation(), *comm, results_, prompt_);
  progress.Run([this, comm, range](BatchProgress steps) {
    return session_.RunRangeRead(*comm, *range, steps);
  });
  // Painted whatever the result; TakeRangeRead gives the shades of the range, which are repainted
  // with their values.
  Paint(session_.TakeRangeRead(*range), true);
  if (auto selected = SelectedAddress()) values_.Show(session_.Value(*selected));
}

void RegisterPageBase::ReadAll() {
  PageSelectDialog pages(this, session_);
  if (pages.exec() != QDialog::Accepted) return;
  CLxComm* comm = comm_();
  // The scaler must stop first; a failed stop ends the Read All after the pages were chosen.
  if (!comm || !StopScaler(*comm)) return;
  const std::vector<uint8_t> selection = session_.StartReadAll();
  std::string text;
  ProgressWindow progress(this, session_.ReadAllOperation(), *comm, results_, prompt_);
  // selection and text are captured by reference, which holds because Run returns only after the
  // worker has joined.
  const int32_t result = progress.Run([this, comm, &selection, &text](BatchProgress steps) {
    return session_.RunReadAll(*comm, selection, steps, text);
  });
  // Only the pages read are repainted: a failure or a cancel leaves the others as they were.
  Paint(session_.TakeReadAll(), true);
  if (auto selected = SelectedAddress()) values_.Show(session_.Value(*selected));
  // complete is true only for result 0.
  SaveReadAll(text, result == 0);
}

void RegisterPageBase::SaveReadAll(const std::string& text, bool complete) {
  // What was read is kept even when the Read All did not finish: in a file of its own.
  std::string path;
  // A cancelled file dialog saves nothing.
  if (!files::AskSaveFileName(prompt_, kDumpFilter, path)) return;
  const SavedReadAll saved = SaveReadAllFile(prompt_, path, text, complete, &aes_);
  const std::string notice = ReadAllSaveNotice(path, saved, true);
  // An empty notice shows no message.
  if (!notice.empty()) prompt_.Message(notice);
}

}  // namespace vorlik::regdesk
