#include "register32_page.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "compare_dialog.h"
#include "control_id.h"
#include "hex_edit.h"
#include "page_select32_dialog.h"
#include "progress_window.h"

namespace vorlik::regdesk {

namespace {

constexpr int kHeaderWidth = 72;
constexpr int kCellWidth = 78;

QString Text(const std::string& text) {
  return QString::fromStdString(text);
}

}  // namespace

Register32Page::Register32Page(QWidget* parent, QWidget* host, Register32Session& session,
                               std::function<CLxComm*()> comm, platform::UserPrompt& prompt,
                               FieldEditWindow& fieldEdit)
    : RegisterPageBase(
          parent, host, std::move(comm), prompt,
          {"1024",
           kGrid32NotifyId,
           1104,
           1108,
           {.firstBit = 1110, .slider = 1107, .decimal = 1109, .down = 1105, .up = 1106},
           16},
          kWord32Scale),
      session_(session),
      fieldEdit_(fieldEdit) {
  BuildControls();
  FollowFieldEdit();
  Rebuild();
  session_.AddListener(this);
}

Register32Page::~Register32Page() {
  session_.RemoveListener(this);
}

void Register32Page::BuildControls() {
  fieldEditWin_ = platform::MakeControl<QCheckBox>(this, 1143, "Access Filed Edit Window");

  auto* top = new QHBoxLayout;
  top->addWidget(new QLabel("Page select :", this));
  top->addWidget(pageBox_, 1);
  for (QPushButton* button : {read_, readAll_, stop_, run_, compare_}) top->addWidget(button);
  values_.SliderRow()->addWidget(fieldEditWin_);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addWidget(grid_, 1);
  layout->addWidget(values_.Group());
  resize(840, 600);
}

void Register32Page::FollowFieldEdit() {
  connect(fieldEditWin_, &QCheckBox::toggled, this, [this](bool on) {
    if (!on) return fieldEdit_.reject();
    fieldEdit_.show();
    if (auto address = SelectedAddress()) fieldEdit_.ShowRegister32(*address);
  });
  fieldEdit_.Follow(true, {.selectRegister = [this](uint32_t address) { SelectRegister(address); },
                           .registerWritten =
                               [this](uint32_t address) {
                                 if (const int row = RowOf(address); row >= 0)
                                   ShowCell(row, static_cast<int>((address & 0xF) >> 2) + 1,
                                            session_.Value(address));
                                 if (address == SelectedAddress())
                                   values_.Show(session_.Value(address));
                               },
                           .closed = [this] { fieldEditWin_->setChecked(false); }});
}

void Register32Page::SelectRegister(uint32_t address) {
  const int row = RowOf(address);
  if (row < 0) return;
  const int col = static_cast<int>((address & 0xF) >> 2) + 1;
  grid_->SelectCell(row, col);
  OnCellClicked(row, col);
}

void Register32Page::OpenCompare() {
  if (CLxComm* comm = comm_())
    OpenCompareDialog(this, session_.Session(), *comm, results_, prompt_, true);
}

void Register32Page::SessionChanged(unsigned parts) {
  if (parts & kSessionController) {
    Rebuild();
    return;
  }
  // "Hide reserve" changes only the page box: the grid lists every page.
  if (parts & kSessionOptions) FillPageBox(session_.PageBoxEntries());
  if (parts & kSessionImage)
    if (auto address = SelectedAddress())
      ShowCell(grid_->GetCurRow(), grid_->GetCurCol(), session_.Value(*address));
}

void Register32Page::Rebuild() {
  StartGrid(kGrid32Columns, kHeaderWidth, kCellWidth,
            [](int col) { return Text(ColumnHeader32(col)); });
  std::vector<Cell32Shade> shades;
  for (uint32_t rowAddress : session_.Rows()) {
    grid_->AddRow(Text(RowHeader32(rowAddress)));
    for (int col = 1; col < kGrid32Columns; ++col) {
      const uint32_t address = CellAddress32(rowAddress, col);
      shades.push_back({address, session_.ShadeOf(address)});
    }
  }
  // Cells stay empty until their registers are read.
  Paint(shades, false);
  grid_->Refresh();
  FillPageBox(session_.PageBoxEntries());
  if (!session_.Rows().empty()) grid_->SelectCell(1, 1);
}

void Register32Page::Paint(const std::vector<Cell32Shade>& shades, bool withValues) {
  for (const Cell32Shade& cell : shades) {
    const int row = RowOf(cell.address);
    if (row < 0) continue;
    const int col = static_cast<int>((cell.address & 0xF) >> 2) + 1;
    PaintCell(row, col, cell.shade);
    if (withValues) ShowCell(row, col, session_.Value(cell.address));
  }
}

QString Register32Page::CellValueText(uint32_t value) const {
  return Text(CellText32(value));
}

std::optional<uint32_t> Register32Page::AddressOf(int row, int col) const {
  const std::vector<uint32_t>& rows = session_.Rows();
  if (row <= 0 || col <= 0 || col >= kGrid32Columns || static_cast<size_t>(row) > rows.size())
    return std::nullopt;
  return CellAddress32(rows[static_cast<size_t>(row) - 1], col);
}

std::optional<uint32_t> Register32Page::SelectedAddress() const {
  return AddressOf(grid_->GetCurRow(), grid_->GetCurCol());
}

int Register32Page::RowOf(uint32_t address) const {
  const std::optional<size_t> first = FirstRowOfPage32(session_.Rows(), address >> 8);
  return first ? static_cast<int>(*first) + 1 + static_cast<int>((address >> 4) & 0xF) : -1;
}

bool Register32Page::SelectRegisterCell(uint32_t address) {
  const int row = RowOf(address);
  if (row < 0) return false;
  grid_->SelectCell(row, static_cast<int>((address & 0xF) >> 2) + 1);
  return true;
}

bool Register32Page::ShowRegisterValue(uint32_t address, uint32_t value) {
  if (!SelectRegisterCell(address)) return false;
  ShowCell(RowOf(address), static_cast<int>((address & 0xF) >> 2) + 1, value);
  values_.Show(value);
  return true;
}

void Register32Page::ShowRegister(uint32_t address) {
  if (ShowRegisterValue(address, session_.Value(address)) && fieldEdit_.isVisible())
    fieldEdit_.ShowRegister32(address);
}

void Register32Page::OnCellClicked(int row, int col) {
  const std::optional<uint32_t> address = AddressOf(row, col);
  CLxComm* comm = comm_();
  if (!address || !comm) return;
  if (session_.ReadCell(*comm, results_, *address) == 0)
    ShowRegister(*address);
  else
    SelectRegisterCell(*address);
}

void Register32Page::OnCellEdited(int row, int col) {
  CLxComm* comm = comm_();
  if (!comm) return;
  const std::optional<uint32_t> address = AddressOf(row, col);
  const std::string text = grid_->GetCellText(row, col).toStdString();
  session_.CommitCell(*comm, results_, prompt_, address, text);
  // A cleared cell stays empty; any other text gives way to what the register holds.
  if (!address || ParseHexEdit(text, 0xFFFFFFFF).kind == HexEdit::Kind::kEmpty) return;
  ShowRegister(*address);
}

int Register32Page::EntryOfRow(std::span<const std::string> entries, int row) const {
  const std::vector<uint32_t>& rows = session_.Rows();
  if (row <= 0 || static_cast<size_t>(row) > rows.size()) return -1;
  return EntryOfPage32(entries, rows[static_cast<size_t>(row) - 1] >> 8);
}

std::optional<int> Register32Page::FirstRowOfEntry(const std::string& entry) const {
  const std::optional<uint32_t> page = Page32OfEntry(entry);
  const std::optional<size_t> row = page ? FirstRowOfPage32(session_.Rows(), *page) : std::nullopt;
  return row ? std::optional<int>(static_cast<int>(*row) + 1) : std::nullopt;
}

void Register32Page::OnBitClicked(int bit, bool on) {
  const std::optional<uint32_t> address = SelectedAddress();
  CLxComm* comm = comm_();
  if (!address || !comm) return;
  uint32_t shown = 0;
  session_.SetBit(*comm, results_, *address,
                  grid_->GetCellText(grid_->GetCurRow(), grid_->GetCurCol()).toStdString(), bit, on,
                  shown);
  ShowRegisterValue(*address, shown);
}

void Register32Page::Read() {
  std::optional<AddressRange32> range = session_.ReadRangeOf(SelectedRowIndex(), prompt_);
  CLxComm* comm = comm_();
  if (!range || !comm || !StopScaler(*comm)) return;
  // ScalerStop may have identified another controller: the range is taken again.
  range = session_.ReadRangeOf(SelectedRowIndex(), prompt_);
  if (!range) return;
  const RegisterAccess access(session_.Description(), {}, *comm);
  std::vector<uint32_t> words;
  ProgressWindow progress(this, OperationCode::kReadRange32, *comm, results_, prompt_);
  progress.Run([&access, range, &words](BatchProgress steps) {
    return ReadRange32(access, range->first, range->last, words, steps);
  });
  Paint(session_.FinishRead(*range, words), true);
  if (auto selected = SelectedAddress()) values_.Show(session_.Value(*selected));
}

void Register32Page::ReadAll() {
  PageSelect32Dialog pages(this, session_);
  if (pages.exec() != QDialog::Accepted) return;
  CLxComm* comm = comm_();
  if (!comm || !StopScaler(*comm)) return;
  const std::vector<uint8_t> selection = session_.StartReadAll();
  const RegisterAccess access(session_.Description(),
                              {.readReserve = session_.Session().ReadReserve()}, *comm);
  std::vector<uint8_t> image32;
  std::vector<size_t> pagesRead;
  std::string text;
  ProgressWindow progress(this, OperationCode::kReadAll32, *comm, results_, prompt_);
  const int32_t result =
      progress.Run([&access, &selection, &image32, &text, &pagesRead](BatchProgress steps) {
        return ReadAll32(access, selection, image32, steps, text, &pagesRead);
      });
  // Only the pages read are repainted: a failure or a cancel leaves the others as they were.
  Paint(session_.FinishReadAll(image32, pagesRead), true);
  if (auto selected = SelectedAddress()) values_.Show(session_.Value(*selected));
  SaveReadAll(text, result == 0);
}

}  // namespace vorlik::regdesk
