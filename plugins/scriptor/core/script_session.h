// The script page's session: its document, options, files and run engine, and the rules that
// join them (the save-before-leaving question, the switch between text and command mode, the
// default command files, the loop count, the modified mark). The page observes it: it turns
// clicks into session calls and shows the parts of the document each call reports as changed.
// The command line drives the same engine and files without a session.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/comm/lx_comm.h"
#include "common/crypto/lx_aes_encrypt_comm.h"
#include "platform/core/user_prompt.h"
#include "plugins/scriptor/core/default_files.h"
#include "plugins/scriptor/core/list_editing.h"
#include "plugins/scriptor/core/run_engine.h"
#include "plugins/scriptor/core/script_document.h"
#include "plugins/scriptor/core/script_files.h"

namespace vorlik::scriptor {

inline constexpr char kSaveBeforeSwitchQuestion[] =
    "Do you want to save instruction before switch to new page?";
inline constexpr char kSaveBeforeCloseQuestion[] = "Do you want to save before close?";

// The parts of the document a session call changed.
enum DocumentPart : unsigned {
  kPartMode = 1u << 0,       // text or command mode
  kPartRows = 1u << 1,       // the instruction rows
  kPartSelection = 1u << 2,  // the selected row
  kPartText = 1u << 3,       // the GT text
  kPartCaret = 1u << 4,      // the caret in the text
  kPartResults = 1u << 5,    // the result rows
  kPartModified = 1u << 6,   // the modified mark and whether the mode may be switched
  kPartAll = (1u << 7) - 1,
  // Not a part of the document: a step has run, and the step to run next (NextStepRow) is to be
  // marked where the user sees it, its line or row and its result row.
  kPartNextStep = 1u << 7,
};

// A step of a loop run as the page shows it: the worker owns the document meanwhile, so the
// step's data travel with the notice.
struct LoopStep {
  size_t index = 0;
  std::string resultRow;  // the step's result row as the step left it
  EditMode mode = EditMode::Text;
};

// The page's one channel from its session: what changed in the document, and the run's reports.
class SessionObserver {
 public:
  virtual ~SessionObserver() = default;
  // After a change, on the thread that made it.
  virtual void DocumentChanged(unsigned parts) = 0;
  // The host's part of a run: result codes (message 1127) and the bus settings (1134, 1135).
  virtual void ShowResult(int32_t code) = 0;
  virtual void SaveBusSettings() = 0;
  virtual void RestoreBusSettings() = 0;
  // On a loop run's worker: a step has run, and the run goes on with the next one.
  virtual void LoopStepDone(const LoopStep& step) = 0;
  // On a loop run's worker: the run has ended; the document is the caller's again.
  virtual void LoopEnded() = 0;
};

enum class Leaving { SwitchPage, Close };

// How choosing a default command file ended.
enum class DefaultChoice {
  Loaded,
  Failed,     // the file could not be loaded (after its message)
  SaveFirst,  // unsaved rows: the user chose to save them as a default file instead
  Kept,       // unsaved rows, and the user kept them
};

class ScriptSession : private RunSink {
 public:
  // `comm` gives the host's communication object, null until the host has set it. `observer`
  // hears every change, result code and bus notice; `aes` is null when the encryption library is
  // not bound. The settings of section GT are read from `settingsPath` now and written by Close().
  ScriptSession(platform::UserPrompt& prompt, SessionObserver& observer,
                std::function<CLxComm*()> comm, DefaultFolders folders, std::string settingsPath,
                crypto::CLxAESEncryptComm* aes);
  ~ScriptSession() override;
  ScriptSession(const ScriptSession&) = delete;
  ScriptSession& operator=(const ScriptSession&) = delete;

  const ScriptDocument& Document() const { return document_; }
  // The check boxes and fields of the page write straight into these.
  RunOptions& Options() { return options_; }
  ScriptFiles& Files() { return files_; }
  bool loop = false;  // the Loop box

  // The editor's own changes, which the page already shows: no notice follows.
  void SetText(std::string text) { document_.text = std::move(text); }
  void SetCaret(TextCaret caret) { document_.caret = caret; }
  void SelectRow(std::optional<size_t> row) { document_.selectedRow = row; }
  // The user typed into the text, or the command editor changed the rows (message 1266).
  void TextEdited();
  void RowsEdited();

  // Modified, with a script to lose: rows in command mode, text in text mode.
  bool UnsavedWork() const;
  // "Cmd" may be switched: not while edited rows would be lost, nor after a default file load.
  bool ModeSwitchAllowed() const { return !modeLocked_; }

  // The page is being left for another page, or closed. Asks the save question when there is
  // unsaved work: Yes saves, No goes on, Cancel (or a save that did not happen) refuses and
  // false is returned. Leaving for another page first gives the bus settings back and then
  // forgets the modified mark; closing also stops a loop run and writes the settings.
  bool ConfirmLeave(Leaving leaving);

  // "Cmd": to command mode the whole text becomes rows (a text that does not translate leaves
  // no rows, after its code); to text mode the text is shown again.
  void SwitchMode(EditMode mode);

  // The loop count field was edited: the count it gives, kept to 0..kMaxLoopCount. Returns the
  // text the field must show instead when the number was above the range.
  std::optional<std::string> LoopCountEdited(std::string_view text);

  // List editing of command mode (list_editing.h).
  bool PlaceLine(Placement placement, const std::string& line);
  bool DeleteRow();
  bool MoveRow(int delta);
  bool Clear();

  // Files (script_files.h). Load and Save use the file dialogs.
  LoadOutcome Load();
  bool Save();
  void Insert();
  // The plain script of the last session, opened again at the start when it is still there.
  void OpenLastScript();

  // Default command files (default_files.h).
  std::vector<std::string> DefaultNames() const { return DefaultFileNames(folders_); }
  DefaultChoice ChooseDefault(const std::string& name);
  bool SaveToDefault(const std::string& name);
  // Asks kDeleteQuestion first; the rows go with the file.
  bool DeleteDefault(const std::string& name);

  // Running (run_engine.h).
  void RunStep();
  void RunAll();
  void Stop();
  // Stops a loop run and waits for its worker to end.
  void FinishLoop();
  bool LoopRunning() const { return engine_ && engine_->LoopRunning(); }
  // While a loop runs the document belongs to its worker: every change is refused, with
  // kLoopRunningMessage.
  bool RefuseWhileLooping();

 private:
  // RunSink: the engine's and the files' reports, passed on to the observer.
  void ShowResult(int32_t code) override { observer_.ShowResult(code); }
  void SaveBusSettings() override { observer_.SaveBusSettings(); }
  void RestoreBusSettings() override { observer_.RestoreBusSettings(); }
  void StepDone(const std::string& step, size_t index, const std::string& resultText,
                int32_t code) override;
  void LoopStarting() override;
  void LoopEnded() override { observer_.LoopEnded(); }

  void Notify(unsigned parts);
  void SetModified(bool modified);
  void LockEditedRows();
  unsigned RunAllParts() const;
  bool EnsureEngine();
  bool LoadFile(const std::string& path);

  platform::UserPrompt& prompt_;
  SessionObserver& observer_;
  std::function<CLxComm*()> comm_;
  DefaultFolders folders_;
  std::string settingsPath_;
  ScriptDocument document_;
  RunOptions options_;
  ScriptFiles files_;
  std::unique_ptr<RunEngine> engine_;
  std::string lastScriptAtStart_;
  bool modeLocked_ = false;
  // Set when a loop run has reported its start; its worker may have ended already.
  bool loopStarted_ = false;
};

}  // namespace vorlik::scriptor
