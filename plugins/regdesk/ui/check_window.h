// The check window (dialog 1020 "Check"): modeless, made with the register page and shown by its
// "CheckReg" button. It takes a register information file (the controller's own preselected
// while none is chosen) and one of the four checks, runs the check in the progress window, lists
// every tested register, failing ones red (or, with "Failing only", those alone), with the counts,
// and offers the report at the end of a run that visited every record. Its choice lives in the
// session's settings ("enumRegCheckType", "strDummyInfoOrDefaultRegPath", "bCheckFailingOnly").
#pragma once

#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <array>
#include <functional>

#include "libs/grid/binding/cd_lx_grid.h"
#include "plugins/regdesk/core/session/register_session.h"
#include "plugins/regdesk/core/windows/check_run.h"
#include "plugins/regdesk/core/windows/check_window_rules.h"
#include "plugins/regdesk/ui/host_results.h"
#include "plugins/regdesk/ui/ui_thread_prompt.h"

namespace vorlik::regdesk {

class CheckWindow : public QDialog {
 public:
  // Device results go to `host` as message 1127, and the default check's end asks it with 1135 to
  // restore its bus settings.
  CheckWindow(QWidget* parent, QWidget* host, RegisterSession& session,
              std::function<CLxComm*()> comm, platform::UserPrompt& prompt);

  grid::CDLXGrid& Grid() { return *grid_; }

  // The controls' actions, as a click runs them.
  void ChooseFile();
  void SelectCheck(CheckKind kind);
  void Check();
  void ShowFailingOnly(bool on);

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  CheckChoice Choice() const;
  void StoreChoice(const CheckChoice& choice);
  void ShowChoice();
  void ResetGrid(CheckKind kind);
  void ShowOutcome();
  // The check on the worker; the default check's preparation and page choice around it.
  int32_t RunChecked(CLxComm& comm, const CheckInput& input, CheckOutcome& outcome);
  int32_t RunDefault(CLxComm& comm, const CheckInput& input, CheckOutcome& outcome);
  int32_t RunInProgress(CLxComm& comm, const CheckInput& input,
                        std::span<const uint8_t> selection, SavedRegisters& saved,
                        CheckOutcome& outcome);

  QWidget* host_;
  RegisterSession& session_;
  std::function<CLxComm*()> comm_;
  platform::UserPrompt& prompt_;
  // What the worker asks goes through here, so it is asked on the window's thread.
  UiThreadPrompt workerPrompt_;
  HostResults results_;

  QLineEdit* path_;
  QCheckBox* failingOnly_;
  std::array<QRadioButton*, 4> kinds_{};
  grid::CDLXGrid* grid_;
  QLabel *total_, *errorLabel_, *errors_, *differentLabel_, *differences_;
  // The last run, shown again when "Failing only" changes.
  CheckKind shownKind_ = CheckKind::kDefault;
  CheckOutcome shown_;
  bool showsRun_ = false;
};

}  // namespace vorlik::regdesk
