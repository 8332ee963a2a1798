// The 8/16-bit register page (dialog 1023): a thin window over the RegisterSession. The grid shows
// 16 rows of 16 registers per listed page; clicks, edits, bit boxes, the slider and the buttons
// become session calls and device operations, and the page shows what the session reports as
// changed. Every device result goes to the host as message 1127.
#pragma once

#include <QCheckBox>
#include <QPushButton>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/core/window_messages.h"
#include "plugins/regdesk/core/session/register_session.h"
#include "plugins/regdesk/ui/field_edit_window.h"
#include "plugins/regdesk/ui/mdio_window.h"
#include "plugins/regdesk/ui/register_page_base.h"

namespace vorlik::regdesk {

class AccessWindows;
class CheckWindow;

class Register16Page : public RegisterPageBase {
 public:
  // `fieldEdit` is the tool's field edit window, which this page's box shows.
  Register16Page(QWidget* parent, QWidget* host, RegisterSession& session,
                 std::function<CLxComm*()> comm, platform::UserPrompt& prompt,
                 FieldEditWindow& fieldEdit);

  // The port, OSD and USB windows.
  AccessWindows& Windows() { return *accessWindows_; }
  MdioWindow& Mdio() { return *mdio_; }

  void OpenCompare() override;
  void ShowOptions();
  void ShowCheckWindow();
  // Section "CtrlReg" written; a failure is shown.
  void SaveSettings();
  FieldEditWindow& FieldEdit() { return fieldEdit_; }
  // What "Watch" does with the selected register (none when no register cell is selected).
  void SetWatch(std::function<void(std::optional<uint16_t>)> watch) { watch_ = std::move(watch); }

 protected:
  void closeEvent(QCloseEvent* event) override;
  void HandleMessage(platform::UINT message, platform::WPARAM wParam) override;
  // The port, OSD and MDIO windows a click on the register opens or hands the register to.
  void RegisterClicked(uint32_t address) override;
  // "Hide reserve" rebuilds the grid: it lists reserved pages only while that is off.
  void OptionsChanged() override;

 private:
  void BuildControls();
  void ConnectControls();

  RegisterSession& session_;
  bool builtHideReserve_;

  QPushButton *option_, *checkReg_, *debugMode_, *watchButton_;
  std::function<void(std::optional<uint16_t>)> watch_;
  QCheckBox *portWin1_, *portWin2_, *usbWin_;
  std::unique_ptr<AccessWindows> accessWindows_;
  CheckWindow* checkWindow_;  // modeless, hidden until "CheckReg"
  MdioWindow* mdio_;
};

}  // namespace vorlik::regdesk
