/*
 * Shows the bit fields and combined fields of one register and writes edits back to the device.
 * Show loads the register's description from the controller's database folder, reads its other
 * addresses, fills the four-column field grid from the session image and reads the combined fields
 * from the device. A field-grid edit arrives as a notify message through event and is written
 * through the session of the register's width, after which that page's Follower is told. A
 * combined-field edit writes through WriteCombinedValue and queues a fresh read. A controller
 * change clears everything, and an image change refills the fields.
 */
#include "plugins/regdesk/ui/field_edit_window.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QVBoxLayout>

#include "platform/qt/control_id.h"
#include "platform/qt/window_message.h"
#include "platform/qt/window_notify.h"
#include "plugins/regdesk/core/database/field_text.h"
#include "plugins/regdesk/core/fields/combined_value.h"
#include "plugins/regdesk/core/fields/field_value.h"
#include "plugins/regdesk/core/fields/register_search.h"
#include "plugins/regdesk/core/session/cell_value.h"
#include "plugins/regdesk/core/session/register_page.h"
#include "plugins/regdesk/ui/register32_page.h"

namespace vorlik::regdesk {

namespace {

using platform::MakeControl;

// The grid's object name and the wParam its notify messages carry; event only passes on cell edits
// carrying this id.
constexpr uint32_t kFieldGridId = 1043;
// The only editable column; OnFieldEdited refuses an edit in any other column and restores the
// grid.
constexpr int kValueColumn = 3;
constexpr int kFieldColumns = 4;

QString Text(const std::string& text) {
  return QString::fromStdString(text);
}

// Upper-case digits with no prefix or padding: 255 gives "FF".
QString Hex(uint64_t value) {
  return QString::number(value, 16).toUpper();
}

}  // namespace

// The tool is the dialog's parent, so eventFilter recognises it as parent(). Host results go to
// `host`. Both sessions report here until the destructor removes the listeners in reverse order.
FieldEditWindow::FieldEditWindow(QWidget* tool, QWidget* host, RegisterSession& session,
                                 Register32Session& session32, std::function<CLxComm*()> comm,
                                 platform::UserPrompt& prompt)
    : QDialog(tool),
      session_(session),
      session32_(session32),
      comm_(std::move(comm)),
      prompt_(prompt),
      results_(host) {
  setObjectName("143");
  setWindowTitle("Field Edit Window");
  BuildControls();
  session_.AddListener(this);
  session32_.AddListener(this);
  tool->installEventFilter(this);
}

FieldEditWindow::~FieldEditWindow() {
  session32_.RemoveListener(this);
  session_.RemoveListener(this);
}

// Slot 1 holds the 32-bit page and slot 0 the 8/16-bit page; a second call for the same width
// replaces the first follower.
void FieldEditWindow::Follow(bool is32Bit, Follower follower) {
  followers_[is32Bit ? 1 : 0] = std::move(follower);
}

void FieldEditWindow::BuildControls() {
  keyLabel_ = MakeControl<QLabel>(this, 1047);
  keyLabel_->setMinimumWidth(80);
  valueLabel_ = new QLabel(this);
  valueLabel_->setObjectName("registerValue");
  grid_ = new grid::CDLXGrid(this);
  grid_->setObjectName(QString::number(kFieldGridId));
  grid_->setMinimumSize(300, 180);

  combinedPanel_ = MakeControl<QWidget>(this, 1146);
  combined_ = new QTreeWidget(combinedPanel_);
  combined_->setObjectName("combinedFields");
  combined_->setHeaderLabels({"Combine Field", "Value(Hex)"});
  combined_->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
  combinedParts_ = new QLabel(combinedPanel_);
  combinedParts_->setObjectName("combinedParts");
  combinedParts_->setWordWrap(true);
  // The description area is five rows high.
  combinedParts_->setMinimumHeight(combinedParts_->fontMetrics().lineSpacing() * 5);
  combinedParts_->setAlignment(Qt::AlignTop | Qt::AlignLeft);
  auto* combinedLayout = new QVBoxLayout(combinedPanel_);
  combinedLayout->setContentsMargins(0, 0, 0, 0);
  combinedLayout->addWidget(combined_, 1);
  combinedLayout->addWidget(combinedParts_);
  combinedPanel_->setMinimumWidth(260);
  // Hidden until ReadCombined finds combined fields and a connection.
  combinedPanel_->hide();

  search_ = new QLineEdit(this);
  search_->setObjectName("search");
  search_->setPlaceholderText("Find a register or field by name");
  matches_ = new QListWidget(this);
  matches_->setObjectName("searchMatches");
  matches_->setMaximumHeight(110);
  matches_->hide();
  watchButton_ = MakeControl<QPushButton>(this, 1402, "Watch");
  watchButton_->setToolTip("Watch the selected field (or the whole register) in the Watch window");

  auto* head = new QHBoxLayout;
  head->addWidget(keyLabel_);
  head->addWidget(valueLabel_, 1);
  auto* fields = new QVBoxLayout;
  fields->addLayout(head);
  fields->addWidget(grid_, 1);
  fields->addWidget(search_);
  fields->addWidget(matches_);
  fields->addWidget(watchButton_, 0, Qt::AlignLeft);
  auto* layout = new QHBoxLayout(this);
  layout->addLayout(fields, 1);
  layout->addWidget(combinedPanel_);

  // One row to start with: row 0 is the header, and field i is shown in row i + 1. FillFields
  // deletes every row down to this one.
  grid_->InitList(1, kFieldColumns, this, kFieldGridId);
  grid_->SetEditable(true);
  grid_->SetHeaderColumn(true);
  const char* headers[] = {"", "Name", "Bits", "Value(Hex)"};
  const int widths[] = {20, 120, 50, 80};
  for (int col = 0; col < kFieldColumns; ++col) {
    grid_->SetCellText(0, col, headers[col]);
    grid_->SetColWidth(col, widths[col]);
  }

  connect(combined_, &QTreeWidget::itemChanged, this, &FieldEditWindow::OnCombinedEdited);
  connect(combined_, &QTreeWidget::currentItemChanged, this, &FieldEditWindow::OnCombinedSelected);
  connect(search_, &QLineEdit::textEdited, this, &FieldEditWindow::OnSearch);
  connect(matches_, &QListWidget::itemActivated, this, &FieldEditWindow::OnMatchChosen);
  connect(matches_, &QListWidget::itemClicked, this, &FieldEditWindow::OnMatchChosen);
  connect(watchButton_, &QPushButton::clicked, this, [this] {
    // On a field row the field's name is passed, so row 2 passes fields[1]. The header row, or no
    // row, passes an empty name, meaning the whole register.
    if (!shown_ || !watch_) return;
    const int row = grid_->GetCurRow();  // row 0 is the header
    const bool onField = row >= 1 && static_cast<size_t>(row) <= shown_->fields.size();
    watch_(shown_->key, onField ? shown_->fields[static_cast<size_t>(row - 1)].name : "");
  });
  resize(520, 260);
}

void FieldEditWindow::ShowRegister(uint16_t address) {
  Show({.kind = kRegPlain, .address = address});
}

void FieldEditWindow::ShowRegister32(uint32_t address) {
  Show({.kind = kRegPlain, .address = address, .is32Bit = true});
}

void FieldEditWindow::Show(const FieldRegisterKey& key) {
  setWindowTitle(Text("Field Edit Window - " + session_.ScalerName()));
  shown_ = LoadFieldRegister(session_.DatabaseFolder(), key);
  // The page read the selected address; the other addresses of a wider register are read here,
  // so the whole value is the device's.
  if (CLxComm* comm = comm_())
    for (int i = 0; i < shown_->addressCount; ++i) {
      // The selected address and addresses above 0xFFFF are skipped, and the first failed read
      // ends the loop. With firstAddress 0x10, four addresses and key address 0x11, the reads are
      // 0x10, 0x12 and 0x13.
      const uint32_t other = shown_->firstAddress + static_cast<uint32_t>(i);
      if (other != key.address && other <= 0xFFFF &&
          session_.ReadCell(*comm, results_, static_cast<uint16_t>(other)) != 0)
        break;
    }
  FillFields();
  ReadCombined();
}

// A 32-bit register is one session32 value. Otherwise bytes are shifted in from the highest
// address down, so the first address ends up lowest: image[0x10]=0x34 and image[0x11]=0x12 give
// 0x1234. Addresses above 0xFFFF add a zero byte.
uint64_t FieldEditWindow::Value() const {
  if (shown_->key.is32Bit) return session32_.Value(shown_->firstAddress);
  uint64_t value = 0;
  for (int i = shown_->addressCount - 1; i >= 0; --i) {
    const uint32_t address = shown_->firstAddress + static_cast<uint32_t>(i);
    value = value << 8 | (address <= 0xFFFF ? session_.Image()[address] : 0);
  }
  return value;
}

void FieldEditWindow::FillFields() {
  if (!shown_) return;
  const uint64_t value = Value();
  keyLabel_->setText(Text("0x" + FieldKeyText(shown_->key)));
  // Zero-padded to bits/4 hex digits: a 16-bit value of 0x3F shows as "003F".
  const QString digits = QString("%1").arg(value, shown_->bits / 4, 16, QChar('0')).toUpper();
  valueLabel_->setText(shown_->found ? Text(shown_->record.name) + " = 0x" + digits
                                     : "0x" + digits + " (not in the register database)");
  while (grid_->GetRowCount() > 1) grid_->DeleteRow(grid_->GetRowCount() - 1);
  for (const CLxField& field : shown_->fields) {
    // The row's label is the row count before the add, which is the field's 1-based position.
    const int32_t row = grid_->AddRow(QString::number(grid_->GetRowCount()));
    grid_->SetCellText(row, 1, Text(FieldShownName(field)));
    grid_->SetCellText(row, 2, Text(FieldShownBits(field)));
    grid_->SetCellText(row, kValueColumn, Text(FieldValueText(value, shown_->bits, field)));
    const std::string problem = FieldFitProblem(field, shown_->bits);
    // A field that does not fit the register's width gets a grey value cell; the problem text
    // itself is not shown here.
    if (!problem.empty()) grid_->SetCellColor(row, kValueColumn, 0x808080);
  }
  grid_->Refresh();
}

void FieldEditWindow::ReadCombined() {
  // While set, OnCombinedEdited ignores the itemChanged signals that building the tree items
  // raises.
  filling_ = true;
  combined_->clear();
  combinedParts_->clear();
  CLxComm* comm = comm_();
  // The panel is shown only when a register is shown, it has combined fields and a connection
  // exists.
  const bool any = shown_ && !shown_->combined.empty() && comm;
  combinedPanel_->setVisible(any);
  if (any)
    WithRegisters(*comm, [this](const CombinedRegisters& registers) {
      int32_t last = 0;
      for (const CLxCombineField& field : shown_->combined) {
        auto* group = new QTreeWidgetItem(combined_, {Text(CombineFieldTitle(field))});
        auto* item = new QTreeWidgetItem(group, {"Value"});
        std::string parts;
        for (const CLxCombineFieldUint& part : field.parts)
          parts += CombineFieldPartLine(field, part);
        uint64_t value = 0;
        std::string problem;
        // Each read overwrites `last`, so only the last combined field's result is posted to the
        // host.
        last = ReadCombinedValue(registers, field, value, problem);
        // A combined field that cannot be read shows why instead of a number, and is not edited.
        item->setText(1, last == 0 ? Hex(value) : "--");
        if (last == 0) item->setFlags(item->flags() | Qt::ItemIsEditable);
        if (!problem.empty()) parts += problem + "\r\n";
        // The parts text is kept on both the group and its value item, so selecting either one
        // shows it in OnCombinedSelected.
        group->setData(0, Qt::UserRole, Text(parts));
        item->setData(0, Qt::UserRole, Text(parts));
        group->setExpanded(true);
      }
      results_.PostResult(last);
    });
  filling_ = false;
}

void FieldEditWindow::WithRegisters(CLxComm& comm,
                                    const std::function<void(const CombinedRegisters&)>& use) {
  // The registers object lives only for the call to `use`; the 16-bit one reads through a
  // RegisterAccess that honours the session's read-reserve setting.
  if (shown_ && shown_->key.is32Bit) {
    use(Registers32(session_.Description(), comm));
    return;
  }
  const RegisterAccess access(session_.Description(), {.readReserve = session_.ReadReserve()},
                              comm);
  use(Registers16(access));
}

void FieldEditWindow::OnCombinedSelected() {
  QTreeWidgetItem* item = combined_->currentItem();
  combinedParts_->setText(
      item ? item->data(0, Qt::UserRole).toString().replace("\r\n", "\n").trimmed() : QString());
}

void FieldEditWindow::OnCombinedEdited(QTreeWidgetItem* item, int column) {
  // Skips edits made while filling, edits in other columns, group rows (which have no parent) and
  // edits made with nothing shown.
  if (filling_ || column != 1 || !item->parent() || !shown_) return;
  // The group's index is the index into shown_->combined, because ReadCombined adds one group per
  // combined field in that order.
  const int index = combined_->indexOfTopLevelItem(item->parent());
  CLxComm* comm = comm_();
  if (index < 0 || static_cast<size_t>(index) >= shown_->combined.size() || !comm) return;
  const CLxCombineField& field = shown_->combined[static_cast<size_t>(index)];
  const std::optional<uint64_t> value = ParseHexValue(item->text(1).toStdString());
  std::string problem;
  // Stays "not writable" when the text is not hex, in which case nothing is written.
  int32_t result = kResultNotWritable;
  if (!value) {
    problem = kErrorValueMessage;
  } else {
    WithRegisters(*comm, [&](const CombinedRegisters& registers) {
      const bool is32Bit = registers.Bits() == 32;
      result = WriteCombinedValue(
          registers, field, *value, problem, [this, is32Bit](uint32_t address, uint32_t readBack) {
            if (is32Bit)
              session32_.StoreValue(address, readBack);
            else
              session_.StoreValue(static_cast<uint16_t>(address), static_cast<uint8_t>(readBack));
            if (Page().registerWritten) Page().registerWritten(address);
          });
    });
  }
  if (!problem.empty()) prompt_.Message(problem);
  results_.PostResult(result);
  // The list shows what the device holds now; the fields follow the image.
  QMetaObject::invokeMethod(
      this, [this] { ReadCombined(); }, Qt::QueuedConnection);
}

void FieldEditWindow::Refuse(const std::string& message) {
  prompt_.Message(message);
  results_.PostResult(kResultNotWritable);
}

// Every path ends in FillFields: a refused edit puts the grid back to the image, and a write shows
// the values the session now holds.
void FieldEditWindow::OnFieldEdited(int row, int col) {
  if (!shown_) return;
  const bool valueCell =
      row >= 1 && static_cast<size_t>(row) <= shown_->fields.size() && col == kValueColumn;
  if (!valueCell) {
    Refuse(kOnlyModifyValueMessage);
    FillFields();
    return;
  }
  const CLxField& field = shown_->fields[static_cast<size_t>(row) - 1];
  const uint64_t before = Value();
  const FieldEdit edit =
      EditFieldValue(before, shown_->bits, field, grid_->GetCellText(row, col).toStdString());
  if (!edit.registerValue) {
    Refuse(edit.message);
    FillFields();
    return;
  }
  if (CLxComm* comm = comm_()) WriteRegister(*comm, before, *edit.registerValue);
  FillFields();
}

// The result of the first failed byte write, or 0 when every write succeeds or no byte changed.
// From 0x1234 to 0x1254, only byte 0 (0x34 to 0x54) is written, at firstAddress.
int32_t FieldEditWindow::WriteRegister(CLxComm& comm, uint64_t before, uint64_t after) {
  // The register is written as its page writes a cell: a word whole, bytes where they changed.
  if (shown_->key.is32Bit) {
    const int32_t result = session32_.CommitCell(comm, results_, prompt_, shown_->firstAddress,
                                                 CellText32(static_cast<uint32_t>(after)));
    if (Page().registerWritten) Page().registerWritten(shown_->firstAddress);
    return result;
  }
  for (int i = 0; i < shown_->addressCount; ++i) {
    const auto oldByte = static_cast<uint8_t>(before >> (8 * i));
    const auto newByte = static_cast<uint8_t>(after >> (8 * i));
    const uint32_t address = shown_->firstAddress + static_cast<uint32_t>(i);
    if (oldByte == newByte || address > 0xFFFF) continue;
    const int32_t result = session_.CommitCell(comm, results_, prompt_,
                                               static_cast<uint16_t>(address), CellText(newByte));
    if (Page().registerWritten) Page().registerWritten(address);
    if (result != 0) return result;
  }
  return 0;
}

void FieldEditWindow::OnSearch(const QString& text) {
  // The search looks in the space of the register shown.
  const bool is32Bit = shown_ && shown_->key.is32Bit;
  // The register list is loaded on the first search and again whenever the shown register's width
  // differs from the one last searched; emplace drops the old list.
  if (!allRegisters_ || searched32_ != is32Bit) {
    allRegisters_.emplace();
    searched32_ = is32Bit;
    // A controller without a database has nothing to find.
    LoadAllRegisters(session_.DatabaseFolder() + RegisterDatabaseName(is32Bit), *allRegisters_);
  }
  matches_->clear();
  for (const RegisterMatch& match : SearchRegisters(*allRegisters_, text.trimmed().toStdString())) {
    auto* item = new QListWidgetItem(Text(match.text), matches_);
    // Each match carries its register's first address, which OnMatchChosen hands to a page.
    item->setData(Qt::UserRole, static_cast<uint>(match.reg->addrFrom));
  }
  matches_->setVisible(matches_->count() > 0);
}

void FieldEditWindow::OnMatchChosen(QListWidgetItem* item) {
  // The page is chosen by the width that was searched, which need not be the width of the register
  // shown now.
  Follower& page = followers_[searched32_ ? 1 : 0];
  if (page.selectRegister) page.selectRegister(item->data(Qt::UserRole).toUInt());
}

// A controller change drops the shown register, the fields, the combined list and the search list,
// so the next search reloads it. An image change only refills the field values; the combined
// fields are not read again.
void FieldEditWindow::SessionChanged(unsigned parts) {
  if (parts & kSessionController) {
    shown_.reset();
    allRegisters_.reset();
    while (grid_->GetRowCount() > 1) grid_->DeleteRow(grid_->GetRowCount() - 1);
    keyLabel_->clear();
    valueLabel_->clear();
    combined_->clear();
    combinedPanel_->hide();
    matches_->clear();
    matches_->hide();
    return;
  }
  if (parts & kSessionImage) FillFields();
}

bool FieldEditWindow::event(QEvent* event) {
  // Only a cell-edited notification from the field grid reaches OnFieldEdited; a true result means
  // the message was handled here.
  if (platform::HandleWindowMessage(
          event, [this](platform::UINT message, platform::WPARAM wParam, platform::LPARAM lParam) {
            if (message == platform::kMsgNotify && wParam == kFieldGridId) {
              const auto* notify = reinterpret_cast<const LXGridNotify*>(lParam);
              if (notify->hdr.code == kLXGridCellEdited) OnFieldEdited(notify->row, notify->col);
            }
            return platform::LRESULT{0};
          }))
    return true;
  return QDialog::event(event);
}

// `watched` is the tool. The window hides with it only if it was visible, and the flag ensures it
// comes back only after a hide made here. The event always continues to the base filter.
bool FieldEditWindow::eventFilter(QObject* watched, QEvent* event) {
  if (watched == parent() && event->type() == QEvent::Hide && isVisible()) {
    hiddenWithPage_ = true;
    hide();
  } else if (watched == parent() && event->type() == QEvent::Show && hiddenWithPage_) {
    hiddenWithPage_ = false;
    show();
  }
  return QDialog::eventFilter(watched, event);
}

// After closing, each page with a `closed` handler is told, so both pages can untick their boxes.
void FieldEditWindow::done(int result) {
  QDialog::done(result);
  for (Follower& page : followers_)
    if (page.closed) page.closed();
}

}  // namespace vorlik::regdesk
