/*
 * Implements the modal compare dialog. OpenCompareDialog reuses an existing child dialog with the
 * same map32 flag, or makes one, and Open runs it with the given comm. A CompareSession built over
 * a copy of the session's description holds the two chosen dumps and the result rows; it is
 * rebuilt whenever the controller name changes. shown_ records what the grid holds: nothing, the
 * compare rows or a loaded dump. For compare rows, shownRows_ maps grid row r to result row
 * shownRows_[r-1], and writes, repaints and the field view all go through it.
 */
#include "plugins/regdesk/ui/compare_dialog.h"

#include <QGridLayout>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <filesystem>

#include "common/files/file_dialogs.h"
#include "libs/grid/lx_grid.h"
#include "platform/qt/control_id.h"
#include "platform/qt/window_message.h"
#include "platform/qt/window_notify.h"
#include "plugins/regdesk/ui/progress_window.h"

namespace vorlik::regdesk {

namespace {

using platform::MakeControl;

// Object name by which OpenCompareDialog finds an existing dialog.
constexpr int kDialogId = 1015;
// Grid id; event() handles notifications only for this id.
constexpr int kGridId = 1031;

QString Text(const std::string& text) { return QString::fromStdString(text); }

bool IsFile(const std::string& path) {
  std::error_code error;
  // The error_code overload keeps a bad path from throwing; an empty path never counts as a file.
  return !path.empty() && std::filesystem::is_regular_file(path, error);
}

}  // namespace

void OpenCompareDialog(QWidget* parent, RegisterSession& session, CLxComm& comm,
                       ResultSink& results, platform::UserPrompt& prompt, bool map32) {
  CompareDialog* dialog = nullptr;
  // Only direct children with the same map32 flag match, so dialogs for both widths can exist side
  // by side.
  for (QDialog* child : parent->findChildren<QDialog*>(QString::number(kDialogId),
                                                      Qt::FindDirectChildrenOnly))
    if (auto* window = dynamic_cast<CompareDialog*>(child); window && window->Map32() == map32)
      dialog = window;
  // The parent owns the new dialog, so it stays for the next open.
  if (!dialog) dialog = new CompareDialog(parent, session, results, prompt, map32);
  dialog->Open(comm);
}

CompareDialog::CompareDialog(QWidget* parent, RegisterSession& session, ResultSink& results,
                             platform::UserPrompt& prompt, bool map32)
    : QDialog(parent), session_(session), results_(results), prompt_(prompt),
      workerPrompt_(this, prompt), map32_(map32) {
  setObjectName(QString::number(kDialogId));
  setWindowTitle("Compare");
  setModal(true);
  BuildControls();
  ConnectControls();
  // Without the library "Encrypt" stays off and encrypted dumps cannot be read. The binding is
  // shared by the whole plug-in, so the window leaves it bound when it goes: the register page
  // that owns it releases it, and its encrypted Read All saves keep working meanwhile.
  encrypt_->setEnabled(aes_.Bind());
  StartAfresh();
}

CompareDialog::~CompareDialog() = default;

void CompareDialog::BuildControls() {
  currentPath_ = MakeControl<QLineEdit>(this, 1027);
  chooseCurrent_ = MakeControl<QPushButton>(this, 1028, ". . .");
  backupPath_ = MakeControl<QLineEdit>(this, 1029);
  chooseBackup_ = MakeControl<QPushButton>(this, 1030, ". . .");
  for (QLineEdit* path : {currentPath_, backupPath_}) path->setReadOnly(true);
  for (QPushButton* choose : {chooseCurrent_, chooseBackup_}) choose->setMaximumWidth(40);
  grid_ = new grid::CDLXGrid(this);
  grid_->setObjectName(QString::number(kGridId));
  compareButton_ = MakeControl<QPushButton>(this, 1026, "Compare");
  count_ = MakeControl<QLabel>(this, 1033);
  count_->setMinimumWidth(40);
  justShow_ = MakeControl<QCheckBox>(this, 1034, "Just show difference");
  writeAll_ = MakeControl<QPushButton>(this, 1035, "Write all difference");
  load_ = MakeControl<QPushButton>(this, 1148, "Load");
  encrypt_ = MakeControl<QCheckBox>(this, 1144, "Encrypt");
  save_ = MakeControl<QPushButton>(this, 1151, "Save");
  fieldsBox_ = new QCheckBox("Fields", this);
  fieldsBox_->setObjectName("fieldsView");
  fieldsText_ = new QPlainTextEdit(this);
  fieldsText_->setObjectName("fieldsText");
  fieldsText_->setReadOnly(true);
  fieldsText_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  fieldsText_->setVisible(false);
  // Enter must never start a compare or a write by itself.
  for (QPushButton* button :
       {chooseCurrent_, chooseBackup_, compareButton_, writeAll_, load_, save_})
    button->setAutoDefault(false);

  auto* files = new QGridLayout;
  files->addWidget(new QLabel("Current", this), 0, 0);
  files->addWidget(currentPath_, 0, 1);
  files->addWidget(chooseCurrent_, 0, 2);
  files->addWidget(new QLabel("Backup", this), 1, 0);
  files->addWidget(backupPath_, 1, 1);
  files->addWidget(chooseBackup_, 1, 2);
  files->setColumnStretch(1, 1);

  auto* compareRow = new QHBoxLayout;
  compareRow->addWidget(compareButton_);
  compareRow->addWidget(new QLabel("Difference Count :", this));
  compareRow->addWidget(count_);
  compareRow->addStretch();
  compareRow->addWidget(fieldsBox_);
  compareRow->addWidget(justShow_);

  auto* writeRow = new QHBoxLayout;
  writeRow->addWidget(writeAll_);
  writeRow->addStretch();
  writeRow->addWidget(load_);
  writeRow->addWidget(encrypt_);
  writeRow->addWidget(save_);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(files);
  auto* views = new QHBoxLayout;
  views->addWidget(grid_, 1);
  views->addWidget(fieldsText_, 1);
  layout->addLayout(views, 1);
  layout->addLayout(compareRow);
  layout->addLayout(writeRow);
  // Three value columns of 130 and the grid's frame and scroll bar.
  resize(470, 540);
}

void CompareDialog::ConnectControls() {
  connect(chooseCurrent_, &QPushButton::clicked, this, &CompareDialog::ChooseCurrent);
  connect(chooseBackup_, &QPushButton::clicked, this, &CompareDialog::ChooseBackup);
  connect(compareButton_, &QPushButton::clicked, this, &CompareDialog::Compare);
  connect(justShow_, &QCheckBox::clicked, this, &CompareDialog::ShowJustDifferences);
  connect(writeAll_, &QPushButton::clicked, this, &CompareDialog::WriteAll);
  connect(load_, &QPushButton::clicked, this, &CompareDialog::Load);
  connect(save_, &QPushButton::clicked, this, &CompareDialog::Save);
  connect(fieldsBox_, &QCheckBox::clicked, this, &CompareDialog::ShowFields);
}

int CompareDialog::Open(CLxComm& comm) {
  comm_ = &comm;
  // A change of controller makes the old working copy and description stale, so both are rebuilt.
  if (!compare_ || controller_ != session_.ScalerName()) StartAfresh();
  const std::string& backup = session_.Settings().backupFilePath;
  // The stored backup path is checked on every open. A missing or refused file clears the field,
  // though the setting keeps the path.
  if (IsFile(backup) && compare_->ChooseBackupFile(backup, prompt_))
    backupPath_->setText(Text(backup));
  else
    backupPath_->clear();
  {
    QSignalBlocker quiet(justShow_);
    justShow_->setChecked(session_.Settings().justShowDifference != 0);
  }
  // exec blocks until the dialog closes and returns its result code.
  return exec();
}

void CompareDialog::StartAfresh() {
  controller_ = session_.ScalerName();
  compare_.reset();  // its working copy goes with it
  // compare_ refers to *info_, so info_ is replaced only after compare_ has been reset, and it
  // must live as long as compare_.
  info_ = std::make_unique<ScalerInfo>(session_.Description());
  compare_ = std::make_unique<CompareSession>(*info_, map32_);
  shown_ = Shown::kNothing;
  shownRows_.clear();
  ShowColumns(CompareGridColumns());
  ShowCount(0);
  // A current file chosen before a rebuild is offered to the new session; if it is gone or
  // refused, the choice is forgotten.
  if (IsFile(chosenCurrent_) && compare_->ChooseCurrentFile(chosenCurrent_, prompt_)) {
    currentPath_->setText(Text(chosenCurrent_));
    return;
  }
  chosenCurrent_.clear();
  currentPath_->clear();
}

void CompareDialog::ChooseCurrent() {
  const std::optional<platform::FileChoice> choice =
      prompt_.AskOpenFile({kCompareFileFilter, chosenCurrent_, 0});
  // A cancelled or refused file keeps the previous choice.
  if (!choice || !compare_->ChooseCurrentFile(choice->path, prompt_)) return;
  chosenCurrent_ = choice->path;
  currentPath_->setText(Text(chosenCurrent_));
}

void CompareDialog::ChooseBackup() {
  const std::optional<platform::FileChoice> choice =
      prompt_.AskOpenFile({kCompareFileFilter, compare_->BackupPath(), 0});
  if (!choice || !compare_->ChooseBackupFile(choice->path, prompt_)) return;
  // The backup path is stored in the settings; the current path lives only in this dialog.
  session_.SetBackupFilePath(choice->path);
  backupPath_->setText(Text(choice->path));
}

crypto::CLxAESEncryptComm* CompareDialog::Decryption() {
  // Without the bound library the box is disabled, and no decryption is used even when it is
  // checked.
  return encrypt_->isEnabled() && encrypt_->isChecked() ? &aes_ : nullptr;
}

void CompareDialog::Compare() {
  // Asked before the progress window opens, which would otherwise stand empty behind the question.
  if (!comm_ || !compare_->FilesChosen(prompt_)) return;
  shown_ = Shown::kCompare;
  shownRows_.clear();
  ShowColumns(CompareGridColumns());
  ShowCount(0);
  crypto::CLxAESEncryptComm* aes = Decryption();
  ProgressWindow progress(this, map32_ ? OperationCode::kCompare32 : OperationCode::kCompare,
                          *comm_, results_, prompt_);
  // The worker asks its questions and shows the count through this window's thread; the calls
  // it queues arrive before the progress window closes.
  progress.Run([this, aes](BatchProgress steps) {
    // The callback runs on the worker, so the count is queued to the dialog's thread instead of
    // being set directly.
    return compare_->Compare(workerPrompt_, steps, aes, [this](int differences) {
      QMetaObject::invokeMethod(
          this, [this, differences] { ShowCount(differences); }, Qt::QueuedConnection);
    });
  });
  // The result's rows are shown whatever Run returned.
  ShowCompareRows();
}

void CompareDialog::ShowJustDifferences(bool on) {
  session_.SetJustShowDifference(on);
  ShowCompareRows();
}

void CompareDialog::WriteAll() {
  // Only a grid of compare rows has backup values to write.
  if (shown_ != Shown::kCompare || !comm_) return;
  // readReserve is read from the session each time, so a change of that setting applies to the
  // next write.
  const RegisterAccess access(*info_, {.readReserve = session_.ReadReserve()}, *comm_);
  std::vector<WriteOutcome> outcomes;
  ProgressWindow progress(
      this, map32_ ? OperationCode::kWriteDifference32 : OperationCode::kWriteDifference, *comm_,
      results_, prompt_);
  const int32_t result = progress.Run([this, &access, &outcomes](BatchProgress steps) {
    return compare_->WriteAll(access, steps, results_, outcomes);
  });
  // Current values may have changed, so the shown rows are repainted from the result, not rebuilt.
  RepaintRows();
  const std::string notice = WriteAllNotice(outcomes, result);
  // An empty notice means there is nothing to report.
  if (!notice.empty())
    prompt_.Message(notice, platform::PromptButtons::Ok, platform::PromptIcon::Warning);
}

void CompareDialog::WriteRow(int row) {
  // Row 0 is the header. For example, with shownRows_ {4, 9}, row 2 writes result row 9.
  if (shown_ != Shown::kCompare || !comm_ || row <= 0 ||
      static_cast<size_t>(row) > shownRows_.size())
    return;
  const std::string key = compare_->Result().rows[shownRows_[row - 1]].key;
  const RegisterAccess access(*info_, {.readReserve = session_.ReadReserve()}, *comm_);
  compare_->WriteOne(access, key, results_);
  RepaintRows();
}

void CompareDialog::Load() {
  const std::optional<platform::FileChoice> choice =
      prompt_.AskOpenFile({kCompareFileFilter, "", 0});
  if (!choice) return;
  std::optional<DumpView> view = LoadDumpView(choice->path, Decryption(), prompt_);
  if (!view) return;
  loaded_ = std::move(view);
  shown_ = Shown::kLoaded;
  shownRows_.clear();
  // A loaded dump replaces the compare view. shownRows_ is emptied so writes and field lookups
  // find no compare row.
  ShowColumns(LoadedGridColumns());
  RefreshFields();
  for (const auto& [key, value] : loaded_->rows)
    grid_->SetCellText(grid_->AddRow(Text(key)), 1, Text(value));
  grid_->Refresh();
}

void CompareDialog::Save() {
  // Save needs a loaded dump with text; a compare result alone cannot be saved.
  if (!loaded_ || loaded_->text.empty()) {
    prompt_.Message(kDataEmpty, platform::PromptButtons::Ok, platform::PromptIcon::Warning);
    return;
  }
  std::string path;
  if (files::AskSaveFileName(prompt_, kLoadedDumpSaveFilter, path))
    SaveDumpView(*loaded_, path, prompt_);
}

void CompareDialog::ShowColumns(const std::vector<GridColumn>& columns) {
  grid_->Clear();
  grid_->InitList(1, static_cast<int32_t>(columns.size()), this, kGridId);
  grid_->SetEditable(false);
  grid_->SetHeaderColumn(true);
  for (size_t col = 0; col < columns.size(); ++col) {
    const auto c = static_cast<int32_t>(col);
    grid_->SetCellText(0, c, QString::fromUtf8(columns[col].header.data(),
                                               static_cast<qsizetype>(columns[col].header.size())));
    grid_->SetColWidth(c, columns[col].width);
  }
}

void CompareDialog::ShowCompareRows() {
  shown_ = Shown::kCompare;
  shownRows_.clear();
  ShowColumns(CompareGridColumns());
  const std::vector<CompareRow>& rows = compare_->Result().rows;
  for (const CompareRow* row : ShownRows(rows, justShow_->isChecked())) {
    // The pointer difference gives the row's index in the result, which WriteRow and SelectRow
    // use.
    shownRows_.push_back(static_cast<size_t>(row - rows.data()));
    const int32_t r = grid_->AddRow(Text(row->key));
    // Only the backup column is set here; RepaintRows fills the current column.
    grid_->SetCellText(r, 2, Text(row->backup));
  }
  RepaintRows();
}

void CompareDialog::RepaintRows() {
  const std::vector<CompareRow>& rows = compare_->Result().rows;
  for (size_t i = 0; i < shownRows_.size(); ++i) {
    const CompareRow& row = rows[shownRows_[i]];
    const auto r = static_cast<int32_t>(i + 1);
    grid_->SetCellText(r, 1, Text(row.current));
    // Colours are reset first, so a row that no longer differs after a write loses its red.
    grid_->ResetRowColors(r);
    if (!row.Differs()) continue;
    grid_->SetCellColor(r, 1, kDifferenceRed);
    grid_->SetCellColor(r, kBackupColumn, kDifferenceRed);
  }
  grid_->Refresh();
  // The count comes from the whole result, not only from the rows shown.
  ShowCount(compare_->Differences());
  RefreshFields();
}

void CompareDialog::ShowFields(bool on) {
  fieldsBox_->setChecked(on);
  fieldsText_->setVisible(on);
  // The dialog widens by 360 only while narrower than 800. For example, 470 becomes 830, and
  // showing the pane again keeps 830.
  if (on && width() < 800) resize(width() + 360, height());
  RefreshFields();
}

void CompareDialog::SelectRow(int row) {
  const bool inRows = shown_ == Shown::kCompare && row > 0 &&
                      static_cast<size_t>(row) <= shownRows_.size();
  // Outside compare rows the key is emptied, the same key RefreshFields falls back to when a key
  // yields no text.
  fieldsKey_ = inRows ? compare_->Result().rows[shownRows_[row - 1]].key : std::string();
  RefreshFields();
}

void CompareDialog::RefreshFields() {
  // Nothing is computed while the pane is hidden; ShowFields refreshes it when it is shown.
  if (!fieldsBox_->isChecked()) return;
  if (shown_ != Shown::kCompare) {
    fieldsText_->clear();
    return;
  }
  // Read again each time: writes change the rows, and the database is small.
  const FieldDatabase database =
      FieldDatabase::Load(session_.DatabaseFolder(), map32_, info_->osd.address);
  const FieldComparison comparison = CompareFields(compare_->Result().rows, database);
  std::string text = FieldComparisonText(comparison, fieldsKey_);
  if (text.empty()) text = FieldComparisonText(comparison, "");
  // An unreadable database is noted above whatever text the comparison gives.
  if (!database.Readable())
    text = "The register database " + session_.DatabaseFolder() +
           RegisterDatabaseName(map32_) + " cannot be read.\n" + text;
  fieldsText_->setPlainText(Text(text));
}

void CompareDialog::ShowCount(int differences) { count_->setText(QString::number(differences)); }

bool CompareDialog::event(QEvent* event) {
  if (platform::HandleWindowMessage(
          event, [this](platform::UINT message, platform::WPARAM wParam, platform::LPARAM lParam) {
            // Only notifications from this grid are handled, and every path returns 0.
            if (message != platform::kMsgNotify || wParam != kGridId) return platform::LRESULT{0};
            const auto* notify = reinterpret_cast<const LXGridNotify*>(lParam);
            // A double click on the backup column writes that row's backup value; any single click
            // selects the row for the field view.
            if (notify->hdr.code == kLXGridCellDoubleClicked && notify->col == kBackupColumn)
              WriteRow(notify->row);
            if (notify->hdr.code == kLXGridCellClicked) SelectRow(notify->row);
            return platform::LRESULT{0};
          }))
    return true;
  return QDialog::event(event);
}

}  // namespace vorlik::regdesk
