/*
 * Builds the script page's widgets and keeps them a mirror of the ScriptSession's document. User
 * actions go to the session, mostly after CommitEditor has handed over the typed text and the
 * caret. The session reports back through DocumentChanged with a bit set of changed parts, and the
 * page redraws them with mirroring_ set, so that its own handlers do not send the redraw back as
 * an edit. The loop worker reports through LoopStepDone and LoopEnded, which queue their widget
 * work onto the UI thread. Host messages come in through event and OnMessage, and the command
 * editor is shown and hidden along with the page.
 */
#include "plugins/scriptor/ui/scriptor_page.h"

#include <QCloseEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QScopedValueRollback>
#include <QVBoxLayout>

#include "common/files/file_dialogs.h"
#include "platform/qt/control_id.h"
#include "platform/qt/window_message.h"
#include "plugins/scriptor/core/page_fields.h"
#include "plugins/scriptor/ui/cmd_dialog.h"
#include "plugins/scriptor/ui/editor_caret.h"
#include "plugins/scriptor/ui/result_panel_area.h"
#include "plugins/scriptor/ui/row_scroll_link.h"
#include "plugins/scriptor/ui/scriptor_messages.h"

namespace vorlik::scriptor {

namespace {

using platform::MakeControl;

constexpr char kLoopNote[] = "Loop running: the script cannot be changed until Stop.";
// These are the parts redrawn when a loop ends; the text, the rows and the mode are not redrawn.
constexpr unsigned kLoopParts =
    kPartSelection | kPartCaret | kPartResults | kPartModified | kPartNextStep;

// The editor shows '\n' line ends; the document keeps "\r\n".
std::string ToDocumentText(const QString& text) {
  // Each '\n' gets a '\r' before it, so "a\nb" becomes "a\r\nb"; the reserve allows one extra byte
  // per sixteen.
  std::string plain = text.toStdString(), result;
  result.reserve(plain.size() + plain.size() / 16);
  for (char c : plain) {
    if (c == '\n') result += '\r';
    result += c;
  }
  return result;
}

// Without the trailing stretch, as Group asks, the widgets share the row's width instead of
// gathering on the left.
QHBoxLayout* Row(std::initializer_list<QWidget*> widgets, bool stretch = true) {
  auto* line = new QHBoxLayout;
  for (QWidget* w : widgets) line->addWidget(w);
  if (stretch) line->addStretch();
  return line;
}

// A titled frame around the controls its title explains.
QGroupBox* Group(QWidget* parent, const char* title, std::initializer_list<QWidget*> widgets) {
  auto* group = new QGroupBox(title, parent);
  QHBoxLayout* line = Row(widgets, false);
  line->setContentsMargins(6, 2, 6, 2);
  group->setLayout(line);
  return group;
}

}  // namespace

// The session gets this page as its view and the address of aes_, so the destructor resets
// session_ before it releases aes_.
ScriptorPage::ScriptorPage(QWidget* host, std::function<CLxComm*()> comm,
                           platform::UserPrompt& prompt, DefaultFolders folders,
                           const std::string& settingsPath)
    : QWidget(host), host_(host), prompt_(prompt),
      session_(std::make_unique<ScriptSession>(prompt, *this, comm, std::move(folders),
                                               settingsPath, &aes_)) {
  setObjectName("6001");
  BuildControls();
  // LinkScrolling creates rowLink_, which ApplyMode uses, so it must run before the first
  // DocumentChanged below.
  LinkScrolling();
  ConnectControls();
  // The editor asks comm for the I2C page length on each call and gets 0 when there is no device;
  // it places its lines through PlaceLine.
  editor_ = new CmdDialog(
      this, prompt_,
      [comm] {
        CLxComm* device = comm();
        return device ? device->GetI2CPageLength() : 0;
      },
      [this](Placement placement, const std::string& line) { return PlaceLine(placement, line); });
  FillDefaultNames();
  delay_->setText(QString::number(session_->Options().delayTime));
  ratio_->setText(QString::number(session_->Options().delayRatio));
  // The first draw covers only the mode and the modified mark, so the views and the Cmd box match
  // the session before any script is opened.
  DocumentChanged(kPartMode | kPartModified);
  // Encrypt works only when the AES library binds; without it the page carries on and tells the
  // user once.
  bool aesBound = aes_.Bind();
  encrypt_->setEnabled(aesBound);
  if (!aesBound) prompt_.Message("Load encrypt dll file fail!");
  // The loop count field stays disabled until the Loop box is checked.
  loopCount_->setEnabled(false);
  session_->OpenLastScript();
}

ScriptorPage::~ScriptorPage() {
  // A loop's worker reports to this page until it has ended.
  session_->FinishLoop();
  // The session goes first because it holds the address of aes_.
  session_.reset();
  aes_.Release();
}

// Each control gets its numeric id through MakeControl.
void ScriptorPage::BuildControls() {
  runStep_ = MakeControl<QPushButton>(this, 6017, "Run Step");
  runAll_ = MakeControl<QPushButton>(this, 6018, "Run All");
  ratio_ = MakeControl<QLineEdit>(this, 6031);
  cmd_ = MakeControl<QCheckBox>(this, 6029, "Cmd");
  delay_ = MakeControl<QLineEdit>(this, 6030);
  insert_ = MakeControl<QPushButton>(this, 6007, "Insert");
  stopBeforeRun_ = MakeControl<QCheckBox>(this, 6035, "Stop before run");
  uniform_ = MakeControl<QCheckBox>(this, 6036, "Need uniform GT string before run");
  instructionLabel_ = MakeControl<QLabel>(this, 6028, "Instruction:");
  instructions_ = MakeControl<QListWidget>(this, 6004);
  text_ = MakeControl<QPlainTextEdit>(this, 6032);
  wide_ = MakeControl<QPushButton>(this, 6033, ">");
  results_ = MakeControl<QListWidget>(this, 6006);
  newRow_ = MakeControl<QPushButton>(this, 6005, "New");
  deleteRow_ = MakeControl<QPushButton>(this, 6019, "Del");
  up_ = MakeControl<QPushButton>(this, 6020, "Up");
  down_ = MakeControl<QPushButton>(this, 6021, "Down");
  clear_ = MakeControl<QPushButton>(this, 6022, "Clear");
  load_ = MakeControl<QPushButton>(this, 6023, "Load");
  save_ = MakeControl<QPushButton>(this, 6024, "Save");
  encrypt_ = MakeControl<QCheckBox>(this, 6037, "Encrypt");
  defaults_ = MakeControl<QComboBox>(this, 6025);
  saveDefault_ = MakeControl<QPushButton>(this, 6026, "Save To Default");
  deleteDefault_ = MakeControl<QPushButton>(this, 6027, "Del");
  stopOnFail_ = MakeControl<QCheckBox>(this, 6038, "Stop When Read Result Check Fail");
  saveReadResult_ = MakeControl<QCheckBox>(this, 6039, "Save Read Result");
  loop_ = MakeControl<QCheckBox>(this, 6040, "Loop: ");
  loopCount_ = MakeControl<QLineEdit>(this, 6041);
  stop_ = MakeControl<QPushButton>(this, 6042, "Stop");
  saveLoopLog_ = MakeControl<QCheckBox>(this, 6043, "Save loop log");
  checkRead_ = MakeControl<QCheckBox>(this, 6044, "Check Read Result");
  loopNote_ = new QLabel(this);
  // ConnectControls runs after this, so these two checks set only the boxes and not the session's
  // options.
  stopBeforeRun_->setChecked(true);
  checkRead_->setChecked(true);
  // Without wrapping, one editor block is one drawn line, so RowScrollLink can count the editor's
  // scroll positions in rows.
  text_->setLineWrapMode(QPlainTextEdit::NoWrap);
  text_->hide();

  // Number fields as wide as their numbers; each row keeps its controls together on the left.
  for (QLineEdit* field : {ratio_, delay_, loopCount_})
    field->setMaximumWidth(field->fontMetrics().horizontalAdvance("-0000000000") + 12);
  defaults_->setMinimumWidth(200);
  // "Convert": how delays and sleeps convert, and the conversion between text and commands.
  // "Debug Msg": the read-back lines Insert adds, with the delay before each.
  QLayout* top =
      Row({runStep_, runAll_,
           Group(this, "Convert",
                 {new QLabel("Sleep(1ms)=Delay(", this), ratio_, new QLabel(")", this), cmd_}),
           Group(this, "Debug Msg", {new QLabel("Delay Time:", this), delay_, insert_})});
  QLayout* checks = Row({stopBeforeRun_, uniform_, checkRead_, stopOnFail_, saveReadResult_});
  auto* lists = new ResultPanelArea(
      this, {instructionLabel_, new QLabel("Result:", this), instructions_, text_, wide_, results_});
  QLayout* editing = Row({newRow_, deleteRow_, up_, down_, clear_, load_, save_, encrypt_});
  QLayout* defaults =
      Row({new QLabel("Default Cmd file", this), defaults_, saveDefault_, deleteDefault_});
  QLayout* loops = Row({loop_, loopCount_, stop_, saveLoopLog_, loopNote_});
  auto* layout = new QVBoxLayout(this);
  for (QLayout* part : {top, checks}) layout->addLayout(part);
  // Only the lists area gets stretch factor 1, so any height the page gains goes to the lists.
  layout->addWidget(lists, 1);
  for (QLayout* part : {editing, defaults, loops}) layout->addLayout(part);
  layout->addWidget(new QLabel("Tip: Double click can update to edit dialog", this));
  layout->addWidget(new QLabel("Tip: Old GT supports 256 byte at most.", this));
  // Its width leaves room for the PlugIn bar on a 1024-pixel screen.
  resize(840, 600);
}

// The buttons that read or replace the document call CommitEditor first, so typed text reaches the
// session before it acts. Del, Up, Load and Insert clear the default choice when they change the
// script.
void ScriptorPage::ConnectControls() {
  // The lambdas below keep this pointer into the session's options and write the options directly.
  RunOptions* options = &session_->Options();
  connect(instructions_, &QListWidget::itemDoubleClicked, this, &ScriptorPage::OnEditRow);
  connect(cmd_, &QCheckBox::toggled, this, &ScriptorPage::OnCmdToggled);
  connect(runStep_, &QPushButton::clicked, this, [this] {
    CommitEditor();
    session_->RunStep();
  });
  connect(runAll_, &QPushButton::clicked, this, &ScriptorPage::OnRunAll);
  // New only shows the command editor; editorOpen_ lets the page's Show event bring it back.
  connect(newRow_, &QPushButton::clicked, this, [this] {
    editor_->show();
    editorOpen_ = true;
  });
  connect(deleteRow_, &QPushButton::clicked, this, [this] {
    if (session_->DeleteRow()) defaults_->setCurrentIndex(-1);
  });
  connect(up_, &QPushButton::clicked, this, [this] {
    if (session_->MoveRow(-1)) defaults_->setCurrentIndex(-1);
  });
  connect(down_, &QPushButton::clicked, this, [this] { session_->MoveRow(1); });
  connect(clear_, &QPushButton::clicked, this, [this] {
    CommitEditor();
    session_->Clear();
  });
  connect(load_, &QPushButton::clicked, this, [this] {
    CommitEditor();
    // NoFile means nothing was loaded, so the default choice stays.
    if (session_->Load() != LoadOutcome::NoFile) defaults_->setCurrentIndex(-1);
  });
  connect(save_, &QPushButton::clicked, this, [this] {
    CommitEditor();
    session_->Save();
  });
  connect(insert_, &QPushButton::clicked, this, [this] {
    CommitEditor();
    session_->Insert();
    // The choice is cleared only when Insert left the document modified.
    if (session_->Document().modified) defaults_->setCurrentIndex(-1);
  });
  connect(saveDefault_, &QPushButton::clicked, this, &ScriptorPage::OnSaveToDefault);
  connect(defaults_, &QComboBox::activated, this, &ScriptorPage::OnDefaultChosen);
  connect(deleteDefault_, &QPushButton::clicked, this, &ScriptorPage::OnDeleteDefault);
  connect(stop_, &QPushButton::clicked, this, [this] { session_->Stop(); });
  connect(loop_, &QCheckBox::toggled, this, [this](bool on) {
    session_->loop = on;
    loopCount_->setEnabled(on);
  });
  connect(saveLoopLog_, &QCheckBox::clicked, this, &ScriptorPage::OnLoopLog);
  connect(encrypt_, &QCheckBox::toggled, this, [this](bool on) { session_->Files().encrypt = on; });
  connect(saveReadResult_, &QCheckBox::toggled, this,
          [this](bool on) { session_->Files().saveReadResult = on; });
  connect(stopBeforeRun_, &QCheckBox::toggled, this,
          [options](bool on) { options->stopBeforeRun = on; });
  connect(uniform_, &QCheckBox::toggled, this, [options](bool on) { options->uniform = on; });
  connect(checkRead_, &QCheckBox::toggled, this,
          [options](bool on) { options->checkReadResult = on; });
  connect(stopOnFail_, &QCheckBox::toggled, this,
          [options](bool on) { options->stopOnCheckFail = on; });
  connect(loopCount_, &QLineEdit::textEdited, this, [this](const QString& text) {
    // The session may return a corrected text to show instead of what was typed; setText does not
    // emit textEdited, so this handler is not entered again.
    if (auto shown = session_->LoopCountEdited(text.toStdString()))
      loopCount_->setText(QString::fromStdString(*shown));
  });
  // Delay and ratio are checked when editing finishes, not on each keystroke, and StoreField
  // writes them into the options.
  connect(delay_, &QLineEdit::editingFinished, this,
          [this, options] { StoreField(delay_, options->delayTime, kDelayTimeErrorMessage); });
  connect(ratio_, &QLineEdit::editingFinished, this,
          [this, options] { StoreField(ratio_, options->delayRatio, kDelayRatioErrorMessage); });
  // What the user types counts as a change at once (the "*" mark); the text itself is handed
  // over when a call needs it.
  connect(text_, &QPlainTextEdit::textChanged, this, [this] {
    // A redraw by DocumentChanged is not the user's edit, so it is neither marked nor reported.
    if (mirroring_) return;
    textEdited_ = true;
    session_->TextEdited();
  });
  connect(text_, &QPlainTextEdit::cursorPositionChanged, this, [this] {
    // Only user moves are noted; CommitEditor sends the caret later.
    if (!mirroring_) caretMoved_ = true;
  });
}

// The lists keep one row per line: the result list shows the rows of the instruction control
// beside it, and a row selected in either list is selected in the other.
void ScriptorPage::LinkScrolling() {
  // The link is parented to results_ and so lives as long as that list.
  rowLink_ = new RowScrollLink(text_, instructions_, results_);
  connect(instructions_, &QListWidget::currentRowChanged, this, [this](int row) {
    // A row change made by the page's own redraw is not sent back; row -1 is sent as no selection.
    if (!mirroring_) session_->SelectRow(row >= 0 ? std::optional<size_t>(row) : std::nullopt);
    // Row -1 is below any count, so it clears the result list's current row as well.
    if (row < results_->count()) results_->setCurrentRow(row);
  });
  connect(results_, &QListWidget::currentRowChanged, instructions_, [this](int row) {
    // Each list sets the other; setting a row that is already current emits no change, so the two
    // stop after one round.
    if (row < instructions_->count()) instructions_->setCurrentRow(row);
  });
}

// A field that does not hold a number gets the stored value back before the message, so the
// focus the message box takes finds a valid field.
void ScriptorPage::StoreField(QLineEdit* field, int32_t& value, const char* errorMessage) {
  // Text that FieldNumber rejects leaves the value unchanged.
  if (auto number = FieldNumber(field->text().toStdString())) {
    value = *number;
    return;
  }
  field->setText(QString::number(value));
  prompt_.Message(errorMessage);
}

// The row buttons work only in command mode, and Insert and the uniform check only in text mode.
// Only one of the list and the editor is visible, and the scroll link follows the visible one.
void ScriptorPage::ApplyMode() {
  bool command = session_->Document().mode == EditMode::Command;
  for (QWidget* w : std::initializer_list<QWidget*>{newRow_, deleteRow_, up_, down_})
    w->setEnabled(command);
  insert_->setEnabled(!command);
  uniform_->setEnabled(!command);
  instructions_->setVisible(command);
  text_->setVisible(!command);
  rowLink_->SetCommandMode(command);
}

// Hands the typed text and then the caret to the session; with no edit and no caret move it does
// nothing, so each action can call it.
void ScriptorPage::CommitEditor() {
  if (textEdited_) {
    session_->SetText(ToDocumentText(text_->toPlainText()));
    textEdited_ = false;
    // New text always sends the caret again, because its offset has to be measured in the new
    // text.
    caretMoved_ = true;
  }
  if (caretMoved_) {
    // EditorCaret reads the document text that was just set, so SetText must come first.
    session_->SetCaret(EditorCaret(*text_, session_->Document().text));
    caretMoved_ = false;
  }
}

// Redraws only the parts in the bit set. The order matters: rows and results are refilled before
// the selection and the next step pick rows in them, and the text is set before the caret is
// placed in it. mirroring_ stays set for the whole call and is restored on return.
void ScriptorPage::DocumentChanged(unsigned parts) {
  const ScriptDocument& document = session_->Document();
  QScopedValueRollback<bool> mirroring(mirroring_, true);
  if (parts & kPartMode) {
    // The signals are blocked, so setting the box does not run OnCmdToggled and switch the mode
    // again.
    QSignalBlocker blockCmd(cmd_);
    cmd_->setChecked(document.mode == EditMode::Command);
    ApplyMode();
  }
  if (parts & kPartRows) {
    instructions_->clear();
    for (const std::string& row : document.instructions)
      instructions_->addItem(QString::fromStdString(row));
  }
  if (parts & kPartResults) {
    results_->clear();
    for (const std::string& row : document.results) results_->addItem(QString::fromStdString(row));
  }
  if (parts & (kPartRows | kPartResults | kPartSelection)) {
    int row = document.selectedRow ? static_cast<int>(*document.selectedRow) : -1;
    // A selected row past the list's end shows as no selection.
    instructions_->setCurrentRow(row < instructions_->count() ? row : -1);
  }
  // The result row of the step to run next: of the selected row, or of the caret's line.
  unsigned nextStepParts = document.mode == EditMode::Command
                               ? kPartRows | kPartResults | kPartSelection
                               : kPartResults | kPartCaret;
  if (parts & nextStepParts) {
    std::optional<size_t> next = NextStepRow(document);
    int row = next ? static_cast<int>(*next) : -1;
    results_->setCurrentRow(row < results_->count() ? row : -1);
  }
  if (parts & kPartText) {
    // The editor holds '\n' line ends only; textEdited_ is cleared because the editor now matches
    // the document.
    text_->setPlainText(QString::fromStdString(document.text).remove('\r'));
    textEdited_ = false;
  }
  if ((parts & (kPartText | kPartCaret)) && document.caret) {
    ShowCaret(*text_, document.text, *document.caret);
    // The caret alone is not drawn without focus: the step to run next is selected.
    if ((parts & kPartNextStep) && document.mode == EditMode::Text)
      MarkLine(*text_, document.caret->line);
    // The caret is now the document's own, so it is not sent back.
    caretMoved_ = false;
  }
  if (parts & kPartModified) {
    instructionLabel_->setText(document.modified ? "Instruction: *" : "Instruction:");
    // Whether Cmd may be used is asked of the session again on each change of the modified mark.
    cmd_->setEnabled(session_->ModeSwitchAllowed());
  }
}

void ScriptorPage::ShowResult(int32_t code) {
  // The code is posted to the host as wParam, whereas the bus-setting calls below are sent.
  platform::PostMessage(host_, platform::kMsgShowResult, static_cast<platform::WPARAM>(code), 0);
}

void ScriptorPage::SaveBusSettings() {
  platform::SendMessage(host_, platform::kMsgSaveBusSettings, 0, 0);
}

void ScriptorPage::RestoreBusSettings() {
  platform::SendMessage(host_, platform::kMsgRestoreBusSettings, 0, 0);
}

void ScriptorPage::LoopStepDone(const LoopStep& step) {
  // From the loop worker: the step's row travels to the UI thread, which alone touches widgets.
  size_t index = step.index;
  // The step's values are copied into the queued lambda, so it does not read step after this call
  // has returned.
  QString row = QString::fromStdString(step.resultRow);
  bool command = step.mode == EditMode::Command;
  // The step reports before it moves on: the one after it is marked as the next (the loop's
  // end shows where it really stopped).
  int next = static_cast<int>(index) + 1;
  QMetaObject::invokeMethod(
      this,
      [this, index, row, command, next] {
        while (results_->count() <= static_cast<int>(index)) results_->addItem(QString());
        results_->item(static_cast<int>(index))->setText(row);
        // A selection moved by the loop is not reported to the session as a choice the user made.
        QScopedValueRollback<bool> mirroring(mirroring_, true);
        if (command)
          instructions_->setCurrentRow(next < instructions_->count() ? next : -1);
        else
          MarkLine(*text_, static_cast<size_t>(next));
        results_->setCurrentRow(next < results_->count() ? next : -1);
      },
      Qt::QueuedConnection);
}

void ScriptorPage::LoopEnded() {
  // This is queued like the step reports, so the final redraw runs after every step report already
  // queued.
  QMetaObject::invokeMethod(
      this,
      [this] {
        DocumentChanged(kLoopParts);
        SetLoopControlsEnabled(true);
      },
      Qt::QueuedConnection);
}

// During a loop the instruction views, the run buttons and the editing controls are disabled and
// the note is shown. Enabling them all at once would ignore the mode, so ApplyMode then disables
// again the ones the mode does not use.
void ScriptorPage::SetLoopControlsEnabled(bool enabled) {
  saveLoopLog_->setEnabled(enabled);
  loopNote_->setText(enabled ? QString() : QString(kLoopNote));
  for (QWidget* w : std::initializer_list<QWidget*>{instructions_, text_, runAll_, runStep_, load_,
                                                    clear_, insert_, newRow_, deleteRow_, up_,
                                                    down_})
    w->setEnabled(enabled);
  if (enabled) ApplyMode();
}

void ScriptorPage::OnCmdToggled(bool command) {
  CommitEditor();
  // The editor makes rows, which text mode has not: it is closed, not just hidden, so that
  // showing the page again does not bring it back.
  if (!command && !session_->LoopRunning()) editor_->close();
  // While a loop runs the command editor stays open, but the switch is still handed to the
  // session.
  session_->SwitchMode(command ? EditMode::Command : EditMode::Text);
}

void ScriptorPage::OnRunAll() {
  CommitEditor();
  session_->RunAll();
  // A loop started by Run All leaves its controls disabled until LoopEnded.
  if (session_->LoopRunning()) SetLoopControlsEnabled(false);
}

void ScriptorPage::OnEditRow(QListWidgetItem* item) {
  if (session_->RefuseWhileLooping()) return;
  editor_->show();
  editorOpen_ = true;
  // LoadRow comes after show and fills the editor's fields from the double-clicked row.
  editor_->LoadRow(item->text().toStdString());
}

bool ScriptorPage::PlaceLine(Placement placement, const std::string& line) {
  // After the session has placed the line, this page's own message handler marks the rows edited
  // and clears the default choice.
  if (!session_->PlaceLine(placement, line)) return false;
  platform::SendMessage(this, kMsgListChanged, 0, 0);
  return true;
}

void ScriptorPage::FillDefaultNames() {
  defaults_->clear();
  for (const std::string& name : session_->DefaultNames())
    defaults_->addItem(QString::fromStdString(name));
  // After a refill no name is chosen, so none seems to be the script that is shown.
  defaults_->setCurrentIndex(-1);
}

void ScriptorPage::OnSaveToDefault() {
  // Asks for a default name in a modal dialog. OK closes it only when AcceptDefaultName accepts
  // the trimmed text against the known names. Only after that is typed text committed and the
  // script saved under the chosen name.
  std::vector<std::string> names;
  for (int i = 0; i < defaults_->count(); ++i) names.push_back(defaults_->itemText(i).toStdString());
  QDialog dialog(this);
  dialog.setObjectName("6003");
  dialog.setWindowTitle("Input a file name:");
  auto* name = new QComboBox(&dialog);
  name->setObjectName("6034");
  name->setEditable(true);
  for (const std::string& known : names) name->addItem(QString::fromStdString(known));
  auto* ok = new QPushButton("OK", &dialog);
  auto* layout = new QVBoxLayout(&dialog);
  layout->addWidget(new QLabel("Input a file name:", &dialog));
  layout->addWidget(name);
  layout->addWidget(ok);
  // The lambda captures by reference; it only runs during exec below, while these locals exist.
  connect(ok, &QPushButton::clicked, &dialog, [&] {
    if (AcceptDefaultName(name->currentText().trimmed().toStdString(), names, prompt_))
      dialog.accept();
  });
  if (dialog.exec() != QDialog::Accepted) return;
  CommitEditor();
  std::string chosen = name->currentText().trimmed().toStdString();
  if (!session_->SaveToDefault(chosen)) return;
  // After a successful save Encrypt is unchecked, the names are reloaded and the new name is shown
  // as the choice.
  encrypt_->setChecked(false);
  FillDefaultNames();
  defaults_->setCurrentText(QString::fromStdString(chosen));
}

void ScriptorPage::OnDefaultChosen(int index) {
  // activated with no item does nothing.
  if (index < 0) return;
  CommitEditor();
  if (session_->ChooseDefault(defaults_->itemText(index).toStdString()) ==
      DefaultChoice::SaveFirst) {
    defaults_->setCurrentIndex(-1);
    OnSaveToDefault();
  }
}

void ScriptorPage::OnDeleteDefault() {
  int index = defaults_->currentIndex();
  // With nothing chosen, or when the session refuses, the list stays as it is.
  if (index < 0 || !session_->DeleteDefault(defaults_->itemText(index).toStdString())) return;
  defaults_->removeItem(index);
  defaults_->setCurrentIndex(-1);
}

// Checking the box sets the option at once and asks for a log file, starting from the last path; a
// chosen file replaces that path.
void ScriptorPage::OnLoopLog(bool checked) {
  RunOptions& options = session_->Options();
  options.saveLoopLog = checked;
  if (!checked) return;
  std::string path = options.loopLogPath;
  if (files::AskSaveFileName(prompt_, "Txt file|*.txt||", path)) {
    options.loopLogPath = path;
    return;
  }
  // No file chosen, or one that may not be written: without an earlier file there is no log.
  if (options.loopLogPath.empty()) {
    options.saveLoopLog = false;
    saveLoopLog_->setChecked(false);
  }
}

// Window messages go to OnMessage and are consumed; Show and Hide of the page then bring back or
// hide the editor before QWidget handles them.
bool ScriptorPage::event(QEvent* event) {
  if (platform::HandleWindowMessage(
          event, [this](platform::UINT message, platform::WPARAM wParam, platform::LPARAM) {
            return OnMessage(message, wParam);
          }))
    return true;
  // The editor belongs to the page: it comes back with the page when it was open.
  if (event->type() == QEvent::Show) editor_->setVisible(editorOpen_);
  if (event->type() == QEvent::Hide) editor_->hide();
  return QWidget::event(event);
}

platform::LRESULT ScriptorPage::OnMessage(platform::UINT message, platform::WPARAM wParam) {
  switch (message) {
    case platform::kMsgPageShown:
      shownFlag_ = wParam;
      // For a value of 4 the three check boxes are hidden, and nothing on this page shows them
      // again.
      if (wParam == 4)
        for (QWidget* w : std::initializer_list<QWidget*>{encrypt_, saveReadResult_, stopOnFail_})
          w->hide();
      break;
    case kMsgEditorFocusNext:
      editor_->FocusNextField();
      break;
    case kMsgEditorClosed:
      // The user closed the editor, so the next Show of the page leaves it closed.
      editorOpen_ = false;
      break;
    case kMsgListChanged:
      session_->RowsEdited();
      defaults_->setCurrentIndex(-1);
      break;
    case kMsgLeavingPage:
      // Typed text is committed first, so the session's question about unsaved changes sees it; if
      // the leave is refused, the host is told to stay.
      CommitEditor();
      if (!session_->ConfirmLeave(Leaving::SwitchPage))
        platform::SendMessage(host_, kMsgRefuseSwitch, 0, 0);
      break;
    default:
      break;
  }
  // Every message, handled or not, returns 0.
  return 0;
}

// Closing asks the same question as leaving the page; a refusal tells the host to stay and ignores
// the close.
void ScriptorPage::closeEvent(QCloseEvent* event) {
  CommitEditor();
  if (!session_->ConfirmLeave(Leaving::Close)) {
    platform::SendMessage(host_, kMsgRefuseSwitch, 0, 0);
    event->ignore();
    return;
  }
  event->accept();
}

}  // namespace vorlik::scriptor
