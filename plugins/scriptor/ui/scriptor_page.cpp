#include "scriptor_page.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QScrollBar>
#include <QTextBlock>
#include <QThread>
#include <QVBoxLayout>
#include <algorithm>
#include <filesystem>

#include "cmd_dialog.h"
#include "file_dialogs.h"
#include "gt_script.h"
#include "page_fields.h"
#include "page_settings.h"
#include "result_panel_area.h"
#include "scriptor_messages.h"
#include "window_message.h"

namespace vorlik::scriptor {

namespace {

using platform::PromptAnswer;
using platform::PromptButtons;

constexpr char kSaveBeforeSwitchQuestion[] =
    "Do you want to save instruction before switch to new page?";
constexpr char kSaveBeforeCloseQuestion[] = "Do you want to save before close?";
constexpr char kLoopNote[] = "Loop running: the script cannot be changed until Stop.";

// The editor shows '\n' line ends; the document keeps "\r\n".
std::string ToDocumentText(const QString& text) {
  std::string plain = text.toStdString(), result;
  for (char c : plain) {
    if (c == '\n') result += '\r';
    result += c;
  }
  return result;
}

}  // namespace

ScriptorPage::ScriptorPage(QWidget* host, std::function<CLxComm*()> comm,
                           platform::UserPrompt& prompt, DefaultFolders folders,
                           const std::string& settingsPath)
    : QWidget(host), host_(host), comm_(std::move(comm)), prompt_(prompt),
      folders_(std::move(folders)), settingsPath_(settingsPath),
      files_(document_, options_, prompt_, *this, &aes_) {
  setObjectName("6001");
  PageSettings settings = ReadPageSettings(settingsPath_);
  options_.delayTime = settings.delayTime;
  options_.delayRatio = settings.delayRatio;
  BuildControls();
  LinkScrolling();
  editor_ = new CmdDialog(
      this, prompt_, [this] { return comm_() ? comm_()->GetI2CPageLength() : 0; },
      [this](Placement placement, const std::string& line) { return PlaceLine(placement, line); });
  FillDefaultNames();
  delay_->setText(QString::number(options_.delayTime));
  ratio_->setText(QString::number(options_.delayRatio));
  document_.mode = settings.commandMode ? EditMode::Command : EditMode::Text;
  cmd_->setChecked(settings.commandMode);
  ApplyMode();
  aesBound_ = aes_.Bind();
  encrypt_->setEnabled(aesBound_);
  if (!aesBound_) prompt_.Message("Load encrypt dll file fail!");
  loopCount_->setEnabled(false);
  OpenLastScript(settings.lastScript);
}

ScriptorPage::~ScriptorPage() {
  engine_.reset();
  aes_.Release();
}

// The script of the last session comes back as it was saved; a file that has gone or been
// emptied since is forgotten without a word.
void ScriptorPage::OpenLastScript(const std::string& path) {
  std::error_code error;
  if (path.empty() || !std::filesystem::is_regular_file(path, error) ||
      std::filesystem::file_size(path, error) == 0 || error)
    return;
  if (!files_.LoadScript(path)) return;
  files_.lastScript = path;
  PushToWidgets();
}

template <typename Widget>
Widget* ScriptorPage::Make(int id, const QString& text) {
  Widget* widget;
  if constexpr (std::is_constructible_v<Widget, QString, QWidget*>)
    widget = new Widget(text, this);
  else
    widget = new Widget(this);
  widget->setObjectName(QString::number(id));
  return widget;
}

void ScriptorPage::BuildControls() {
  runStep_ = Make<QPushButton>(6017, "Run Step");
  runAll_ = Make<QPushButton>(6018, "Run All");
  ratio_ = Make<QLineEdit>(6031);
  cmd_ = Make<QCheckBox>(6029, "Cmd");
  delay_ = Make<QLineEdit>(6030);
  insert_ = Make<QPushButton>(6007, "Insert");
  stopBeforeRun_ = Make<QCheckBox>(6035, "Stop before run");
  uniform_ = Make<QCheckBox>(6036, "Need uniform GT string before run");
  instructionLabel_ = Make<QLabel>(6028, "Instruction:");
  instructions_ = Make<QListWidget>(6004);
  text_ = Make<QPlainTextEdit>(6032);
  wide_ = Make<QPushButton>(6033, ">");
  results_ = Make<QListWidget>(6006);
  newRow_ = Make<QPushButton>(6005, "New");
  deleteRow_ = Make<QPushButton>(6019, "Del");
  up_ = Make<QPushButton>(6020, "Up");
  down_ = Make<QPushButton>(6021, "Down");
  clear_ = Make<QPushButton>(6022, "Clear");
  load_ = Make<QPushButton>(6023, "Load");
  save_ = Make<QPushButton>(6024, "Save");
  encrypt_ = Make<QCheckBox>(6037, "Encrypt");
  defaults_ = Make<QComboBox>(6025);
  saveDefault_ = Make<QPushButton>(6026, "Save To Default");
  deleteDefault_ = Make<QPushButton>(6027, "Del");
  stopOnFail_ = Make<QCheckBox>(6038, "Stop When Read Result Check Fail");
  saveReadResult_ = Make<QCheckBox>(6039, "Save Read Result");
  loop_ = Make<QCheckBox>(6040, "Loop: ");
  loopCount_ = Make<QLineEdit>(6041);
  stop_ = Make<QPushButton>(6042, "Stop");
  saveLoopLog_ = Make<QCheckBox>(6043, "Save loop log");
  checkRead_ = Make<QCheckBox>(6044, "Check Read Result");
  loopNote_ = new QLabel(this);
  stopBeforeRun_->setChecked(true);
  checkRead_->setChecked(true);
  text_->setLineWrapMode(QPlainTextEdit::NoWrap);
  text_->hide();

  // Number fields as wide as their numbers; each row keeps its controls together on the left.
  for (QLineEdit* field : {ratio_, delay_, loopCount_})
    field->setMaximumWidth(field->fontMetrics().horizontalAdvance("-0000000000") + 12);
  defaults_->setMinimumWidth(200);
  auto row = [](std::initializer_list<QWidget*> widgets) {
    auto* line = new QHBoxLayout;
    for (QWidget* w : widgets) line->addWidget(w);
    line->addStretch();
    return line;
  };
  QLayout* top = row({runStep_, runAll_, new QLabel("Sleep(1ms)=Delay(", this), ratio_,
                      new QLabel(")", this), cmd_, new QLabel("Delay Time:", this), delay_, insert_});
  QLayout* checks = row({stopBeforeRun_, uniform_, checkRead_, stopOnFail_, saveReadResult_});
  auto* lists = new ResultPanelArea(
      this, {instructionLabel_, new QLabel("Result:", this), instructions_, text_, wide_, results_});
  QLayout* editing = row({newRow_, deleteRow_, up_, down_, clear_, load_, save_, encrypt_});
  QLayout* defaults =
      row({new QLabel("Default Cmd file", this), defaults_, saveDefault_, deleteDefault_});
  QLayout* loops = row({loop_, loopCount_, stop_, saveLoopLog_, loopNote_});
  auto* layout = new QVBoxLayout(this);
  for (QLayout* part : {top, checks}) layout->addLayout(part);
  layout->addWidget(lists, 1);
  for (QLayout* part : {editing, defaults, loops}) layout->addLayout(part);
  layout->addWidget(new QLabel("Tip: Double click can update to edit dialog", this));
  layout->addWidget(new QLabel("Tip: Old GT supports 256 byte at most.", this));
  resize(900, 600);

  connect(instructions_, &QListWidget::itemDoubleClicked, this, &ScriptorPage::OnEditRow);
  connect(cmd_, &QCheckBox::toggled, this, &ScriptorPage::OnCmdToggled);
  connect(runStep_, &QPushButton::clicked, this, &ScriptorPage::OnRunStep);
  connect(runAll_, &QPushButton::clicked, this, &ScriptorPage::OnRunAll);
  connect(newRow_, &QPushButton::clicked, this, &ScriptorPage::OnNew);
  connect(deleteRow_, &QPushButton::clicked, this, &ScriptorPage::OnDelete);
  connect(up_, &QPushButton::clicked, this, [this] { OnMove(-1); });
  connect(down_, &QPushButton::clicked, this, [this] { OnMove(1); });
  connect(clear_, &QPushButton::clicked, this, &ScriptorPage::OnClear);
  connect(load_, &QPushButton::clicked, this, &ScriptorPage::OnLoad);
  connect(save_, &QPushButton::clicked, this, &ScriptorPage::OnSave);
  connect(insert_, &QPushButton::clicked, this, &ScriptorPage::OnInsert);
  connect(saveDefault_, &QPushButton::clicked, this, &ScriptorPage::OnSaveToDefault);
  connect(defaults_, &QComboBox::activated, this, &ScriptorPage::OnDefaultChosen);
  connect(deleteDefault_, &QPushButton::clicked, this, &ScriptorPage::OnDeleteDefault);
  connect(stop_, &QPushButton::clicked, this, [this] {
    if (engine_) engine_->Stop();
  });
  connect(loop_, &QCheckBox::toggled, loopCount_, &QLineEdit::setEnabled);
  connect(saveLoopLog_, &QCheckBox::clicked, this, &ScriptorPage::OnLoopLog);
  connect(encrypt_, &QCheckBox::toggled, this, [this](bool on) { files_.encrypt = on; });
  connect(loopCount_, &QLineEdit::textEdited, this, [this](const QString& text) {
    if (auto count = FieldNumber(text.toStdString())) {
      options_.loopCount = std::clamp(*count, 0, kMaxLoopCount);
      if (*count > kMaxLoopCount) loopCount_->setText(QString::number(kMaxLoopCount));
    }
  });
  connect(delay_, &QLineEdit::editingFinished, this,
          [this] { StoreField(delay_, options_.delayTime, kDelayTimeErrorMessage); });
  connect(ratio_, &QLineEdit::editingFinished, this,
          [this] { StoreField(ratio_, options_.delayRatio, kDelayRatioErrorMessage); });
}

// The lists keep one row per line, so one scroll position fits the instruction list, the result
// list and the text editor alike. A wheel turn moves the scroll bar, which is forwarded too.
void ScriptorPage::LinkScrolling() {
  for (QListWidget* list : {instructions_, results_})
    list->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
  auto link = [](QAbstractScrollArea* from, QAbstractScrollArea* to) {
    connect(from->verticalScrollBar(), &QScrollBar::valueChanged, to->verticalScrollBar(),
            &QScrollBar::setValue);
  };
  link(instructions_, results_);
  link(results_, instructions_);
  link(text_, results_);
  link(results_, text_);
  connect(instructions_, &QListWidget::currentRowChanged, results_, [this](int row) {
    if (row < results_->count()) results_->setCurrentRow(row);
  });
  connect(results_, &QListWidget::currentRowChanged, instructions_, [this](int row) {
    if (row < instructions_->count()) instructions_->setCurrentRow(row);
  });
}

// A field that does not hold a number gets the stored value back before the message, so the
// focus the message box takes finds a valid field.
void ScriptorPage::StoreField(QLineEdit* field, int32_t& value, const char* errorMessage) {
  if (auto number = FieldNumber(field->text().toStdString())) {
    value = *number;
    return;
  }
  field->setText(QString::number(value));
  prompt_.Message(errorMessage);
}

void ScriptorPage::ApplyMode() {
  bool command = document_.mode == EditMode::Command;
  for (QWidget* w : std::initializer_list<QWidget*>{newRow_, deleteRow_, up_, down_})
    w->setEnabled(command);
  insert_->setEnabled(!command);
  uniform_->setEnabled(!command);
  instructions_->setVisible(command);
  text_->setVisible(!command);
}

void ScriptorPage::PullFromWidgets() {
  document_.mode = cmd_->isChecked() ? EditMode::Command : EditMode::Text;
  document_.instructions.clear();
  for (int i = 0; i < instructions_->count(); ++i)
    document_.instructions.push_back(instructions_->item(i)->text().toStdString());
  int row = instructions_->currentRow();
  document_.selectedRow = row >= 0 ? std::optional<size_t>(row) : std::nullopt;
  document_.text = ToDocumentText(text_->toPlainText());
  QTextCursor cursor = text_->textCursor();
  int start = cursor.selectionStart();
  document_.caret = static_cast<size_t>(start + text_->document()->findBlock(start).blockNumber());
  document_.results.clear();
  for (int i = 0; i < results_->count(); ++i)
    document_.results.push_back(results_->item(i)->text().toStdString());
  options_.stopBeforeRun = stopBeforeRun_->isChecked();
  options_.uniform = uniform_->isChecked();
  options_.checkReadResult = checkRead_->isChecked();
  options_.stopOnCheckFail = stopOnFail_->isChecked();
  options_.saveLoopLog = saveLoopLog_->isChecked();
  files_.saveReadResult = saveReadResult_->isChecked();
  if (engine_) engine_->loop = loop_->isChecked();
}

void ScriptorPage::PushToWidgets() {
  QSignalBlocker blockCmd(cmd_);
  cmd_->setChecked(document_.mode == EditMode::Command);
  ApplyMode();
  instructions_->clear();
  for (const std::string& row : document_.instructions)
    instructions_->addItem(QString::fromStdString(row));
  results_->clear();
  for (const std::string& row : document_.results) results_->addItem(QString::fromStdString(row));
  instructions_->setCurrentRow(document_.selectedRow ? static_cast<int>(*document_.selectedRow) : -1);
  if (ToDocumentText(text_->toPlainText()) != document_.text)
    text_->setPlainText(QString::fromStdString(document_.text).remove('\r'));
  if (document_.caret) {
    size_t caret = std::min(*document_.caret, document_.text.size());
    auto returns = std::count(document_.text.begin(), document_.text.begin() + caret, '\r');
    QTextCursor cursor = text_->textCursor();
    cursor.setPosition(static_cast<int>(caret) - static_cast<int>(returns));
    text_->setTextCursor(cursor);
  }
  SetModified(document_.modified);
}

void ScriptorPage::SetModified(bool modified) {
  document_.modified = modified;
  instructionLabel_->setText(modified ? "Instruction: *" : "Instruction:");
  cmd_->setEnabled(!modified);
}

bool ScriptorPage::EnsureEngine() {
  if (engine_) return true;
  CLxComm* comm = comm_();
  if (!comm) {
    ShowResult(CLxComm::kMissing);
    return false;
  }
  engine_ = std::make_unique<RunEngine>(document_, options_, *comm, prompt_, *this);
  return true;
}

// While a loop runs the document belongs to its worker.
bool ScriptorPage::RefuseWhileLooping() {
  if (!engine_ || !engine_->LoopRunning()) return false;
  prompt_.Message(kLoopRunningMessage);
  return true;
}

void ScriptorPage::ShowResult(int32_t code) {
  platform::PostMessage(host_, platform::kMsgShowResult, static_cast<platform::WPARAM>(code), 0);
}

void ScriptorPage::SaveBusSettings() {
  platform::SendMessage(host_, platform::kMsgSaveBusSettings, 0, 0);
}

void ScriptorPage::RestoreBusSettings() {
  platform::SendMessage(host_, platform::kMsgRestoreBusSettings, 0, 0);
}

void ScriptorPage::StepDone(const std::string&, size_t, const std::string&, int32_t) {
  if (QThread::currentThread() == thread()) return;  // the caller mirrors after the run
  // From the loop worker: copies travel to the UI thread, which alone touches widgets.
  QMetaObject::invokeMethod(
      this,
      [this, results = document_.results, row = document_.selectedRow] {
        results_->clear();
        for (const std::string& text : results) results_->addItem(QString::fromStdString(text));
        instructions_->setCurrentRow(row ? static_cast<int>(*row) : -1);
      },
      Qt::QueuedConnection);
}

void ScriptorPage::LoopEnded() {
  QMetaObject::invokeMethod(
      this,
      [this] {
        PushToWidgets();
        saveLoopLog_->setEnabled(true);
        loopNote_->clear();
        for (QWidget* w : std::initializer_list<QWidget*>{instructions_, text_, runAll_, runStep_,
                                                          load_, clear_, insert_})
          w->setEnabled(true);
        ApplyMode();
      },
      Qt::QueuedConnection);
}

void ScriptorPage::OnCmdToggled(bool command) {
  if (RefuseWhileLooping()) return;
  PullFromWidgets();
  if (command) {
    std::vector<uint8_t> table(kTableCapacity);
    size_t length = 0;
    int32_t code = script::ConvertGtToCmdTable(document_.text, options_.delayRatio, table,
                                               length, prompt_);
    document_.instructions.clear();
    if (code != 0) {
      ShowResult(code);
    } else {
      document_.results.clear();
      table.resize(length);
      TableToCatalogueLines(table, {}, document_, prompt_);
    }
  } else {
    // The editor makes rows, which text mode has not: it is closed, not just hidden, so that
    // showing the page again does not bring it back.
    editor_->close();
  }
  document_.mode = command ? EditMode::Command : EditMode::Text;
  PushToWidgets();
}

void ScriptorPage::OnRunStep() {
  if (RefuseWhileLooping() || !EnsureEngine()) return;
  PullFromWidgets();
  engine_->RunStepCommand();
  PushToWidgets();
}

void ScriptorPage::OnRunAll() {
  if (RefuseWhileLooping() || !EnsureEngine()) return;
  PullFromWidgets();
  engine_->RunAll();
  PushToWidgets();
  if (!engine_->LoopRunning()) return;
  saveLoopLog_->setEnabled(false);
  loopNote_->setText(kLoopNote);
  for (QWidget* w : std::initializer_list<QWidget*>{instructions_, text_, runAll_, runStep_, load_,
                                                    clear_, insert_, newRow_, deleteRow_, up_,
                                                    down_})
    w->setEnabled(false);
}

void ScriptorPage::OnNew() {
  editor_->show();
  editorOpen_ = true;
}

void ScriptorPage::OnEditRow(QListWidgetItem* item) {
  if (RefuseWhileLooping()) return;
  editor_->show();
  editorOpen_ = true;
  editor_->LoadRow(item->text().toStdString());
}

bool ScriptorPage::PlaceLine(Placement placement, const std::string& line) {
  if (RefuseWhileLooping()) return false;
  PullFromWidgets();
  if (!PlaceRow(document_, placement, line, prompt_)) return false;
  PushToWidgets();
  platform::SendMessage(this, kMsgListChanged, 0, 0);
  return true;
}

void ScriptorPage::OnDelete() {
  if (RefuseWhileLooping()) return;
  PullFromWidgets();
  if (!DeleteSelectedRow(document_, prompt_)) return;
  PushToWidgets();
  defaults_->setCurrentIndex(-1);
}

void ScriptorPage::OnMove(int delta) {
  if (RefuseWhileLooping()) return;
  PullFromWidgets();
  if (!MoveSelectedRow(document_, delta)) return;
  PushToWidgets();
  if (delta < 0) defaults_->setCurrentIndex(-1);
}

void ScriptorPage::OnClear() {
  if (RefuseWhileLooping()) return;
  PullFromWidgets();
  if (ClearScript(document_, prompt_)) PushToWidgets();
}

void ScriptorPage::OnLoad() {
  if (RefuseWhileLooping()) return;
  PullFromWidgets();
  if (files_.Load() == LoadOutcome::NoFile) return;
  PushToWidgets();
  defaults_->setCurrentIndex(-1);
}

void ScriptorPage::OnSave() {
  PullFromWidgets();
  files_.Save();
  PushToWidgets();
}

void ScriptorPage::OnInsert() {
  if (RefuseWhileLooping()) return;
  PullFromWidgets();
  files_.Insert();
  if (document_.modified) defaults_->setCurrentIndex(-1);
  PushToWidgets();
}

void ScriptorPage::FillDefaultNames() {
  defaults_->clear();
  for (const std::string& name : DefaultFileNames(folders_))
    defaults_->addItem(QString::fromStdString(name));
  defaults_->setCurrentIndex(-1);
}

void ScriptorPage::OnSaveToDefault() {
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
  connect(ok, &QPushButton::clicked, &dialog, [&] {
    if (AcceptDefaultName(name->currentText().trimmed().toStdString(), names, prompt_))
      dialog.accept();
  });
  if (dialog.exec() != QDialog::Accepted) return;
  PullFromWidgets();
  std::string chosen = name->currentText().trimmed().toStdString();
  if (!SaveToDefault(files_, folders_, chosen, prompt_)) return;
  encrypt_->setChecked(false);
  SetModified(false);
  FillDefaultNames();
  defaults_->setCurrentText(QString::fromStdString(chosen));
}

void ScriptorPage::OnDefaultChosen(int index) {
  if (index < 0 || RefuseWhileLooping()) return;
  PullFromWidgets();
  if (!document_.instructions.empty() && document_.modified) {
    if (prompt_.Message(kSaveFirstQuestion, PromptButtons::OkCancel) == PromptAnswer::Ok) {
      defaults_->setCurrentIndex(-1);
      OnSaveToDefault();
    }
    return;
  }
  // Default files are plain tables.
  bool encrypt = files_.encrypt;
  files_.encrypt = false;
  bool loaded = files_.LoadScript(DefaultFilePath(folders_, defaults_->itemText(index).toStdString()));
  files_.encrypt = encrypt;
  if (loaded) document_.modified = false;
  PushToWidgets();
  if (loaded) cmd_->setEnabled(false);
}

void ScriptorPage::OnDeleteDefault() {
  int index = defaults_->currentIndex();
  if (index < 0) return;
  if (prompt_.Message(kDeleteQuestion, PromptButtons::OkCancel) != PromptAnswer::Ok) return;
  if (!DeleteDefaultFile(folders_, defaults_->itemText(index).toStdString(), prompt_)) return;
  defaults_->removeItem(index);
  defaults_->setCurrentIndex(-1);
  instructions_->clear();
  results_->clear();
}

void ScriptorPage::OnLoopLog(bool checked) {
  if (!checked) return;
  std::string path = options_.loopLogPath;
  if (files::AskSaveFileName(prompt_, "Txt file|*.txt||", path)) options_.loopLogPath = path;
}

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
      if (wParam == 4)
        for (QWidget* w : std::initializer_list<QWidget*>{encrypt_, saveReadResult_, stopOnFail_})
          w->hide();
      break;
    case kMsgEditorFocusNext:
      editor_->FocusNextField();
      break;
    case kMsgEditorClosed:
      editorOpen_ = false;
      break;
    case kMsgListChanged:
      SetModified(true);
      defaults_->setCurrentIndex(-1);
      break;
    case kMsgLeavingPage: {
      if (engine_) engine_->LeavePage();
      PullFromWidgets();
      if (!document_.instructions.empty() && document_.modified) {
        PromptAnswer answer = prompt_.Message(kSaveBeforeSwitchQuestion, PromptButtons::YesNoCancel);
        if (answer == PromptAnswer::Cancel) {
          platform::SendMessage(host_, kMsgRefuseSwitch, 0, 0);
          break;
        }
        if (answer == PromptAnswer::Yes) files_.Save();
      }
      SetModified(false);
      break;
    }
    default:
      break;
  }
  return 0;
}

void ScriptorPage::closeEvent(QCloseEvent* event) {
  PullFromWidgets();
  if (!document_.instructions.empty() && document_.modified) {
    PromptAnswer answer = prompt_.Message(kSaveBeforeCloseQuestion, PromptButtons::YesNoCancel);
    if (answer == PromptAnswer::Cancel) {
      platform::SendMessage(host_, kMsgRefuseSwitch, 0, 0);
      event->ignore();
      return;
    }
    if (answer == PromptAnswer::Yes) files_.Save();
  }
  if (engine_) engine_->Stop();
  WritePageSettings({options_.delayTime, options_.delayRatio, cmd_->isChecked(), files_.lastScript},
                    settingsPath_);
  event->accept();
}

}  // namespace vorlik::scriptor
