#include "register_page_base.h"

#include <QSignalBlocker>
#include <limits>

#include "control_id.h"
#include "file_dialogs.h"
#include "page_box.h"
#include "read_all_file.h"
#include "window_message.h"
#include "window_notify.h"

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
  return static_cast<uint32_t>(colour.blue()) << 16 | static_cast<uint32_t>(colour.green()) << 8 |
         static_cast<uint32_t>(colour.red());
}

}  // namespace

RegisterPageBase::RegisterPageBase(QWidget* parent, QWidget* host, std::function<CLxComm*()> comm,
                                   platform::UserPrompt& prompt, const RegisterPageIds& ids,
                                   const ValueScale& scale)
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
      gridId_(ids.grid) {
  setObjectName(ids.page);
  pageBox_->setMinimumContentsLength(24);
  connect(read_, &QPushButton::clicked, this, [this] { Read(); });
  connect(readAll_, &QPushButton::clicked, this, [this] { ReadAll(); });
  connect(compare_, &QPushButton::clicked, this, [this] { OpenCompare(); });
  for (auto [button, command] :
       {std::pair(stop_, &CLxComm::ScalerStop), std::pair(run_, &CLxComm::ScalerRun)})
    connect(button, &QPushButton::clicked, this, [this, command] {
      if (CLxComm* comm = comm_()) results_.PostResult((comm->*command)());
    });
  connect(pageBox_, &QComboBox::activated, this, &RegisterPageBase::OnPageChosen);
  values_.bitClicked = [this](int bit, bool on) { OnBitClicked(bit, on); };
  values_.previewed = [this](uint32_t value) {
    ShowCell(grid_->GetCurRow(), grid_->GetCurCol(), value);
    return true;
  };
  values_.committed = [this] { OnCellEdited(grid_->GetCurRow(), grid_->GetCurCol()); };
  // Without the library a Read All is saved as plain text, and the save says so.
  aes_.Bind();
}

RegisterPageBase::~RegisterPageBase() {
  aes_.Release();
}

bool RegisterPageBase::event(QEvent* event) {
  if (platform::HandleWindowMessage(
          event, [this](platform::UINT message, platform::WPARAM wParam, platform::LPARAM lParam) {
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

void RegisterPageBase::StartGrid(int columns, int headerWidth, int cellWidth,
                                 const std::function<QString(int col)>& header) {
  grid_->Clear();
  grid_->InitList(1, columns, this, gridId_);
  grid_->SetEditable(true);
  grid_->SetHeaderColumn(true);
  grid_->SetCellText(0, 0, "Addr");
  grid_->SetColWidth(0, headerWidth);
  for (int col = 1; col < columns; ++col) {
    grid_->SetCellText(0, col, header(col));
    grid_->SetColWidth(col, cellWidth);
  }
}

void RegisterPageBase::PaintCell(int row, int col, CellShade shade) {
  LXGridCellStyle style{};
  style.row = row;
  style.col = col;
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

void RegisterPageBase::ShowCell(int row, int col, uint32_t value) {
  if (row > 0 && col > 0) grid_->SetCellText(row, col, CellValueText(value));
}

void RegisterPageBase::FillPageBox(const std::vector<std::string>& entries) {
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
  std::vector<std::string> entries;
  for (int i = 0; i < pageBox_->count(); ++i)
    entries.push_back(pageBox_->itemText(i).toStdString());
  const int entry = EntryOfRow(entries, row);
  if (entry < 0) return;
  QSignalBlocker quiet(pageBox_);
  pageBox_->setCurrentIndex(entry);
  ShowTooltip(entries[static_cast<size_t>(entry)]);
}

void RegisterPageBase::OnPageChosen(int index) {
  const std::string entry = pageBox_->itemText(index).toStdString();
  ShowTooltip(entry);
  const std::optional<int> row = FirstRowOfEntry(entry);
  if (!row) return;
  grid_->SelectCell(*row, 0);
  Read();
  grid_->SelectCell(*row, 0);
}

size_t RegisterPageBase::SelectedRowIndex() const {
  const int32_t row = grid_->GetCurRow();
  return row > 0 ? static_cast<size_t>(row) - 1 : std::numeric_limits<size_t>::max();
}

bool RegisterPageBase::StopScaler(CLxComm& comm) {
  const int32_t stopped = comm.ScalerStop();
  results_.PostResult(stopped);
  return stopped == 0;
}

void RegisterPageBase::SaveReadAll(const std::string& text, bool complete) {
  // What was read is kept even when the Read All did not finish: in a file of its own.
  std::string path;
  if (!files::AskSaveFileName(prompt_, kDumpFilter, path)) return;
  const SavedReadAll saved = SaveReadAllFile(prompt_, path, text, complete, &aes_);
  const std::string notice = ReadAllSaveNotice(path, saved, true);
  if (!notice.empty()) prompt_.Message(notice);
}

}  // namespace vorlik::regdesk
