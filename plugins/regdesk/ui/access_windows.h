// The register page's port, OSD and USB windows: created with the page and hidden, shown by the
// page's boxes and by clicks on their registers, and told which port a click on the page names.
// The page hands this its messages 1206, 1207 and 1209 and its cell clicks.
#pragma once

#include <QCheckBox>
#include <QWidget>
#include <array>
#include <functional>

#include "platform/core/user_prompt.h"
#include "platform/core/window_messages.h"
#include "plugins/regdesk/core/session/register_session.h"
#include "plugins/regdesk/ui/block_window.h"
#include "plugins/regdesk/ui/port_window.h"

namespace vorlik::regdesk {

class AccessWindows {
 public:
  // `portBoxes` are "Access Port Win 1" and "2", `usbBox` "Access USB EHCI/OHCI".
  AccessWindows(QWidget* page, RegisterSession& session, std::function<CLxComm*()> comm,
                ResultSink& results, platform::UserPrompt& prompt,
                std::array<QCheckBox*, kPortWindows> portBoxes, QCheckBox* usbBox);

  PortWindow& Port(int number) { return *ports_[number - 1]; }
  BlockWindow& Osd() { return *osd_; }
  BlockWindow& Usb() { return *usb_; }
  std::optional<int> ActivePort() const { return switch_.Active(); }

  // A click on register `address` of the page, before the page reads it: the active port window
  // takes the port of the register, or the OSD window opens for the OSD register.
  void RegisterClicked(uint16_t address);
  // Messages 1206, 1207 and 1209; false for any other.
  bool HandleMessage(platform::UINT message, platform::WPARAM wParam);

 private:
  void ShowPort(int number, bool show);

  QWidget* page_;
  RegisterSession& session_;
  platform::UserPrompt& prompt_;
  std::array<PortWindow*, kPortWindows> ports_{};
  std::array<QCheckBox*, kPortWindows> portBoxes_;
  BlockWindow* osd_;
  BlockWindow* usb_;
  QCheckBox* usbBox_;
  PortWindowSwitch switch_;
};

}  // namespace vorlik::regdesk
