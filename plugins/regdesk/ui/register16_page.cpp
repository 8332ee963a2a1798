#include "register16_page.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "access_windows.h"
#include "cell_value.h"
#include "check_window.h"
#include "compare_dialog.h"
#include "control_id.h"
#include "file_dialogs.h"
#include "file_replace.h"
#include "option_dialog.h"
#include "page_box.h"
#include "page_select_dialog.h"
#include "progress_window.h"
#include "regdesk_messages.h"

namespace vorlik::regdesk {

namespace {

using platform::MakeControl;

constexpr int kHeaderWidth = 52;
constexpr int kCellWidth = 30;

QString Text(const std::string& text) {
  return QString::fromStdString(text);
}

}  // namespace

Register16Page::Register16Page(QWidget* parent, QWidget* host, RegisterSession& session,
                               std::function<CLxComm*()> comm, platform::UserPrompt& prompt,
                               FieldEditWindow& fieldEdit)
    : RegisterPageBase(
          parent, host, std::move(comm), prompt,
          {"1023",
           kGridNotifyId,
           1012,
           1008,
           {.firstBit = 1037, .slider = 1093, .decimal = 1088, .down = 1098, .up = 1096},
           4},
          kByteScale),
      session_(session),
      fieldEdit_(&fieldEdit) {
  rowMap_.fill(-1);
  BuildControls();
  checkWindow_ = new CheckWindow(this, host, session_, comm_, prompt_);
  ConnectControls();
  accessWindows_ = std::make_unique<AccessWindows>(this, session_, comm_, results_, prompt_,
                                                   std::array{portWin1_, portWin2_}, usbWin_);
  mdio_ = new MdioWindow(this, host, session_, comm_, prompt_);
  Rebuild();
  session_.AddListener(this);
}

Register16Page::~Register16Page() {
  session_.RemoveListener(this);
}

void Register16Page::BuildControls() {
  option_ = MakeControl<QPushButton>(this, 1051, "Option");
  checkReg_ = MakeControl<QPushButton>(this, 1027, "CheckReg");
  debugMode_ = MakeControl<QPushButton>(this, 1052, "Debug Mode");
  watchButton_ = MakeControl<QPushButton>(this, 1401, "Watch");
  portWin1_ = MakeControl<QCheckBox>(this, 1015, "Access Port Win 1");
  portWin2_ = MakeControl<QCheckBox>(this, 1016, "Access Port Win 2");
  usbWin_ = MakeControl<QCheckBox>(this, 1017, "Access USB EHCI/OHCI");
  fieldEditWin_ = MakeControl<QCheckBox>(this, 1144, "Access Field Edit Win.");

  auto* top = new QHBoxLayout;
  top->addWidget(new QLabel("Page select :", this));
  top->addWidget(pageBox_, 1);

  auto* device = new QGridLayout;
  device->addWidget(read_, 0, 0);
  device->addWidget(readAll_, 0, 1);
  device->addWidget(stop_, 1, 0);
  device->addWidget(run_, 1, 1);
  device->addWidget(compare_, 2, 0);
  device->addWidget(option_, 2, 1);
  device->addWidget(checkReg_, 3, 0);
  device->addWidget(debugMode_, 3, 1);
  device->addWidget(watchButton_, 4, 0);

  auto* side = new QVBoxLayout;
  side->addLayout(device);
  side->addWidget(values_.Group());
  for (QWidget* box : std::initializer_list<QWidget*>{portWin1_, portWin2_, usbWin_, fieldEditWin_})
    side->addWidget(box);
  side->addStretch();

  auto* body = new QHBoxLayout;
  body->addWidget(grid_, 1);
  body->addLayout(side);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addLayout(body, 1);
  // Wide enough for all 16 columns and the controls, small enough for a 1024 x 768 screen.
  resize(840, 600);
}

void Register16Page::ConnectControls() {
  connect(option_, &QPushButton::clicked, this, &Register16Page::ShowOptions);
  connect(checkReg_, &QPushButton::clicked, this, &Register16Page::ShowCheckWindow);
  connect(debugMode_, &QPushButton::clicked, this, [this] {
    if (CLxComm* comm = comm_()) session_.RunDebugMode(*comm, results_);
  });
  connect(watchButton_, &QPushButton::clicked, this, [this] {
    if (watch_) watch_(SelectedAddress());
  });
  connect(fieldEditWin_, &QCheckBox::toggled, this, [this](bool on) {
    if (!on) return fieldEdit_->reject();
    fieldEdit_->show();
    if (auto address = SelectedAddress()) fieldEdit_->ShowRegister(*address);
  });
  fieldEdit_->Follow(false, {.selectRegister =
                                 [this](uint32_t address) {
                                   if (address < kImageSize)
                                     SelectRegister(static_cast<uint16_t>(address));
                                 },
                             .registerWritten =
                                 [this](uint32_t address) {
                                   if (address >= kImageSize) return;
                                   const auto at = static_cast<uint16_t>(address);
                                   if (const int row = RowOf(at); row >= 0)
                                     ShowCell(row, (at & 0xF) + 1, session_.Image()[at]);
                                   if (at == SelectedAddress()) values_.Show(session_.Image()[at]);
                                 },
                             .closed = [this] { fieldEditWin_->setChecked(false); }});
}

void Register16Page::OpenCompare() {
  if (CLxComm* comm = comm_()) OpenCompareDialog(this, session_, *comm, results_, prompt_, false);
}

void Register16Page::SessionChanged(unsigned parts) {
  if ((parts & kSessionController) ||
      ((parts & kSessionOptions) && builtHideReserve_ != session_.HideReserve())) {
    Rebuild();
    return;
  }
  // Whatever changed a value (a read, a write's read-back, an edit refused) concerns the
  // selected cell; batch reads repaint their own range.
  if (parts & kSessionImage)
    if (auto address = SelectedAddress())
      ShowCell(grid_->GetCurRow(), grid_->GetCurCol(), session_.Image()[*address]);
}

void Register16Page::Rebuild() {
  ++rebuilds_;
  builtHideReserve_ = session_.HideReserve();
  StartGrid(kGridColumns, kHeaderWidth, kCellWidth,
            [](int col) { return QString::number(col - 1, 16).toUpper(); });
  rowMap_.fill(-1);
  const std::vector<uint16_t>& rows = session_.Rows();
  for (uint16_t rowAddress : rows) {
    const int32_t row = grid_->AddRow(Text(RowHeader(rowAddress)));
    if ((rowAddress & 0xFF) == 0) rowMap_[rowAddress >> 8] = row;
  }
  std::vector<CellShade> shades(kImageSize);
  for (size_t address = 0; address < kImageSize; ++address)
    shades[address] = session_.ShadeOf(static_cast<uint16_t>(address));
  // Cells stay empty until their registers are read.
  PaintCells(0, static_cast<uint16_t>(kImageSize - 1), shades, false);
  grid_->Refresh();
  FillPageBox(session_.PageBoxEntries());
  // The first register is selected, so Read reads the first page.
  if (!rows.empty()) grid_->SelectCell(1, 1);
}

void Register16Page::PaintCells(uint16_t first, uint16_t last, const std::vector<CellShade>& shades,
                                bool withValues) {
  for (uint32_t address = first; address <= last; ++address) {
    const int row = RowOf(static_cast<uint16_t>(address));
    if (row < 0) continue;
    const int col = static_cast<int>(address & 0xF) + 1;
    PaintCell(row, col, shades[address - first]);
    if (withValues) ShowCell(row, col, session_.Image()[address]);
  }
}

QString Register16Page::CellValueText(uint32_t value) const {
  return Text(CellText(static_cast<uint8_t>(value)));
}

std::optional<uint16_t> Register16Page::AddressOf(int row, int col) const {
  const std::vector<uint16_t>& rows = session_.Rows();
  if (row <= 0 || col <= 0 || col >= kGridColumns || static_cast<size_t>(row) > rows.size())
    return std::nullopt;
  return CellAddress(rows[static_cast<size_t>(row) - 1], col);
}

std::optional<uint16_t> Register16Page::SelectedAddress() const {
  return AddressOf(grid_->GetCurRow(), grid_->GetCurCol());
}

int Register16Page::RowOf(uint16_t address) const {
  const int first = rowMap_[address >> 8];
  return first < 0 ? -1 : first + ((address >> 4) & 0xF);
}

void Register16Page::HandleMessage(platform::UINT message, platform::WPARAM wParam) {
  accessWindows_->HandleMessage(message, wParam);
}

bool Register16Page::SelectRegisterCell(uint16_t address) {
  const int row = RowOf(address);
  if (row < 0) return false;
  grid_->SelectCell(row, (address & 0xF) + 1);
  return true;
}

bool Register16Page::ShowRegisterValue(uint16_t address, uint8_t value) {
  if (!SelectRegisterCell(address)) return false;
  ShowCell(RowOf(address), (address & 0xF) + 1, value);
  values_.Show(value);
  return true;
}

void Register16Page::ShowRegister(uint16_t address) {
  if (ShowRegisterValue(address, session_.Image()[address]) && fieldEdit_->isVisible())
    fieldEdit_->ShowRegister(address);
}

void Register16Page::OpenToolWindows(uint16_t address) {
  accessWindows_->RegisterClicked(address);
  if (auto mode = MdioModeOfAddress(session_.Description().scalerId, address))
    mdio_->Open(*mode, address);
}

void Register16Page::OnCellClicked(int row, int col) {
  const std::optional<uint16_t> address = AddressOf(row, col);
  CLxComm* comm = comm_();
  if (!address || !comm) return;
  OpenToolWindows(*address);
  const uint64_t built = rebuilds_;
  const int32_t result = session_.ReadCell(*comm, results_, *address);
  // The tool windows were emptied with the grid: they take the register of the controller now
  // identified.
  if (rebuilds_ != built) OpenToolWindows(*address);
  if (result == 0)
    ShowRegister(*address);
  else
    SelectRegisterCell(*address);
}

void Register16Page::SelectRegister(uint16_t address) {
  const int row = RowOf(address);
  if (row < 0) return;
  grid_->SelectCell(row, (address & 0xF) + 1);
  OnCellClicked(row, (address & 0xF) + 1);
}

void Register16Page::OnCellEdited(int row, int col) {
  CLxComm* comm = comm_();
  if (!comm) return;
  const std::optional<uint16_t> address = AddressOf(row, col);
  const std::string text = grid_->GetCellText(row, col).toStdString();
  session_.CommitCell(*comm, results_, prompt_, address, text);
  // A cleared cell stays empty; any other text gives way to what the register holds.
  if (!address || ParseCellEdit(text).kind == CellEdit::Kind::kEmpty) return;
  ShowRegister(*address);
}

int Register16Page::EntryOfRow(std::span<const std::string> entries, int row) const {
  const std::vector<uint16_t>& rows = session_.Rows();
  if (row <= 0 || static_cast<size_t>(row) > rows.size()) return -1;
  return EntryOfPage(entries, static_cast<uint16_t>(rows[static_cast<size_t>(row) - 1] >> 8));
}

std::optional<int> Register16Page::FirstRowOfEntry(const std::string& entry) const {
  const std::optional<uint16_t> page = PageOfEntry(entry);
  const std::optional<size_t> row = page ? FirstRowOfPage(session_.Rows(), *page) : std::nullopt;
  return row ? std::optional<int>(static_cast<int>(*row) + 1) : std::nullopt;
}

void Register16Page::OnBitClicked(int bit, bool on) {
  const std::optional<uint16_t> address = SelectedAddress();
  CLxComm* comm = comm_();
  if (!address || !comm) return;
  uint8_t shown = 0;
  session_.SetBit(*comm, results_, *address,
                  grid_->GetCellText(grid_->GetCurRow(), grid_->GetCurCol()).toStdString(), bit, on,
                  shown);
  ShowRegisterValue(*address, shown);
}

void Register16Page::Read() {
  std::optional<AddressRange> range = session_.ReadRangeOf(SelectedRowIndex(), prompt_);
  CLxComm* comm = comm_();
  if (!range || !comm || !StopScaler(*comm)) return;
  // The host may have identified another controller during ScalerStop: the grid then shows its
  // pages, and the range is taken again from them.
  range = session_.ReadRangeOf(SelectedRowIndex(), prompt_);
  if (!range) return;
  const RegisterAccess access(
      session_.Description(),
      {.readReserve = session_.ReadReserve(), .blockReads = session_.BlockReads()}, *comm);
  const std::span<uint8_t, kImageSize> image = session_.ImageForRead();
  ProgressWindow progress(this, OperationCode::kReadRange, *comm, results_, prompt_);
  progress.Run([&access, range, image](BatchProgress steps) {
    return ReadRange(access, range->first, range->last, image, steps);
  });
  PaintCells(range->first, range->last, session_.FinishRead(range->first, range->last), true);
  if (auto selected = SelectedAddress()) values_.Show(session_.Image()[*selected]);
}

void Register16Page::ReadAll() {
  PageSelectDialog pages(this, session_);
  if (pages.exec() != QDialog::Accepted) return;
  CLxComm* comm = comm_();
  if (!comm || !StopScaler(*comm)) return;
  const std::array<uint8_t, kPageCount> flags = session_.StartReadAll();
  const RegisterAccess access(
      session_.Description(),
      {.readReserve = session_.ReadReserve(), .blockReads = session_.BlockReads()}, *comm);
  // The pages are read into a buffer of their own: a failure or a cancel leaves the image of the
  // pages it did not read as it was.
  std::vector<uint8_t> read(kImageSize);
  const std::span<uint8_t, kImageSize> image(read.data(), kImageSize);
  std::vector<uint16_t> pagesRead;
  std::string text;
  ProgressWindow progress(this, OperationCode::kReadAll, *comm, results_, prompt_);
  const int32_t result =
      progress.Run([&access, &flags, image, &text, &pagesRead](BatchProgress steps) {
        return regdesk::ReadAll(access, flags, image, steps, text, &pagesRead);
      });
  for (const RegisterSession::PageShades& page : session_.FinishReadAll(image, pagesRead)) {
    const auto first = static_cast<uint16_t>(page.page << 8);
    PaintCells(first, static_cast<uint16_t>(first | 0xFF), page.shades, true);
  }
  if (auto selected = SelectedAddress()) values_.Show(session_.Image()[*selected]);
  SaveReadAll(text, result == 0);
}

void Register16Page::ShowOptions() {
  OptionDialog options(this, session_);
  options.exec();
}

void Register16Page::ShowCheckWindow() {
  checkWindow_->show();
  checkWindow_->raise();
  checkWindow_->activateWindow();
}

void Register16Page::SaveSettings() {
  if (!session_.SaveSettings())
    prompt_.Message(std::string(files::kSaveFailMessage) +
                    " The register page's settings "
                    "were not saved.");
}

void Register16Page::closeEvent(QCloseEvent* event) {
  SaveSettings();
  event->accept();
}

}  // namespace vorlik::regdesk
