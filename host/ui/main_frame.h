// CMainFrame: the main window. It loads the communication library and the plug-ins, carries the
// "Setting" toolbar, the status bar and the "PlugIn" bar, and turns the user's clicks into calls
// of the host's cores.
#pragma once

#include <QMainWindow>
#include <QScrollArea>
#include <QSocketNotifier>
#include <QTimer>
#include <memory>
#include <string>

#include "host/core/bus_settings.h"
#include "host/core/connection.h"
#include "host/core/host_notices.h"
#include "host/core/host_settings.h"
#include "host/core/plugin_loader.h"
#include "host/core/plugin_selection.h"
#include "host/core/two_chip_switch.h"
#include "host/core/udev_usb_watch.h"
#include "host/core/vorlik_comm.h"
#include "host/core/window_fit.h"
#include "host/ui/debug_message_host.h"
#include "platform/core/user_prompt.h"
#include "platform/qt/window_message.h"

namespace vorlik::host {

class CVorlikView;
class HostStatusBar;
class PlugInBar;
class SettingToolBar;

class CMainFrame : public QMainWindow, public HostNotices, public ConnectionWindow {
 public:
  // `programFolder` ends in '/': Comm.so and PlugIn/ are found there. `settingsPath` is the
  // settings file the window and its pages keep their choices in. Messages for the user go to
  // `prompt`.
  CMainFrame(CVorlikComm& comm, std::string programFolder, std::string settingsPath,
             platform::UserPrompt& prompt);
  // With the settings file beside the program, as in a build folder.
  CMainFrame(CVorlikComm& comm, const std::string& programFolder, platform::UserPrompt& prompt)
      : CMainFrame(comm, programFolder, programFolder + kHostSettingsFile, prompt) {}
  ~CMainFrame() override;

  // Shows a result code in the status bar: "OK", or its message and code.
  void ShowResult(int32_t code);
  void SetDeviceStatus(bool on, std::string_view text) override;
  void StartDeviceStatusTimer(std::chrono::milliseconds delay) override;
  void SettingsNotSaved(std::string_view message) override;
  void ShowConnection(std::string_view text) override;
  // "Access method Setting": the selected access method's connection, then the library applies
  // the settings file's connections.
  void ChooseConnection();

  void ChipIdentified(int icType, int revision) override;
  void SaveBusSettings() override;
  void RestoreBusSettings() override;
  void RunSecondChipScript() override;
  void DebugMessageNotice() override;

  // A plug-in button's command (50001 + index).
  void OnPlugInCommand(int commandId);
  void OnPlugInTreeSelection(int commandId);
  // Marks the page shown in the tree and among the buttons.
  void ShowSelectedPlugIn(int index);
  // Resizes the window so the view holds a page of `pageSize`, as far as the screen has room;
  // the view scrolls what does not fit.
  void FitToPage(QSize pageSize);
  // The room the window may take, instead of its screen's (a picture taken without a screen).
  void SetScreenRoom(QSize room) { screenRoom_ = room; }

  CVorlikView& View() const { return *view_; }
  CVorlikComm& Comm() const { return comm_; }
  const PlugInLoader& PlugIns() const { return plugIns_; }
  Connection& GetConnection() { return connection_; }
  BusSettingsKeeper& BusSettings() { return busSettings_; }
  const std::string& SettingsPath() const { return settingsPath_; }
  TwoChipSwitcher& TwoChip() { return twoChip_; }
  // "Customer Setting": the slave-address dialog, then its addresses for the library.
  void RunCustomerSetting();
  DebugMessageHost& DebugMessages() { return debugMessages_; }

 protected:
  bool event(QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void moveEvent(QMoveEvent* event) override;

 private:
  platform::LRESULT OnMessage(platform::UINT message, platform::WPARAM wParam,
                              platform::LPARAM lParam);
  void StartConnection();
  void WireToolBar();
  void WatchUsbNotices();
  void CreateMenus();
  void ShowAbout();
  QSize ScreenRoom() const;

  CVorlikComm& comm_;
  const std::string programFolder_;
  const std::string settingsPath_;
  platform::UserPrompt& prompt_;
  BusSettingsKeeper busSettings_;
  PlugInLoader plugIns_;
  PlugInSelection selection_;
  UdevUsbWatch usbWatch_;
  Connection connection_;
  TwoChipSwitcher twoChip_;
  DebugMessageHost debugMessages_;
  std::unique_ptr<QSocketNotifier> usbNotices_;
  QTimer statusTimer_;
  int minimumWidth_ = 0;
  QString settingsNotice_;  // told before the status bar existed; shown once it does
  QString connectionText_;  // the same
  QSize screenRoom_;        // empty: the room of the screen the window is on

  QScrollArea* pageScroller_ = nullptr;  // holds the view
  CVorlikView* view_ = nullptr;
  SettingToolBar* toolBar_ = nullptr;
  HostStatusBar* statusBar_ = nullptr;
  PlugInBar* plugInBar_ = nullptr;
};

}  // namespace vorlik::host
