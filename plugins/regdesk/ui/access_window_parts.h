// What the port, OSD and USB windows have alike: a tool window of the register page over the
// page's session, with a grid whose notices it dispatches, "Stop" and "Run", the pass and fail
// icons of the last device action (at most one shown), the bit boxes of the current cell, and the
// grid colours.
#pragma once

#include <QLabel>
#include <QPushButton>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <memory>

#include "libs/grid/binding/cd_lx_grid.h"
#include "platform/core/user_prompt.h"
#include "plugins/regdesk/core/access/register_access.h"
#include "plugins/regdesk/core/operations/batch_operation.h"
#include "plugins/regdesk/core/session/register_page.h"
#include "plugins/regdesk/core/session/register_session.h"
#include "plugins/regdesk/ui/value_controls.h"

namespace vorlik::regdesk {

class PassFailIcons {
 public:
  PassFailIcons(QWidget* parent, int passId, int failId);
  QLabel* Pass() const { return pass_; }
  QLabel* Fail() const { return fail_; }
  void Hide();
  // The pass icon for 0, the fail icon for any other result.
  void Show(int32_t result);

 private:
  QLabel* pass_;
  QLabel* fail_;
};

// The ids of an access window's own controls, and whether the ScalerStop before a device action
// posts its result when it succeeds too (the OSD and USB windows) or only when it fails.
struct AccessWindowIds {
  uint32_t grid;
  int pass;
  int fail;
  ValueControlIds values;  // "Bit Edit": boxes 1037 .. 1044 for bits 0 .. 7
  bool postsStop = false;
};

class AccessWindow : public QWidget, public RegisterSessionListener {
 public:
  ~AccessWindow() override;
  grid::CDLXGrid& Grid() { return *grid_; }

 protected:
  AccessWindow(QWidget* page, const AccessWindowIds& ids, RegisterSession& session,
               std::function<CLxComm*()> comm, ResultSink& results, platform::UserPrompt& prompt);

  bool event(QEvent* event) override;
  // A notice of the grid: a cell clicked, a cell edited.
  virtual void OnNotify(int32_t code, int32_t row, int32_t col) = 0;
  // ScalerStop, its result reported on failure (posted on success too with `postsStop`); the
  // communication object when it succeeded.
  CLxComm* Stopped();
  // The result to the host and as an icon.
  void Report(int32_t result);
  RegisterAccess Access(CLxComm& comm) const;

  QWidget* const page_;
  const uint32_t gridId_;
  const bool postsStop_;
  RegisterSession& session_;
  std::function<CLxComm*()> comm_;
  ResultSink& results_;
  platform::UserPrompt& prompt_;
  grid::CDLXGrid* grid_;
  QPushButton* stop_;
  QPushButton* run_;
  PassFailIcons icons_;
  ValueControls values_;
};

// One cell's colours as the grid takes them.
void PaintGridCell(grid::CDLXGrid& grid, int row, int col, CellShade shade);

}  // namespace vorlik::regdesk
