/*
 * Drives one script page. Each user action first refuses to run while a loop is active, then hands
 * the work to the list, file or run helpers, updates the modified mark and the mode lock, and
 * tells the observer through a bit mask which parts of the view to redraw. The document is either
 * free text or command rows, and a mode switch converts text into rows but never rows back into
 * text. Page settings are read at construction and written back when the page closes. The run
 * engine is made on the first run and reports back through the session, which acts as its sink.
 */
#include "plugins/scriptor/core/script_session.h"

#include <algorithm>
#include <filesystem>

#include "common/script/gt_script.h"
#include "plugins/scriptor/core/page_fields.h"
#include "plugins/scriptor/core/page_settings.h"

namespace vorlik::scriptor {

namespace {

using platform::PromptAnswer;
using platform::PromptButtons;

// Every row edit redraws the list, its selection, the results beside it and the modified mark
// together.
constexpr unsigned kRowParts = kPartRows | kPartSelection | kPartResults | kPartModified;
constexpr unsigned kRunParts = kPartSelection | kPartCaret | kPartResults | kPartNextStep;

}  // namespace

ScriptSession::ScriptSession(platform::UserPrompt& prompt, SessionObserver& observer,
                             std::function<CLxComm*()> comm, DefaultFolders folders,
                             std::string settingsPath, crypto::CLxAESEncryptComm* aes)
    : prompt_(prompt),
      observer_(observer),
      comm_(std::move(comm)),
      folders_(std::move(folders)),
      settingsPath_(std::move(settingsPath)),
      files_(document_, options_, prompt_, *this, aes) {
  PageSettings settings = ReadPageSettings(settingsPath_);
  options_.delayTime = settings.delayTime;
  options_.delayRatio = settings.delayRatio;
  document_.mode = settings.commandMode ? EditMode::Command : EditMode::Text;
  // Kept apart from files_.lastScript, which is the value ConfirmLeave writes back on close;
  // OpenLastScript reads only this copy.
  lastScriptAtStart_ = settings.lastScript;
}

ScriptSession::~ScriptSession() = default;

void ScriptSession::Notify(unsigned parts) {
  // An empty mask sends nothing, so callers may pass a computed mask without checking it first.
  if (parts != 0) observer_.DocumentChanged(parts);
}

void ScriptSession::SetModified(bool modified) {
  document_.modified = modified;
  // Only clearing the mark lifts the mode lock, so a clean document may switch mode again; setting
  // the mark leaves the lock as it is.
  if (!modified) modeLocked_ = false;
}

void ScriptSession::TextEdited() {
  // Only the first edit after a clean state notifies, so typing does not redraw the mark on every
  // key.
  if (document_.modified) return;
  document_.modified = true;
  Notify(kPartModified);
}

void ScriptSession::LockEditedRows() {
  document_.modified = true;
  // Text mode would show the text the rows came from: the edits would be lost.
  modeLocked_ = true;
}

void ScriptSession::RowsEdited() {
  LockEditedRows();
  Notify(kPartModified);
}

bool ScriptSession::UnsavedWork() const {
  // Only the current mode's content counts: in Text mode with empty text, edited rows are not
  // unsaved work.
  bool empty =
      document_.mode == EditMode::Command ? document_.instructions.empty() : document_.text.empty();
  return document_.modified && !empty;
}

bool ScriptSession::RefuseWhileLooping() {
  if (!LoopRunning()) return false;
  prompt_.Message(kLoopRunningMessage);
  return true;
}

bool ScriptSession::ConfirmLeave(Leaving leaving) {
  // The engine learns of the switch even when the answer below turns out to be Cancel.
  if (leaving == Leaving::SwitchPage && engine_) engine_->LeavePage();
  if (UnsavedWork()) {
    const char* question =
        leaving == Leaving::Close ? kSaveBeforeCloseQuestion : kSaveBeforeSwitchQuestion;
    PromptAnswer answer = prompt_.Message(question, PromptButtons::YesNoCancel);
    if (answer == PromptAnswer::Cancel) return false;
    // A Yes whose save did not happen (its dialog cancelled, the file not written, only the
    // results exported) would lose the script as a Cancel would not.
    if (answer == PromptAnswer::Yes && (!Save() || UnsavedWork())) return false;
  }
  // A No also reaches this point: on a switch the edits are given up, the mark is cleared and the
  // session carries on.
  if (leaving == Leaving::SwitchPage) {
    SetModified(false);
    Notify(kPartModified);
    return true;
  }
  // Only on Close: a running engine is asked to stop before the settings are written.
  Stop();
  // The page still closes; the user learns that the choices are lost.
  if (!WritePageSettings({options_.delayTime, options_.delayRatio,
                          document_.mode == EditMode::Command, files_.lastScript},
                         settingsPath_))
    prompt_.Message(PageSettingsNotSavedMessage(settingsPath_));
  return true;
}

void ScriptSession::SwitchMode(EditMode mode) {
  // A refusal happens when the mode is unchanged, when edited rows lock the mode, or when a loop
  // is running, and it leaves the document as it was.
  if (mode == document_.mode || modeLocked_ || RefuseWhileLooping()) {
    Notify(kPartMode);  // the box shows the mode that stays
    return;
  }
  document_.mode = mode;
  // Switching to text converts nothing; the text shown is the text as it last stood, and the rows
  // are not written back into it.
  if (mode == EditMode::Text) {
    Notify(kPartMode | kPartModified);
    return;
  }
  // The converter fills this fixed-size buffer and reports in length how many bytes it used; the
  // buffer is cut to that length before it is decoded.
  std::vector<uint8_t> table(kTableCapacity);
  size_t length = 0;
  int32_t code =
      script::ConvertGtToCmdTable(document_.text, options_.delayRatio, table, length, prompt_);
  // The old rows and selection go whether or not the conversion succeeds, so a failed conversion
  // leaves no rows.
  document_.instructions.clear();
  document_.selectedRow.reset();
  if (code != 0) {
    ShowResult(code);
  } else {
    document_.results.clear();
    table.resize(length);
    TableToCatalogueLines(table, {}, document_, prompt_);
  }
  Notify(kPartMode | kRowParts);
}

// Returns replacement text for the field only when the entry was above the maximum. An entry below
// zero is stored as 0 while the field keeps what was typed, and text that is not a number leaves
// the count unchanged.
std::optional<std::string> ScriptSession::LoopCountEdited(std::string_view text) {
  std::optional<int32_t> count = FieldNumber(text);
  if (!count) return std::nullopt;
  options_.loopCount = std::clamp(*count, 0, kMaxLoopCount);
  if (*count > kMaxLoopCount) return std::to_string(kMaxLoopCount);
  return std::nullopt;
}

bool ScriptSession::PlaceLine(Placement placement, const std::string& line) {
  if (RefuseWhileLooping() || !PlaceRow(document_, placement, line, prompt_)) return false;
  // A row edit locks the mode until a save, load or clear clears the modified mark.
  LockEditedRows();
  Notify(kRowParts);
  return true;
}

bool ScriptSession::DeleteRow() {
  if (RefuseWhileLooping() || !DeleteSelectedRow(document_, prompt_)) return false;
  LockEditedRows();
  Notify(kRowParts);
  return true;
}

bool ScriptSession::MoveRow(int delta) {
  if (RefuseWhileLooping() || !MoveSelectedRow(document_, delta)) return false;
  LockEditedRows();
  Notify(kRowParts);
  return true;
}

bool ScriptSession::Clear() {
  if (RefuseWhileLooping() || !ClearScript(document_, prompt_)) return false;
  SetModified(false);
  Notify(kPartAll);
  return true;
}

LoadOutcome ScriptSession::Load() {
  // A loop in progress reports the same outcome as no file being chosen.
  if (RefuseWhileLooping()) return LoadOutcome::NoFile;
  LoadOutcome outcome = files_.Load();
  if (outcome == LoadOutcome::NoFile) return outcome;
  SetModified(false);
  Notify(kPartAll);
  return outcome;
}

bool ScriptSession::Save() {
  if (RefuseWhileLooping()) return false;
  bool saved = files_.Save();
  SetModified(document_.modified);  // an export of the results leaves the script unsaved
  Notify(kPartModified | kPartSelection);
  return saved;
}

void ScriptSession::Insert() {
  if (RefuseWhileLooping()) return;
  files_.Insert();
  Notify(kPartText | kPartCaret | kPartResults | kPartModified);
}

// Has no loop check, so OpenLastScript can call it at start; the view is redrawn even when the
// load fails.
bool ScriptSession::LoadFile(const std::string& path) {
  bool loaded = files_.LoadScript(path);
  if (loaded) SetModified(false);
  Notify(kPartAll);
  return loaded;
}

// A script that has gone or been emptied since is forgotten without a word.
void ScriptSession::OpenLastScript() {
  const std::string& path = lastScriptAtStart_;
  std::error_code error;
  // The error_code overloads do not throw. On failure file_size returns the all-ones size rather
  // than 0, so the error is tested after the size.
  if (path.empty() || !std::filesystem::is_regular_file(path, error) ||
      std::filesystem::file_size(path, error) == 0 || error)
    return;
  // Recorded only after a successful load, so a failed one is not written back on close.
  if (LoadFile(path)) files_.lastScript = path;
}

DefaultChoice ScriptSession::ChooseDefault(const std::string& name) {
  if (RefuseWhileLooping()) return DefaultChoice::Kept;
  // Only unsaved rows hold back a load. The user is asked, and an Ok returns SaveFirst without
  // loading anything, leaving the save to the caller.
  if (!document_.instructions.empty() && document_.modified) {
    return prompt_.Message(kSaveFirstQuestion, PromptButtons::OkCancel) == PromptAnswer::Ok
               ? DefaultChoice::SaveFirst
               : DefaultChoice::Kept;
  }
  // Default files are plain tables.
  bool encrypt = files_.encrypt;
  // The encryption choice is put back right after the load, whatever its outcome.
  files_.encrypt = false;
  bool loaded = files_.LoadScript(DefaultFilePath(folders_, name));
  files_.encrypt = encrypt;
  if (loaded) {
    SetModified(false);
    // A loaded default also locks the mode, even though the document is clean.
    modeLocked_ = true;
  }
  Notify(kPartAll);
  return loaded ? DefaultChoice::Loaded : DefaultChoice::Failed;
}

bool ScriptSession::SaveToDefault(const std::string& name) {
  if (RefuseWhileLooping() || !scriptor::SaveToDefault(files_, folders_, name, prompt_))
    return false;
  SetModified(false);
  Notify(kPartModified | kPartSelection);
  return true;
}

bool ScriptSession::DeleteDefault(const std::string& name) {
  if (RefuseWhileLooping() ||
      prompt_.Message(kDeleteQuestion, PromptButtons::OkCancel) != PromptAnswer::Ok ||
      !DeleteDefaultFile(folders_, name, prompt_))
    return false;
  // Once the default file is deleted, the rows and results go too; the text and the modified mark
  // stay.
  document_.instructions.clear();
  document_.results.clear();
  document_.selectedRow.reset();
  Notify(kRowParts);
  return true;
}

bool ScriptSession::EnsureEngine() {
  // The engine is made once, on the first step or run. If comm_ yields no connection nothing is
  // kept, so the next attempt calls comm_ again.
  if (engine_) return true;
  CLxComm* comm = comm_();
  if (!comm) {
    ShowResult(CLxComm::kMissing);
    return false;
  }
  RunSink& reports = *this;  // the engine's reports pass through the session
  engine_ = std::make_unique<RunEngine>(document_, options_, *comm, prompt_, reports);
  return true;
}

void ScriptSession::RunStep() {
  if (RefuseWhileLooping() || !EnsureEngine()) return;
  engine_->RunStepCommand();
  Notify(kRunParts);
}

void ScriptSession::RunAll() {
  if (RefuseWhileLooping() || !EnsureEngine()) return;
  // The public loop flag is copied at each start, so a later change reaches the engine only at the
  // next start.
  engine_->loop = loop;
  // Cleared so that a LoopStarting callback made during engine_->RunAll can be seen. A plain run
  // notifies below, while a loop run has already notified in LoopStarting.
  loopStarted_ = false;
  engine_->RunAll();
  // A loop run reported its start, and reports its end through the sink.
  if (!loopStarted_) Notify(RunAllParts());
}

// Run All rewrites the text only to put one entry on each line.
unsigned ScriptSession::RunAllParts() const {
  bool rewritten = document_.mode == EditMode::Text && options_.uniform;
  return kRunParts | (rewritten ? kPartText : 0u);
}

void ScriptSession::LoopStarting() {
  loopStarted_ = true;
  Notify(RunAllParts());
}

// An index past the end of the results sends an empty result.
void ScriptSession::StepDone(const std::string&, size_t index, const std::string&, int32_t) {
  // Steps outside a loop run are shown by the notice that follows the run.
  if (!engine_ || !engine_->LoopRunning()) return;
  // On the worker, which owns the document now: the observer gets the step, not the document.
  observer_.LoopStepDone(
      {index, index < document_.results.size() ? document_.results[index] : std::string(),
       document_.mode});
}

void ScriptSession::Stop() {
  // Asks the engine to stop without waiting for it; FinishLoop is the call that also waits.
  if (engine_) engine_->Stop();
}

void ScriptSession::FinishLoop() {
  // The stop request comes first so that WaitForLoop waits on a loop that is already ending.
  if (!engine_) return;
  engine_->Stop();
  engine_->WaitForLoop();
}

}  // namespace vorlik::scriptor
