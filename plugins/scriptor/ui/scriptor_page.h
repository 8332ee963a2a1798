// The GT page (dialog 6001): thin over the core's ScriptSession, which holds the document and
// its rules. Clicks become session calls; the page shows the parts of the document each call
// reports as changed. What the user types into the text editor reaches the session when a call
// needs it. During a loop run the worker's results reach the widgets only through queued calls
// on the UI thread, and the session refuses edits meanwhile.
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

#include "common/crypto/lx_aes_encrypt_comm.h"
#include "platform/core/user_prompt.h"
#include "platform/core/window_messages.h"
#include "plugins/scriptor/core/script_session.h"

namespace vorlik::scriptor {

class CmdDialog;
class RowScrollLink;

class ScriptorPage : public QWidget, public SessionObserver {
 public:
  // `comm` gives the host's communication object (null until the host set it); `folders` are
  // the two places of the default command files.
  ScriptorPage(QWidget* host, std::function<CLxComm*()> comm, platform::UserPrompt& prompt,
               DefaultFolders folders, const std::string& settingsPath);
  ~ScriptorPage() override;

  void DocumentChanged(unsigned parts) override;
  void ShowResult(int32_t code) override;
  void SaveBusSettings() override;
  void RestoreBusSettings() override;
  void LoopStepDone(const LoopStep& step) override;
  void LoopEnded() override;

 protected:
  bool event(QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  platform::LRESULT OnMessage(platform::UINT message, platform::WPARAM wParam);
  void BuildControls();
  void ConnectControls();
  void LinkScrolling();
  void ApplyMode();
  // Hands the text and the caret the user changed in the editor to the session.
  void CommitEditor();
  void SetLoopControlsEnabled(bool enabled);

  void OnCmdToggled(bool command);
  void OnRunAll();
  void OnEditRow(QListWidgetItem* item);
  void OnSaveToDefault();
  void OnDefaultChosen(int index);
  void OnDeleteDefault();
  void StoreField(QLineEdit* field, int32_t& value, const char* errorMessage);
  void OnLoopLog(bool checked);
  bool PlaceLine(Placement placement, const std::string& line);
  void FillDefaultNames();

  QWidget* host_;
  platform::UserPrompt& prompt_;
  crypto::CLxAESEncryptComm aes_;
  std::unique_ptr<ScriptSession> session_;
  CmdDialog* editor_ = nullptr;
  RowScrollLink* rowLink_ = nullptr;
  bool editorOpen_ = false;
  platform::WPARAM shownFlag_ = 0;
  // The page is showing the session: the editor's signals are its own, not the user's.
  bool mirroring_ = false;
  bool textEdited_ = false;  // the editor's text differs from the session's
  bool caretMoved_ = false;  // the editor's caret differs from the session's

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
