// The GT page (dialog 6001): thin over the core. Clicks become core calls on a ScriptDocument;
// the widgets mirror the document after every call. During a loop run the worker's changes reach
// the widgets only through queued calls on the UI thread, and the page refuses edits meanwhile.
#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QWidget>
#include <functional>
#include <memory>

#include "default_files.h"
#include "list_editing.h"
#include "lx_aes_encrypt_comm.h"
#include "run_engine.h"
#include "script_files.h"
#include "user_prompt.h"
#include "window_messages.h"

namespace vorlik::scriptor {

class CmdDialog;

class ScriptorPage : public QWidget, public RunSink {
 public:
  // `comm` gives the host's communication object (null until the host set it); `folders` are
  // the two places of the default command files.
  ScriptorPage(QWidget* host, std::function<CLxComm*()> comm, platform::UserPrompt& prompt,
               DefaultFolders folders, const std::string& settingsPath);
  ~ScriptorPage() override;

  void ShowResult(int32_t code) override;
  void SaveBusSettings() override;
  void RestoreBusSettings() override;
  void StepDone(const std::string& step, size_t index, const std::string& resultText,
                int32_t code) override;
  void LoopEnded() override;

 protected:
  bool event(QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  platform::LRESULT OnMessage(platform::UINT message, platform::WPARAM wParam);
  template <typename Widget>
  Widget* Make(int id, const QString& text = {});
  void BuildControls();
  void LinkScrolling();
  void ApplyMode();
  void OpenLastScript(const std::string& path);
  void PullFromWidgets();
  void PushToWidgets();
  void SetModified(bool modified);
  bool EnsureEngine();
  bool RefuseWhileLooping();

  void OnCmdToggled(bool command);
  void OnRunStep();
  void OnRunAll();
  void OnNew();
  void OnDelete();
  void OnMove(int delta);
  void OnClear();
  void OnLoad();
  void OnSave();
  void OnInsert();
  void OnSaveToDefault();
  void OnDefaultChosen(int index);
  void OnDeleteDefault();
  void OnEditRow(QListWidgetItem* item);
  void StoreField(QLineEdit* field, int32_t& value, const char* errorMessage);
  void OnLoopLog(bool checked);
  bool PlaceLine(Placement placement, const std::string& line);
  void FillDefaultNames();

  QWidget* host_;
  std::function<CLxComm*()> comm_;
  platform::UserPrompt& prompt_;
  DefaultFolders folders_;
  std::string settingsPath_;
  ScriptDocument document_;
  RunOptions options_;
  crypto::CLxAESEncryptComm aes_;
  bool aesBound_ = false;
  ScriptFiles files_;
  std::unique_ptr<RunEngine> engine_;
  CmdDialog* editor_ = nullptr;
  bool editorOpen_ = false;
  platform::WPARAM shownFlag_ = 0;

  QPushButton *runStep_, *runAll_, *insert_, *wide_, *newRow_, *deleteRow_, *up_, *down_, *clear_,
      *load_, *save_, *saveDefault_, *deleteDefault_, *stop_;
  QLineEdit *ratio_, *delay_, *loopCount_;
  QCheckBox *cmd_, *stopBeforeRun_, *uniform_, *encrypt_, *stopOnFail_, *saveReadResult_, *loop_,
      *saveLoopLog_, *checkRead_;
  QLabel *instructionLabel_, *loopNote_;
  QListWidget *instructions_, *results_;
  QPlainTextEdit* text_;
  QComboBox* defaults_;
};

}  // namespace vorlik::scriptor
