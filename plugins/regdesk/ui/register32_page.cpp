#include "register32_page.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <limits>

#include "compare_dialog.h"
#include "control_id.h"
#include "file_dialogs.h"
#include "hex_edit.h"
#include "page_box.h"
#include "page_select32_dialog.h"
#include "progress_window.h"
#include "read_all_file.h"
#include "window_message.h"
#include "window_notify.h"

namespace vorlik::regdesk {

namespace {

using platform::MakeControl;

constexpr char kDumpFilter[] = "BIN File(*.bin)|*.bin||";
constexpr std::chrono::milliseconds kSliderCommitDelay{10};
constexpr int kHeaderWidth = 72;
constexpr int kCellWidth = 78;
constexpr uint32_t kReservedGrey = 0x808080;
constexpr uint32_t kChangedRed = 255;

QString Text(const std::string& text) { return QString::fromStdString(text); }

}  // namespace

Register32Page::Register32Page(QWidget* parent, QWidget* host, Register32Session& session,
                               std::function<CLxComm*()> comm, platform::UserPrompt& prompt)
    : QWidget(parent), host_(host), session_(session), comm_(std::move(comm)), prompt_(prompt),
      results_(host) {
  setObjectName("1024");
  BuildControls();
  ConnectControls();
  sliderCommit_.setSingleShot(true);
  sliderCommit_.setInterval(kSliderCommitDelay);
  aes_.Bind();
  Rebuild();
  session_.AddListener(this);
}

Register32Page::~Register32Page() {
  session_.RemoveListener(this);
  aes_.Release();
}

void Register32Page::BuildControls() {
  grid_ = new grid::CDLXGrid(this);
  grid_->setObjectName("1103");
  pageBox_ = new AutoComboBox(this);
  pageBox_->setObjectName("1104");
  pageBox_->setMinimumContentsLength(24);
  read_ = MakeControl<QPushButton>(this, 1108, "Read");
  readAll_ = MakeControl<QPushButton>(this, 1010, "Read All");
  stop_ = MakeControl<QPushButton>(this, 1013, "Stop");
  run_ = MakeControl<QPushButton>(this, 1014, "Run");
  compare_ = MakeControl<QPushButton>(this, 1026, "Compare");
  fieldEditWin_ = MakeControl<QCheckBox>(this, 1143, "Access Filed Edit Window");
  for (int bit = 0; bit < 32; ++bit)
    bits_[bit] = MakeControl<QCheckBox>(this, 1110 + bit, QString::number(bit));
  decimal_ = MakeControl<QLabel>(this, 1109);
  decimal_->setMinimumWidth(80);
  slider_ = new QSlider(Qt::Horizontal, this);
  slider_->setObjectName("1107");
  slider_->setRange(0, kSlider32Maximum);
  sliderDown_ = MakeControl<QPushButton>(this, 1105, "<");
  sliderUp_ = MakeControl<QPushButton>(this, 1106, ">");
  for (QPushButton* step : {sliderDown_, sliderUp_}) step->setMaximumWidth(28);
  // The field edit window follows the 8/16-bit page only, so far.
  fieldEditWin_->setEnabled(false);

  auto* top = new QHBoxLayout;
  top->addWidget(new QLabel("Page select :", this));
  top->addWidget(pageBox_, 1);
  for (QPushButton* button : {read_, readAll_, stop_, run_, compare_}) top->addWidget(button);

  auto* bitsGroup = new QGroupBox("Bits", this);
  auto* bitLayout = new QGridLayout(bitsGroup);
  bitLayout->setSpacing(2);
  for (int bit = 31; bit >= 0; --bit)
    bitLayout->addWidget(bits_[bit], (31 - bit) / 16, (31 - bit) % 16);
  auto* sliderRow = new QHBoxLayout;
  sliderRow->addWidget(sliderDown_);
  sliderRow->addWidget(slider_, 1);
  sliderRow->addWidget(sliderUp_);
  sliderRow->addWidget(decimal_);
  sliderRow->addWidget(fieldEditWin_);
  bitLayout->addLayout(sliderRow, 2, 0, 1, 16);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addWidget(grid_, 1);
  layout->addWidget(bitsGroup);
  resize(840, 600);
}

void Register32Page::ConnectControls() {
  connect(read_, &QPushButton::clicked, this, &Register32Page::Read);
  connect(readAll_, &QPushButton::clicked, this, &Register32Page::ReadAll);
  connect(compare_, &QPushButton::clicked, this, &Register32Page::OpenCompare);
  connect(stop_, &QPushButton::clicked, this, [this] { RunScalerCommand(&CLxComm::ScalerStop); });
  connect(run_, &QPushButton::clicked, this, [this] { RunScalerCommand(&CLxComm::ScalerRun); });
  connect(pageBox_, &QComboBox::activated, this, &Register32Page::OnPageChosen);
  for (int bit = 0; bit < 32; ++bit)
    connect(bits_[bit], &QCheckBox::clicked, this, [this, bit](bool on) { OnBitClicked(bit, on); });
  connect(slider_, &QSlider::sliderMoved, this, [this] { OnSliderShown(false); });
  connect(slider_, &QSlider::sliderReleased, this, [this] { OnSliderShown(true); });
  connect(slider_, &QSlider::actionTriggered, this, [this](int action) {
    if (action == QAbstractSlider::SliderMove) return;
    QMetaObject::invokeMethod(this, [this] { OnSliderShown(true); }, Qt::QueuedConnection);
  });
  for (auto [button, step] : {std::pair(sliderDown_, -1), std::pair(sliderUp_, 1)})
    connect(button, &QPushButton::clicked, this, [this, step] {
      slider_->setValue(Slider32Step(slider_->value(), step));
      OnSliderShown(true);
    });
  connect(&sliderCommit_, &QTimer::timeout, this, &Register32Page::CommitSelected);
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
  if (parts & kSessionOptions) FillPageBox();
  if (parts & kSessionImage)
    if (auto address = SelectedAddress())
      ShowCell(grid_->GetCurRow(), grid_->GetCurCol(), session_.Value(*address));
}

void Register32Page::Rebuild() {
  grid_->Clear();
  grid_->InitList(1, kGrid32Columns, this, kGrid32NotifyId);
  grid_->SetEditable(true);
  grid_->SetHeaderColumn(true);
  grid_->SetCellText(0, 0, "Addr");
  grid_->SetColWidth(0, kHeaderWidth);
  for (int col = 1; col < kGrid32Columns; ++col) {
    grid_->SetCellText(0, col, Text(ColumnHeader32(col)));
    grid_->SetColWidth(col, kCellWidth);
  }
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
  FillPageBox();
  if (!session_.Rows().empty()) grid_->SelectCell(1, 1);
}

void Register32Page::FillPageBox() {
  QSignalBlocker quiet(pageBox_);
  pageBox_->clear();
  for (const std::string& entry : session_.PageBoxEntries()) pageBox_->addItem(Text(entry));
  pageBox_->setCurrentIndex(pageBox_->count() > 0 ? 0 : -1);
  pageBox_->setToolTip(Text(TooltipText(pageBox_->currentText().toStdString())));
}

void Register32Page::Paint(const std::vector<Cell32Shade>& shades, bool withValues) {
  for (const Cell32Shade& cell : shades) {
    const int row = RowOf(cell.address);
    if (row < 0) continue;
    LXGridCellStyle style{};
    style.row = row;
    style.col = static_cast<int32_t>((cell.address & 0xF) >> 2) + 1;
    style.flags = kLXGridStyleBackground | kLXGridStyleText;
    style.background = static_cast<int32_t>(kLXGridDefaultColour);
    style.text = static_cast<int32_t>(kLXGridDefaultColour);
    if (cell.shade == CellShade::kReserved) style.background = kReservedGrey;
    if (cell.shade == CellShade::kChanged) style.background = kChangedRed;
    grid_->SetCellStyle(style);
    if (withValues) ShowCell(row, style.col, session_.Value(cell.address));
  }
}

void Register32Page::ShowCell(int row, int col, uint32_t value) {
  if (row > 0 && col > 0) grid_->SetCellText(row, col, Text(CellText32(value)));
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

bool Register32Page::event(QEvent* event) {
  if (platform::HandleWindowMessage(
          event, [this](platform::UINT message, platform::WPARAM wParam, platform::LPARAM lParam) {
            if (message == platform::kMsgNotify && wParam == kGrid32NotifyId) {
              const auto* notify = reinterpret_cast<const LXGridNotify*>(lParam);
              OnNotify(notify->hdr.code, notify->row, notify->col);
            }
            return platform::LRESULT{0};
          }))
    return true;
  return QWidget::event(event);
}

void Register32Page::OnNotify(int32_t code, int32_t row, int32_t col) {
  switch (code) {
    case kLXGridCellClicked: OnCellClicked(row, col); break;
    case kLXGridCellEdited: OnCellEdited(row, col); break;
    case kLXGridRowActivated: OnRowActivated(row); break;
    default: break;
  }
}

void Register32Page::OnCellClicked(int row, int col) {
  const std::optional<uint32_t> address = AddressOf(row, col);
  CLxComm* comm = comm_();
  if (!address || !comm) return;
  if (session_.ReadCell(*comm, results_, *address) != 0) return;
  const uint32_t value = session_.Value(*address);
  ShowCell(row, col, value);
  ShowValueControls(value);
}

void Register32Page::OnCellEdited(int row, int col) {
  CLxComm* comm = comm_();
  if (!comm) return;
  const std::optional<uint32_t> address = AddressOf(row, col);
  const std::string text = grid_->GetCellText(row, col).toStdString();
  session_.CommitCell(*comm, results_, prompt_, address, text);
  // A cleared cell stays empty; any other text gives way to what the register holds.
  if (!address || ParseHexEdit(text, 0xFFFFFFFF).kind == HexEdit::Kind::kEmpty) return;
  const uint32_t value = session_.Value(*address);
  ShowCell(row, col, value);
  ShowValueControls(value);
}

void Register32Page::CommitSelected() { OnCellEdited(grid_->GetCurRow(), grid_->GetCurCol()); }

void Register32Page::OnRowActivated(int row) {
  const std::vector<uint32_t>& rows = session_.Rows();
  if (row <= 0 || static_cast<size_t>(row) > rows.size()) return;
  std::vector<std::string> entries;
  for (int i = 0; i < pageBox_->count(); ++i)
    entries.push_back(pageBox_->itemText(i).toStdString());
  const int entry = EntryOfPage32(entries, rows[row - 1] >> 8);
  if (entry < 0) return;
  QSignalBlocker quiet(pageBox_);
  pageBox_->setCurrentIndex(entry);
  pageBox_->setToolTip(Text(TooltipText(entries[entry])));
}

void Register32Page::OnPageChosen(int index) {
  const std::string entry = pageBox_->itemText(index).toStdString();
  pageBox_->setToolTip(Text(TooltipText(entry)));
  const std::optional<uint32_t> page = Page32OfEntry(entry);
  const std::optional<size_t> row =
      page ? FirstRowOfPage32(session_.Rows(), *page) : std::optional<size_t>();
  if (!row) return;
  const int32_t gridRow = static_cast<int32_t>(*row) + 1;
  grid_->SelectCell(gridRow, 0);
  Read();
  grid_->SelectCell(gridRow, 0);
}

void Register32Page::OnBitClicked(int bit, bool on) {
  const std::optional<uint32_t> address = SelectedAddress();
  CLxComm* comm = comm_();
  if (!address || !comm) return;
  const int row = grid_->GetCurRow(), col = grid_->GetCurCol();
  uint32_t shown = 0;
  session_.SetBit(*comm, results_, *address, grid_->GetCellText(row, col).toStdString(), bit, on,
                  shown);
  ShowCell(row, col, shown);
  ShowValueControls(shown);
}

void Register32Page::OnSliderShown(bool commit) {
  const uint32_t value = SliderValue32(slider_->value());
  ShowCell(grid_->GetCurRow(), grid_->GetCurCol(), value);
  const std::array<bool, 32> boxes = BitBoxes32(value);
  for (int bit = 0; bit < 32; ++bit) bits_[bit]->setChecked(boxes[bit]);
  decimal_->setText(Text(DecimalLabel32(value)));
  if (commit) sliderCommit_.start();
}

void Register32Page::ShowValueControls(uint32_t value) {
  const std::array<bool, 32> boxes = BitBoxes32(value);
  for (int bit = 0; bit < 32; ++bit) bits_[bit]->setChecked(boxes[bit]);
  QSignalBlocker quiet(slider_);
  slider_->setValue(SliderPosition32(value));
  decimal_->setText(Text(DecimalLabel32(value)));
}

void Register32Page::RunScalerCommand(int32_t (CLxComm::*command)()) {
  if (CLxComm* comm = comm_()) results_.PostResult((comm->*command)());
}

std::optional<AddressRange32> Register32Page::SelectedRange() {
  const int32_t row = grid_->GetCurRow();
  return session_.ReadRangeOf(
      row > 0 ? static_cast<size_t>(row) - 1 : std::numeric_limits<size_t>::max(), prompt_);
}

void Register32Page::Read() {
  std::optional<AddressRange32> range = SelectedRange();
  CLxComm* comm = comm_();
  if (!range || !comm) return;
  const int32_t stopped = comm->ScalerStop();
  results_.PostResult(stopped);
  if (stopped != 0) return;
  // ScalerStop may have identified another controller: the range is taken again.
  range = SelectedRange();
  if (!range) return;
  const RegisterAccess access(session_.Description(), {}, *comm);
  std::vector<uint32_t> words;
  ProgressWindow progress(this, OperationCode::kReadRange32, *comm, results_, prompt_);
  progress.Run([&access, range, &words](BatchProgress steps) {
    return ReadRange32(access, range->first, range->last, words, steps);
  });
  Paint(session_.FinishRead(*range, words), true);
  if (auto selected = SelectedAddress()) ShowValueControls(session_.Value(*selected));
}

void Register32Page::ReadAll() {
  PageSelect32Dialog pages(this, session_);
  if (pages.exec() != QDialog::Accepted) return;
  CLxComm* comm = comm_();
  if (!comm) return;
  const int32_t stopped = comm->ScalerStop();
  results_.PostResult(stopped);
  if (stopped != 0) return;
  const std::vector<uint8_t> selection = session_.StartReadAll();
  const RegisterAccess access(session_.Description(),
                              {.readReserve = session_.Session().ReadReserve()}, *comm);
  std::vector<uint8_t> image32;
  std::string text;
  ProgressWindow progress(this, OperationCode::kReadAll32, *comm, results_, prompt_);
  const int32_t result =
      progress.Run([&access, &selection, &image32, &text](BatchProgress steps) {
        return ReadAll32(access, selection, image32, steps, text);
      });
  Paint(session_.FinishReadAll(selection, image32), true);
  if (auto selected = SelectedAddress()) ShowValueControls(session_.Value(*selected));

  // What was read is kept even when the Read All did not finish: in a file of its own.
  std::string path;
  if (!files::AskSaveFileName(prompt_, kDumpFilter, path)) return;
  const SavedReadAll saved = SaveReadAllFile(prompt_, path, text, result == 0, &aes_);
  const std::string notice = ReadAllSaveNotice(path, saved, true);
  if (!notice.empty()) prompt_.Message(notice);
}

}  // namespace vorlik::regdesk
