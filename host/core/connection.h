// The connection to the monitor as the toolbar and the status bar show it: the access method
// (comm type) with the one the user chose last remembered as "CommID", the debug mode, and the
// device-status item that follows the USB device of the selected type coming and going.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/core/access_methods.h"
#include "host/core/usb_device_classes.h"
#include "host/core/vorlik_comm.h"
#include "platform/core/user_prompt.h"

namespace vorlik::host {

// What the main window does for the connection.
class ConnectionWindow {
 public:
  virtual ~ConnectionWindow() = default;
  virtual void SetDeviceStatus(bool on, std::string_view text) = 0;
  // Starts, or restarts, the one-shot timer whose tick calls RefreshDeviceStatus.
  virtual void StartDeviceStatusTimer(std::chrono::milliseconds delay) = 0;
  // Tells the user that a choice could not be remembered (status bar and stderr).
  virtual void SettingsNotSaved(std::string_view message) = 0;
  // Shows what the selected access method is connected to (ConnectionStatusText).
  virtual void ShowConnection(std::string_view text) = 0;
};

// What the status bar says the library is connected to: its own words ("Simulated monitor
// (sim:65)"), or "Not connected: " and why ("ftdi:0: no FTDI device found"); empty when the
// library cannot say.
std::string ConnectionStatusText(const CLxComm& comm);

// What the user is told, once, when the settings file refuses a value.
std::string SettingsNotSavedMessage(const std::string& settingsPath);

// Arrival and removal notices for one device class at a time, and the devices present now.
class DeviceWatch {
 public:
  virtual ~DeviceWatch() = default;
  // Notices of this class from now on; false when none can come (no udev).
  virtual bool Register(DeviceClass deviceClass) = 0;
  virtual void Unregister() = 0;
  virtual bool IsPresent(DeviceClass deviceClass) = 0;
};

inline constexpr std::chrono::milliseconds kStartupStatusDelay{10};
inline constexpr std::chrono::milliseconds kCommChangeStatusDelay{15};

// The class to watch for a comm type the library reports.
DeviceClass WatchedClassOf(int reportedCommId);

class Connection {
 public:
  Connection(CVorlikComm& comm, std::string settingsPath, ConnectionWindow& window,
             DeviceWatch& watch);

  // Loads the library from `libraryPath`; false, after "Load comm dll file fail!", when it
  // cannot be loaded or lacks a required function.
  bool LoadLibrary(const std::string& libraryPath, platform::UserPrompt& prompt);
  // With the library loaded: prepares it, lists the access methods, applies the remembered one
  // and starts the status timer.
  void Start();

  const std::vector<std::string>& AccessMethods() const { return methods_.names; }
  int SelectedAccessMethod() const { return methods_.selected; }
  // The user chose list item `index`.
  void ChooseAccessMethod(int index);

  // "Access method Setting": the library applies its options (the comm types' connections in
  // the settings file) and the status bar shows what is connected now.
  void AdjustOptions();

  // The timer's tick: shows whether a device of the selected type is attached.
  void RefreshDeviceStatus();
  void OnDeviceArrival(DeviceClass deviceClass);
  void OnDeviceRemoval(DeviceClass deviceClass);

  // "Xdata" (any case) selects debug mode 3, anything else ISP (2); the library is told at once.
  void SelectDebugMode(std::string_view text);
  // Tells the library the selected debug mode again.
  void ApplyDebugMode();

  // The class whose notices are registered; none after a failed registration.
  std::optional<DeviceClass> Registration() const { return registration_; }

 private:
  void ApplyCommType(const std::string& name);

  CVorlikComm& comm_;
  std::string settingsPath_;
  ConnectionWindow& window_;
  DeviceWatch& watch_;
  AccessMethodList methods_;
  std::optional<DeviceClass> registration_;
  bool settingsFailureTold_ = false;  // a file that refuses once refuses every time
};

}  // namespace vorlik::host
