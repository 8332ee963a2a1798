/*
 * Implements the check dialog. The check kind and file live only in the session's settings: Choice
 * reads them, StoreChoice writes them, and ShowChoice redraws the controls from them. Check loads
 * the input, then RunChecked takes one of two paths. For most checks it stops the scaler and
 * prepares the gated controllers. For the default check, RunDefault prepares, asks for pages and
 * always finishes. Both paths end in RunInProgress, which runs the check on the progress window's
 * worker. The outcome is kept in shown_ and painted by ShowOutcome; when "Failing only" changes it
 * is filtered and painted again without a new run.
 */
#include "plugins/regdesk/ui/check_window.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/qt/control_id.h"
#include "platform/qt/window_message.h"
#include "plugins/regdesk/ui/page_select_dialog.h"
#include "plugins/regdesk/ui/progress_window.h"

namespace vorlik::regdesk {

namespace {

using platform::MakeControl;

// Object name and notify id of the grid.
constexpr uint32_t kGridId = 1016;
constexpr int kKeyColumnWidth = 100;
// The default check's other four columns, narrow enough that "PIC" is whole in the dialog.
constexpr int kDefaultColumnWidths[] = {60, 50, 70, 80};
constexpr uint32_t kFailedRed = 255;

// The radio buttons in the order of the checks.
constexpr std::array<std::pair<int, const char*>, 4> kKindButtons = {{{1081, "Dummy Reg Check"},
                                                                      {1082, "Default Reg Check"},
                                                                      {1092, "DDR Reg Check"},
                                                                      {1093, "Reserve Reg Check"}}};

// The headers are string_views that need not end in a null, so their size is passed.
QString Text(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

CheckWindow::CheckWindow(QWidget* parent, QWidget* host, RegisterSession& session,
                         std::function<CLxComm*()> comm, platform::UserPrompt& prompt)
    : QDialog(parent), host_(host), session_(session), comm_(std::move(comm)), prompt_(prompt),
      workerPrompt_(this, prompt), results_(host) {
  setObjectName("1020");
  setWindowTitle("Check");
  path_ = MakeControl<QLineEdit>(this, 1073);
  path_->setReadOnly(true);
  auto* choose = MakeControl<QPushButton>(this, 1074, ". . .");
  auto* options = new QGroupBox("Option", this);
  auto* optionLayout = new QGridLayout(options);
  for (size_t k = 0; k < kKindButtons.size(); ++k) {
    kinds_[k] = MakeControl<QRadioButton>(options, kKindButtons[k].first, kKindButtons[k].second);
    // Two buttons per row: k = 0 and 1 on row 0, k = 2 and 3 on row 1.
    optionLayout->addWidget(kinds_[k], static_cast<int>(k / 2), static_cast<int>(k % 2));
    connect(kinds_[k], &QRadioButton::clicked, this,
            [this, k] { SelectCheck(static_cast<CheckKind>(k)); });
  }
  auto* check = MakeControl<QPushButton>(this, 1076, "Check");
  failingOnly_ = new QCheckBox("Failing only", this);
  failingOnly_->setObjectName("failingOnly");
  // The box starts from the stored setting; toggling it writes the setting back through
  // ShowFailingOnly.
  failingOnly_->setChecked(session_.Settings().checkFailingOnly != 0);
  grid_ = new grid::CDLXGrid(this);
  grid_->setObjectName(QString::number(kGridId));
  total_ = MakeControl<QLabel>(this, 1077, "0");
  errors_ = MakeControl<QLabel>(this, 1078, "0");
  differences_ = MakeControl<QLabel>(this, 1079, "0");
  errorLabel_ = MakeControl<QLabel>(this, 1084, "Error count:");
  differentLabel_ = MakeControl<QLabel>(this, 1085, "Different count:");

  auto* file = new QHBoxLayout;
  file->addWidget(path_, 1);
  file->addWidget(choose);
  auto* counts = new QHBoxLayout;
  counts->addWidget(MakeControl<QLabel>(this, 1083, "Total count:"));
  counts->addWidget(total_);
  counts->addSpacing(16);
  counts->addWidget(errorLabel_);
  counts->addWidget(errors_);
  counts->addWidget(differentLabel_);
  counts->addWidget(differences_);
  counts->addStretch();
  counts->addWidget(failingOnly_);
  auto* run = new QHBoxLayout;
  run->addWidget(options, 1);
  run->addWidget(check, 0, Qt::AlignBottom);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(file);
  layout->addLayout(run);
  layout->addWidget(grid_, 1);
  layout->addLayout(counts);
  // The dialog's 295 x 241 units.
  resize(480, 420);

  connect(choose, &QPushButton::clicked, this, &CheckWindow::ChooseFile);
  connect(check, &QPushButton::clicked, this, &CheckWindow::Check);
  connect(failingOnly_, &QCheckBox::toggled, this, &CheckWindow::ShowFailingOnly);
  // ShowChoice may store a preselected path first; the grid then takes the stored kind's columns.
  ShowChoice();
  ResetGrid(Choice().kind);
}

CheckChoice CheckWindow::Choice() const {
  const RegDeskSettings& settings = session_.Settings();
  return {CheckKindOf(settings.regCheckType), settings.dummyInfoOrDefaultRegPath};
}

void CheckWindow::StoreChoice(const CheckChoice& choice) {
  session_.SetRegCheck(static_cast<int32_t>(choice.kind), choice.path);
}

void CheckWindow::showEvent(QShowEvent* event) {
  // The controller may have been identified since: its own file is preselected now.
  ShowChoice();
  QDialog::showEvent(event);
}

void CheckWindow::ShowChoice() {
  CheckChoice choice = Choice();
  // When PreselectedInfoFile yields another path than the stored one, it is stored at once, so
  // Choice returns it from then on.
  if (const std::string preselected = PreselectedInfoFile(choice, session_.DatabaseFolder());
      preselected != choice.path) {
    choice.path = preselected;
    StoreChoice(choice);
  }
  // The kind indexes kinds_ directly, so its value must lie in 0..3.
  kinds_[static_cast<size_t>(choice.kind)]->setChecked(true);
  path_->setText(QString::fromStdString(choice.path));
  // Which count fields show depends on the kind; ShowOutcome writes the failures to whichever one
  // is shown.
  errorLabel_->setVisible(ShowsErrorCount(choice.kind));
  errors_->setVisible(ShowsErrorCount(choice.kind));
  differentLabel_->setVisible(ShowsDifferentCount(choice.kind));
  differences_->setVisible(ShowsDifferentCount(choice.kind));
}

void CheckWindow::SelectCheck(CheckKind kind) {
  CheckChoice choice = Choice();
  // When ChooseCheck refuses the change, nothing is stored and the display stays as it is.
  if (!ChooseCheck(choice, kind)) return;
  StoreChoice(choice);
  for (QLabel* count : {total_, errors_, differences_}) count->setText("0");
  // The last run's rows belong to the other check's columns.
  showsRun_ = false;
  ResetGrid(kind);
  ShowChoice();
}

void CheckWindow::ChooseFile() {
  CheckChoice choice = Choice();
  // The stored path is emptied before the file dialog opens, so a cancelled or refused choice
  // leaves no file chosen rather than the old one.
  choice.path.clear();
  StoreChoice(choice);
  path_->clear();
  const std::optional<platform::FileChoice> file =
      prompt_.AskOpenFile({kInfoFileFilter, session_.DatabaseFolder(), 0});
  if (!file) return;
  std::string detail;
  // ValidateInfoFile checks the file against the chosen kind, and detail carries text for the
  // message.
  const InfoFileStatus status = ValidateInfoFile(choice.kind, file->path, detail);
  if (status != InfoFileStatus::kOk) {
    prompt_.Message(InfoFileMessage(choice.kind, status, detail));
    return;
  }
  choice.path = file->path;
  StoreChoice(choice);
  path_->setText(QString::fromStdString(choice.path));
}

void CheckWindow::ResetGrid(CheckKind kind) {
  const std::vector<std::string_view> columns = CheckGridColumns(kind);
  grid_->Clear();
  // One header row, with the columns that CheckGridColumns gives for the kind.
  grid_->InitList(1, static_cast<int32_t>(columns.size()), this, kGridId);
  grid_->SetHeaderColumn(true);
  for (size_t col = 0; col < columns.size(); ++col)
    grid_->SetCellText(0, static_cast<int32_t>(col), Text(columns[col]));
  grid_->SetColWidth(0, kKeyColumnWidth);
  // Only the default check sets the widths of its other columns. Its column list may have at most
  // five entries: one key plus the four in kDefaultColumnWidths.
  if (kind == CheckKind::kDefault)
    for (size_t col = 1; col < columns.size(); ++col)
      grid_->SetColWidth(static_cast<int32_t>(col), kDefaultColumnWidths[col - 1]);
  grid_->Refresh();
}

void CheckWindow::ShowFailingOnly(bool on) {
  // The setting is stored even when there is no run to redraw.
  session_.SetCheckFailingOnly(on);
  if (!showsRun_) return;
  // The grid is rebuilt from the kept outcome; the device is not touched again.
  ResetGrid(shownKind_);
  ShowOutcome();
}

void CheckWindow::Check() {
  // Posting 0 first means a run that ends at the comm or the input leaves 0 behind, not an earlier
  // result.
  results_.PostResult(0);
  CLxComm* comm = comm_();
  // Without a connection nothing happens, not even a message.
  if (!comm) return;
  const CheckChoice choice = Choice();
  CheckInput input;
  // A file that cannot be loaded is reported and leaves the grid and counts unchanged.
  if (const std::optional<std::string> problem = LoadCheckInput(choice.kind, choice.path, input)) {
    prompt_.Message(*problem);
    return;
  }
  ResetGrid(choice.kind);
  total_->setText(QString::number(input.Count()));
  errors_->setText("0");
  differences_->setText("0");
  CheckOutcome outcome;
  RunChecked(*comm, input, outcome);
  // What a cancelled or failed run found so far is shown too.
  shownKind_ = choice.kind;
  shown_ = std::move(outcome);
  showsRun_ = true;
  ShowOutcome();
}

int32_t CheckWindow::RunChecked(CLxComm& comm, const CheckInput& input, CheckOutcome& outcome) {
  if (input.kind == CheckKind::kDefault) return RunDefault(comm, input, outcome);
  // The other checks need the scaler stopped. A non-zero code is posted and ends the run before
  // any register access.
  if (const int32_t stopped = comm.ScalerStop()) {
    results_.PostResult(stopped);
    return stopped;
  }
  // ScalerStop may have identified another controller: the access takes the description now.
  const RegisterAccess access(session_.Description(), {}, comm);
  if (const int32_t prepared = PrepareGatedControllers(access, nullptr)) {
    results_.PostResult(prepared);
    return prepared;
  }
  // Only the default check saves registers to put back. The other checks get an empty page
  // selection and a SavedRegisters that nothing reads.
  SavedRegisters unused;
  return RunInProgress(comm, input, {}, unused, outcome);
}

int32_t CheckWindow::RunDefault(CLxComm& comm, const CheckInput& input, CheckOutcome& outcome) {
  const RegisterAccess access(session_.Description(), {}, comm);
  DefaultCheckState state;
  // When preparation fails, the page dialog and the run are skipped, but FinishDefaultCheck below
  // still runs.
  int32_t result = PrepareDefaultCheck(access, state);
  if (result != 0) {
    results_.PostResult(result);
  } else {
    // The check's page choice starts with every page, and Read All's own choice is kept.
    const std::array<uint8_t, kPageCount> kept = session_.Settings().pageSelect;
    // The dialog edits the same pageSelect setting that Read All uses. The setting is saved in
    // kept, set to every page for the dialog, copied out as selection, then restored flag by flag.
    session_.SetAllPageFlags(true);
    PageSelectDialog pages(this, session_);
    const bool chosen = pages.exec() == QDialog::Accepted;
    const std::array<uint8_t, kPageCount> selection = session_.Settings().pageSelect;
    for (size_t page = 0; page < kPageCount; ++page)
      session_.SetPageFlag(static_cast<uint16_t>(page), kept[page] != 0);
    // Cancelling the page dialog skips the run; result stays 0, so only the finish's code can be
    // returned.
    if (chosen) result = RunInProgress(comm, input, selection, state.saved, outcome);
  }
  // The debug mode goes back whatever happened after it was changed.
  bool restoreBus = false;
  const int32_t restored = FinishDefaultCheck(access, state, restoreBus);
  if (restored != 0) results_.PostResult(restored);
  // FinishDefaultCheck sets restoreBus; the host is asked by a posted message that it handles
  // later.
  if (restoreBus) platform::PostMessage(host_, platform::kMsgRestoreBusSettings, 0, 0);
  // The run's error wins over the restore's. For example, run 0 and restore 5 return 5, while run
  // 3 and restore 5 return 3.
  return result != 0 ? result : restored;
}

int32_t CheckWindow::RunInProgress(CLxComm& comm, const CheckInput& input,
                                   std::span<const uint8_t> selection, SavedRegisters& saved,
                                   CheckOutcome& outcome) {
  const RegisterAccess access(session_.Description(), {}, comm);
  // The folders are copied before the worker starts, so the worker uses these copies instead of
  // reading the session.
  const std::string controllerFolder = session_.DatabaseFolder();
  const std::string programFolder = session_.ProgramFolder();
  ProgressWindow progress(this, CheckOperation(input.kind), comm, results_, prompt_);
  return progress.Run([&](BatchProgress steps) {
    const CheckContext context{access, steps, workerPrompt_, controllerFolder};
    return RunCheckAndReport(context, input, selection, saved, programFolder, outcome);
  });
}

void CheckWindow::ShowOutcome() {
  // The grid must already hold shownKind_'s columns; rows are only appended here.
  for (const CheckGridRow& row : CheckGridRows(shownKind_, shown_, failingOnly_->isChecked())) {
    const int32_t at = grid_->AddRow(QString::fromStdString(row.cells[0]));
    for (size_t col = 1; col < row.cells.size(); ++col)
      grid_->SetCellText(at, static_cast<int32_t>(col), QString::fromStdString(row.cells[col]));
    // Only column 1 of a failed row is coloured.
    if (row.failed) grid_->SetCellColor(at, 1, kFailedRed);
  }
  grid_->Refresh();
  // While the outcome has counted nothing and is not complete, the total keeps the input count
  // that Check set.
  if (shown_.total > 0 || shown_.complete)
    total_->setText(QString::fromStdString(TotalCountText(shown_)));
  const QString failures = QString::number(CheckFailureCount(shownKind_, shown_));
  (ShowsErrorCount(shownKind_) ? errors_ : differences_)->setText(failures);
}

}  // namespace vorlik::regdesk
