#include "register16_page.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <limits>

#include "access_windows.h"
#include "cell_value.h"
#include "compare_dialog.h"
#include "check_window.h"
#include "control_id.h"
#include "file_dialogs.h"
#include "file_replace.h"
#include "option_dialog.h"
#include "page_box.h"
#include "page_select_dialog.h"
#include "progress_window.h"
#include "read_all_file.h"
#include "regdesk_messages.h"
#include "window_message.h"
#include "window_notify.h"

namespace vorlik::regdesk {

namespace {

using platform::MakeControl;

constexpr char kDumpFilter[] = "BIN File(*.bin)|*.bin||";
constexpr std::chrono::milliseconds kSliderCommitDelay{10};
constexpr int kHeaderWidth = 52;
constexpr int kCellWidth = 30;
constexpr uint32_t kReservedGrey = 0x808080;
constexpr uint32_t kChangedRed = 255;

QString Text(const std::string& text) { return QString::fromStdString(text); }

// 0x00BBGGRR, as the grid takes colours.
uint32_t GridColour(const QColor& colour) {
  return static_cast<uint32_t>(colour.blue()) << 16 | static_cast<uint32_t>(colour.green()) << 8 |
         static_cast<uint32_t>(colour.red());
}

}  // namespace

Register16Page::Register16Page(QWidget* parent, QWidget* host, RegisterSession& session,
                               std::function<CLxComm*()> comm, platform::UserPrompt& prompt)
    : QWidget(parent), host_(host), session_(session), comm_(std::move(comm)), prompt_(prompt),
      results_(host) {
  setObjectName("1023");
  rowMap_.fill(-1);
  BuildControls();
  checkWindow_ = new CheckWindow(this, host, session_, comm_, prompt_);
  ConnectControls();
  accessWindows_ = std::make_unique<AccessWindows>(this, session_, comm_, results_, prompt_,
                                                   std::array{portWin1_, portWin2_}, usbWin_);
  mdio_ = new MdioWindow(this, host, session_, comm_, prompt_);
  sliderCommit_.setSingleShot(true);
  sliderCommit_.setInterval(kSliderCommitDelay);
  // Without the library a Read All is saved as plain text, and the save says so.
  aes_.Bind();
  Rebuild();
  session_.AddListener(this);
}

Register16Page::~Register16Page() {
  session_.RemoveListener(this);
  aes_.Release();
}

void Register16Page::BuildControls() {
  grid_ = new grid::CDLXGrid(this);
  grid_->setObjectName("1005");
  pageBox_ = new AutoComboBox(this);
  pageBox_->setObjectName("1012");
  pageBox_->setMinimumContentsLength(24);
  read_ = MakeControl<QPushButton>(this, 1008, "Read");
  readAll_ = MakeControl<QPushButton>(this, 1010, "Read All");
  stop_ = MakeControl<QPushButton>(this, 1013, "Stop");
  run_ = MakeControl<QPushButton>(this, 1014, "Run");
  compare_ = MakeControl<QPushButton>(this, 1026, "Compare");
  option_ = MakeControl<QPushButton>(this, 1051, "Option");
  checkReg_ = MakeControl<QPushButton>(this, 1027, "CheckReg");
  debugMode_ = MakeControl<QPushButton>(this, 1052, "Debug Mode");
  portWin1_ = MakeControl<QCheckBox>(this, 1015, "Access Port Win 1");
  portWin2_ = MakeControl<QCheckBox>(this, 1016, "Access Port Win 2");
  usbWin_ = MakeControl<QCheckBox>(this, 1017, "Access USB EHCI/OHCI");
  fieldEditWin_ = MakeControl<QCheckBox>(this, 1144, "Access Field Edit Win.");
  for (int bit = 0; bit < 8; ++bit)
    bits_[bit] = MakeControl<QCheckBox>(this, 1037 + bit, QString::number(bit));
  decimal_ = MakeControl<QLabel>(this, 1088);
  decimal_->setMinimumWidth(30);
  slider_ = new QSlider(Qt::Horizontal, this);
  slider_->setObjectName("1093");
  slider_->setRange(0, 0xFF);
  sliderDown_ = MakeControl<QPushButton>(this, 1098, "<");
  sliderUp_ = MakeControl<QPushButton>(this, 1096, ">");
  for (QPushButton* step : {sliderDown_, sliderUp_}) step->setMaximumWidth(28);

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

  auto* bitsGroup = new QGroupBox("Bits", this);
  auto* bitLayout = new QGridLayout(bitsGroup);
  for (int bit = 7; bit >= 0; --bit) bitLayout->addWidget(bits_[bit], (7 - bit) / 4, (7 - bit) % 4);
  auto* sliderRow = new QHBoxLayout;
  sliderRow->addWidget(sliderDown_);
  sliderRow->addWidget(slider_, 1);
  sliderRow->addWidget(sliderUp_);
  sliderRow->addWidget(decimal_);
  bitLayout->addLayout(sliderRow, 2, 0, 1, 4);

  auto* side = new QVBoxLayout;
  side->addLayout(device);
  side->addWidget(bitsGroup);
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
  fieldEdit_ = new FieldEditWindow(this, host_, session_, comm_, prompt_);
}

void Register16Page::ConnectControls() {
  connect(read_, &QPushButton::clicked, this, &Register16Page::Read);
  connect(readAll_, &QPushButton::clicked, this, &Register16Page::ReadAll);
  connect(option_, &QPushButton::clicked, this, &Register16Page::ShowOptions);
  connect(compare_, &QPushButton::clicked, this, [this] {
    if (CLxComm* comm = comm_()) OpenCompareDialog(this, session_, *comm, results_, prompt_, false);
  });
  connect(checkReg_, &QPushButton::clicked, this, &Register16Page::ShowCheckWindow);
  connect(stop_, &QPushButton::clicked, this, [this] { RunScalerCommand(&CLxComm::ScalerStop); });
  connect(run_, &QPushButton::clicked, this, [this] { RunScalerCommand(&CLxComm::ScalerRun); });
  connect(debugMode_, &QPushButton::clicked, this, [this] {
    if (CLxComm* comm = comm_()) session_.RunDebugMode(*comm, results_);
  });
  connect(pageBox_, &QComboBox::activated, this, &Register16Page::OnPageChosen);
  for (int bit = 0; bit < 8; ++bit)
    connect(bits_[bit], &QCheckBox::clicked, this, [this, bit](bool on) { OnBitClicked(bit, on); });
  // Dragging shows the value; releasing it, keys and clicks on the groove also write it.
  connect(slider_, &QSlider::sliderMoved, this, [this] { OnSliderShown(false); });
  connect(slider_, &QSlider::sliderReleased, this, [this] { OnSliderShown(true); });
  connect(slider_, &QSlider::actionTriggered, this, [this](int action) {
    if (action == QAbstractSlider::SliderMove) return;
    // The action comes before the value moves.
    QMetaObject::invokeMethod(this, [this] { OnSliderShown(true); }, Qt::QueuedConnection);
  });
  for (auto [button, step] : {std::pair(sliderDown_, -1), std::pair(sliderUp_, 1)})
    connect(button, &QPushButton::clicked, this, [this, step] {
      slider_->setValue(SliderStep(slider_->value(), step));
      OnSliderShown(true);
    });
  connect(&sliderCommit_, &QTimer::timeout, this, &Register16Page::CommitSelected);
  connect(fieldEditWin_, &QCheckBox::toggled, this, [this](bool on) {
    fieldEdit_->setVisible(on);
    if (auto address = SelectedAddress(); on && address) fieldEdit_->ShowRegister(*address);
  });
  fieldEdit_->selectRegister = [this](uint16_t address) { SelectRegister(address); };
  fieldEdit_->registerWritten = [this](uint16_t address) {
    if (const int row = RowOf(address); row >= 0)
      ShowCell(row, (address & 0xF) + 1, session_.Image()[address]);
    if (address == SelectedAddress()) ShowValueControls(session_.Image()[address]);
  };
  fieldEdit_->closed = [this] { fieldEditWin_->setChecked(false); };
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
  builtHideReserve_ = session_.HideReserve();
  grid_->Clear();
  grid_->InitList(1, kGridColumns, this, kGridNotifyId);
  grid_->SetEditable(true);
  grid_->SetHeaderColumn(true);
  grid_->SetCellText(0, 0, "Addr");
  grid_->SetColWidth(0, kHeaderWidth);
  for (int col = 1; col < kGridColumns; ++col) {
    grid_->SetCellText(0, col, QString::number(col - 1, 16).toUpper());
    grid_->SetColWidth(col, kCellWidth);
  }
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

  QSignalBlocker quiet(pageBox_);
  pageBox_->clear();
  for (const std::string& entry : session_.PageBoxEntries()) pageBox_->addItem(Text(entry));
  pageBox_->setCurrentIndex(pageBox_->count() > 0 ? 0 : -1);
  pageBox_->setToolTip(Text(TooltipText(pageBox_->currentText().toStdString())));
  // The first register is selected, so Read reads the first page.
  if (!rows.empty()) grid_->SelectCell(1, 1);
}

void Register16Page::PaintCells(uint16_t first, uint16_t last,
                                const std::vector<CellShade>& shades, bool withValues) {
  const QPalette& colours = palette();
  for (uint32_t address = first; address <= last; ++address) {
    const int row = RowOf(static_cast<uint16_t>(address));
    if (row < 0) continue;
    LXGridCellStyle style{};
    style.row = row;
    style.col = static_cast<int32_t>(address & 0xF) + 1;
    style.flags = kLXGridStyleBackground | kLXGridStyleText;
    style.background = static_cast<int32_t>(kLXGridDefaultColour);
    style.text = static_cast<int32_t>(kLXGridDefaultColour);
    switch (shades[address - first]) {
      case CellShade::kPlain: break;
      case CellShade::kReserved: style.background = kReservedGrey; break;
      case CellShade::kHighlight:
        style.background = static_cast<int32_t>(GridColour(colours.color(QPalette::Highlight)));
        style.text = static_cast<int32_t>(GridColour(colours.color(QPalette::HighlightedText)));
        break;
      case CellShade::kChanged: style.background = kChangedRed; break;
    }
    grid_->SetCellStyle(style);
    if (withValues) ShowCell(row, style.col, session_.Image()[address]);
  }
}

void Register16Page::ShowCell(int row, int col, uint8_t value) {
  if (row > 0 && col > 0) grid_->SetCellText(row, col, Text(CellText(value)));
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

bool Register16Page::event(QEvent* event) {
  if (platform::HandleWindowMessage(
          event, [this](platform::UINT message, platform::WPARAM wParam, platform::LPARAM lParam) {
            if (message == platform::kMsgNotify && wParam == kGridNotifyId) {
              const auto* notify = reinterpret_cast<const LXGridNotify*>(lParam);
              OnNotify(notify->hdr.code, notify->row, notify->col);
            }
            accessWindows_->HandleMessage(message, wParam);
            return platform::LRESULT{0};
          }))
    return true;
  return QWidget::event(event);
}

void Register16Page::OnNotify(int32_t code, int32_t row, int32_t col) {
  switch (code) {
    case kLXGridCellClicked: OnCellClicked(row, col); break;
    case kLXGridCellEdited: OnCellEdited(row, col); break;
    case kLXGridRowActivated: OnRowActivated(row); break;
    default: break;
  }
}

void Register16Page::OnCellClicked(int row, int col) {
  const std::optional<uint16_t> address = AddressOf(row, col);
  CLxComm* comm = comm_();
  if (!address || !comm) return;
  accessWindows_->RegisterClicked(*address);
  if (auto mode = MdioModeOfAddress(session_.Description().scalerId, *address))
    mdio_->Open(*mode, *address);
  if (session_.ReadCell(*comm, results_, *address) != 0) return;
  const uint8_t value = session_.Image()[*address];
  ShowCell(row, col, value);
  ShowValueControls(value);
  if (fieldEdit_->isVisible()) fieldEdit_->ShowRegister(*address);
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
  const uint8_t value = session_.Image()[*address];
  ShowCell(row, col, value);
  ShowValueControls(value);
  if (fieldEdit_->isVisible()) fieldEdit_->ShowRegister(*address);
}

void Register16Page::CommitSelected() { OnCellEdited(grid_->GetCurRow(), grid_->GetCurCol()); }

void Register16Page::OnRowActivated(int row) {
  const std::vector<uint16_t>& rows = session_.Rows();
  if (row <= 0 || static_cast<size_t>(row) > rows.size()) return;
  std::vector<std::string> entries;
  for (int i = 0; i < pageBox_->count(); ++i)
    entries.push_back(pageBox_->itemText(i).toStdString());
  const int entry = EntryOfPage(entries, static_cast<uint16_t>(rows[row - 1] >> 8));
  if (entry < 0) return;
  QSignalBlocker quiet(pageBox_);
  pageBox_->setCurrentIndex(entry);
  pageBox_->setToolTip(Text(TooltipText(entries[entry])));
}

void Register16Page::OnPageChosen(int index) {
  const std::string entry = pageBox_->itemText(index).toStdString();
  pageBox_->setToolTip(Text(TooltipText(entry)));
  const std::optional<uint16_t> page = PageOfEntry(entry);
  const std::optional<size_t> row =
      page ? FirstRowOfPage(session_.Rows(), *page) : std::optional<size_t>();
  if (!row) return;
  const int32_t gridRow = static_cast<int32_t>(*row) + 1;
  grid_->SelectCell(gridRow, 0);
  Read();
  grid_->SelectCell(gridRow, 0);
}

void Register16Page::OnBitClicked(int bit, bool on) {
  const std::optional<uint16_t> address = SelectedAddress();
  CLxComm* comm = comm_();
  if (!address || !comm) return;
  const int row = grid_->GetCurRow(), col = grid_->GetCurCol();
  uint8_t shown = 0;
  session_.SetBit(*comm, results_, *address, grid_->GetCellText(row, col).toStdString(), bit, on,
                  shown);
  ShowCell(row, col, shown);
  ShowValueControls(shown);
}

void Register16Page::OnSliderShown(bool commit) {
  const auto value = static_cast<uint8_t>(slider_->value());
  ShowCell(grid_->GetCurRow(), grid_->GetCurCol(), value);
  for (int bit = 0; bit < 8; ++bit) bits_[bit]->setChecked(BitBoxes(value)[bit]);
  decimal_->setText(Text(DecimalLabel(value)));
  if (commit) sliderCommit_.start();
}

void Register16Page::ShowValueControls(uint8_t value) {
  const std::array<bool, 8> boxes = BitBoxes(value);
  for (int bit = 0; bit < 8; ++bit) bits_[bit]->setChecked(boxes[bit]);
  QSignalBlocker quiet(slider_);
  slider_->setValue(value);
  decimal_->setText(Text(DecimalLabel(value)));
}

void Register16Page::RunScalerCommand(int32_t (CLxComm::*command)()) {
  if (CLxComm* comm = comm_()) results_.PostResult((comm->*command)());
}

std::optional<AddressRange> Register16Page::SelectedRange() {
  const int32_t row = grid_->GetCurRow();
  return session_.ReadRangeOf(
      row > 0 ? static_cast<size_t>(row) - 1 : std::numeric_limits<size_t>::max(), prompt_);
}

void Register16Page::Read() {
  std::optional<AddressRange> range = SelectedRange();
  CLxComm* comm = comm_();
  if (!range || !comm) return;
  const int32_t stopped = comm->ScalerStop();
  results_.PostResult(stopped);
  if (stopped != 0) return;
  // The host may have identified another controller during ScalerStop: the grid then shows its
  // pages, and the range is taken again from them.
  range = SelectedRange();
  if (!range) return;
  const RegisterAccess access(session_.Description(), {.readReserve = session_.ReadReserve()},
                              *comm);
  const std::span<uint8_t, kImageSize> image = session_.ImageForRead();
  ProgressWindow progress(this, OperationCode::kReadRange, *comm, results_, prompt_);
  progress.Run([&access, range, image](BatchProgress steps) {
    return ReadRange(access, range->first, range->last, image, steps);
  });
  PaintCells(range->first, range->last, session_.FinishRead(range->first, range->last), true);
  if (auto selected = SelectedAddress()) ShowValueControls(session_.Image()[*selected]);
}

void Register16Page::ReadAll() {
  PageSelectDialog pages(this, session_);
  if (pages.exec() != QDialog::Accepted) return;
  CLxComm* comm = comm_();
  if (!comm) return;
  const int32_t stopped = comm->ScalerStop();
  results_.PostResult(stopped);
  if (stopped != 0) return;
  const std::array<uint8_t, kPageCount> flags = session_.StartReadAll();
  const RegisterAccess access(session_.Description(), {.readReserve = session_.ReadReserve()},
                              *comm);
  const std::span<uint8_t, kImageSize> image = session_.ImageForRead();
  std::string text;
  ProgressWindow progress(this, OperationCode::kReadAll, *comm, results_, prompt_);
  const int32_t result = progress.Run([&access, &flags, image, &text](BatchProgress steps) {
    return regdesk::ReadAll(access, flags, image, steps, text);
  });
  PaintCells(0, static_cast<uint16_t>(kImageSize - 1), session_.FinishReadAll(), true);
  if (auto selected = SelectedAddress()) ShowValueControls(session_.Image()[*selected]);

  // What was read is kept even when the Read All did not finish: in a file of its own.
  std::string path;
  if (!files::AskSaveFileName(prompt_, kDumpFilter, path)) return;
  const SavedReadAll saved = SaveReadAllFile(prompt_, path, text, result == 0, &aes_);
  const std::string notice = ReadAllSaveNotice(path, saved, true);
  if (!notice.empty()) prompt_.Message(notice);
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
    prompt_.Message(std::string(files::kSaveFailMessage) + " The register page's settings "
                    "were not saved.");
}

void Register16Page::closeEvent(QCloseEvent* event) {
  SaveSettings();
  event->accept();
}

}  // namespace vorlik::regdesk
