// The register tool's main dialog (1000): a tab control (1102) holding the "Register" page and,
// for controllers with a 32-bit map, the "32Bit Register" page. It owns the session every window
// of the tool shares, selects the controller the host identified (message 1126) and tells the
// host (message 1129) whenever its tabs or the visible page change.
#pragma once

#include <QTabWidget>
#include <QWidget>
#include <functional>
#include <memory>
#include <string>

#include "platform/core/user_prompt.h"
#include "platform/core/window_messages.h"
#include "plugins/regdesk/core/description/scaler_registry.h"
#include "plugins/regdesk/core/session/register32_session.h"
#include "plugins/regdesk/core/session/register_session.h"

namespace vorlik::regdesk {

class Register16Page;
class FieldEditWindow;
class WatchWindow;
class Register32Page;

class RegDeskDialog : public QWidget {
 public:
  // `host` is the host's view: the dialog's parent and the receiver of 1127 and 1129.
  RegDeskDialog(QWidget* host, std::function<CLxComm*()> comm, platform::UserPrompt& prompt,
                const std::string& settingsPath, const std::string& programFolder);
  ~RegDeskDialog() override;

  RegisterSession& Session() { return *session_; }
  Register16Page& Page16() { return *page16_; }
  Register32Session& Session32() { return *session32_; }
  Register32Page& Page32() { return *page32_; }

 protected:
  bool event(QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  platform::LRESULT OnMessage(platform::UINT message, platform::WPARAM wParam,
                              platform::LPARAM lParam);
  void SelectController(int32_t scalerId, platform::LPARAM modelName);
  void OnTabChanged();

  QWidget* host_;
  platform::UserPrompt& prompt_;
  ScalerRegistry registry_;
  std::unique_ptr<RegisterSession> session_;
  // Follows session_, so it goes before it.
  std::unique_ptr<Register32Session> session32_;
  // One for both pages.
  FieldEditWindow* fieldEdit_;
  WatchWindow* watch_;
  QTabWidget* tabs_;
  Register16Page* page16_;
  // Shown as the second tab only for controllers with a 32-bit map.
  Register32Page* page32_;
};

}  // namespace vorlik::regdesk
