// The MDIO window (dialog 1022) of controller 52: modeless, opened by a click on the registers of
// an MDIO interface on the 8/16-bit page, in DFP or UFP mode. Its grid lists the fixed MDIO map
// as 16-bit values; "Read" reads them all under the progress window, a click reads one register,
// an edit writes one and reads it back. Every action ends with the pass or the fail icon and its
// result posted to the host as message 1127.
#pragma once

#include <QLabel>
#include <QPushButton>
#include <QWidget>
#include <functional>

#include "libs/grid/binding/cd_lx_grid.h"
#include "platform/core/user_prompt.h"
#include "plugins/regdesk/core/access/mdio.h"
#include "plugins/regdesk/core/session/register_session.h"
#include "plugins/regdesk/ui/host_results.h"

namespace vorlik::regdesk {

// The MDIO window's notify id of its grid (the grid's control id).
inline constexpr uint32_t kMdioGridNotifyId = 1100;

class MdioWindow : public QWidget, public RegisterSessionListener {
 public:
  MdioWindow(QWidget* parent, QWidget* host, RegisterSession& session,
             std::function<CLxComm*()> comm, platform::UserPrompt& prompt);
  ~MdioWindow() override;

  // Shows the window for the interface of `mode`, its label naming the clicked `address`.
  void Open(MdioMode mode, uint16_t address);
  void SessionChanged(unsigned parts) override;

  MdioMode Mode() const { return mode_; }
  grid::CDLXGrid& Grid() { return *grid_; }

  // The buttons' actions, as a click runs them.
  void ReadAll();

 protected:
  bool event(QEvent* event) override;

 private:
  void Rebuild();
  void OnCellClicked(int row, int col);
  void OnCellEdited(int row, int col);
  // The pass icon for 0, the fail icon otherwise, and the result posted.
  void ShowResult(int32_t result);
  void ShowValue(int row, int col, const std::string& text);
  // The controller must have the interface; otherwise the user is told and false returned.
  bool Available();
  void RunScalerCommand(int32_t (CLxComm::*command)());

  RegisterSession& session_;
  std::function<CLxComm*()> comm_;
  platform::UserPrompt& prompt_;
  HostResults results_;
  MdioMode mode_ = MdioMode::kDfp;

  grid::CDLXGrid* grid_;
  QLabel* address_;
  QLabel* failIcon_;
  QLabel* passIcon_;
  QPushButton *stop_, *run_, *read_;
};

}  // namespace vorlik::regdesk
