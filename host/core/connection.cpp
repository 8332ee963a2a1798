#include "host/core/connection.h"

#include <strings.h>

#include "common/comm/comm_ids.h"
#include "host/core/comm_type_lookup.h"
#include "host/core/host_settings.h"
#include "platform/core/code_page.h"

namespace vorlik::host {

namespace {

using comm::kCommFtdiUsb;
using comm::kCommNewNorvaneUsb;
using comm::kCommNorvaneUsb;

bool NoDeviceLeft(CLxComm& comm) {
  return (comm.GetDeviceCount() & 0xFF) == 0;
}

}  // namespace

std::string SettingsNotSavedMessage(const std::string& settingsPath) {
  return "Settings not saved: cannot write " + settingsPath;
}

DeviceClass WatchedClassOf(int reportedCommId) {
  switch (reportedCommId) {
    case kCommFtdiUsb:
      return DeviceClass::FtdiUsb;
    case kCommNewNorvaneUsb:
      return DeviceClass::NewNorvaneUsb;
    default:
      return DeviceClass::NorvaneUsb;
  }
}

Connection::Connection(CVorlikComm& comm, std::string settingsPath, ConnectionWindow& window,
                       DeviceWatch& watch)
    : comm_(comm), settingsPath_(std::move(settingsPath)), window_(window), watch_(watch) {}

bool Connection::LoadLibrary(const std::string& libraryPath, platform::UserPrompt& prompt) {
  if (comm_.Load(platform::Utf8ToWide(libraryPath).c_str()) == 1) return true;
  prompt.Message("Load comm dll file fail!");
  return false;
}

void Connection::Start() {
  const int remembered = ReadCommId(settingsPath_);
  comm_.Initiallize();
  methods_ = ReadAccessMethods(comm_, remembered);
  if (methods_.names.empty()) return;
  ApplyCommType(methods_.names[static_cast<size_t>(methods_.selected)]);
  window_.StartDeviceStatusTimer(kStartupStatusDelay);
}

void Connection::ChooseAccessMethod(int index) {
  if (index < 0 || static_cast<size_t>(index) >= methods_.names.size()) return;
  methods_.selected = index;
  if (registration_) {
    watch_.Unregister();
    registration_.reset();
  }
  ApplyCommType(methods_.names[static_cast<size_t>(index)]);
  RefreshDeviceStatus();
}

void Connection::ApplyCommType(const std::string& name) {
  comm_.SetCommByID(static_cast<uint32_t>(CommIdOfName(name)));
  comm_.SetSettingFilePath(platform::Utf8ToWide(settingsPath_).c_str());
  // What the library reports is what counts: it may have chosen another type than asked.
  const int reported = comm_.GetCommID();
  const DeviceClass watched = WatchedClassOf(reported);
  if (reported == kCommNewNorvaneUsb) comm_.SetNewNorvaneUSBMode(0);
  if (watch_.Register(watched)) registration_ = watched;
  window_.StartDeviceStatusTimer(kCommChangeStatusDelay);
  window_.ShowConnection(ConnectionStatusText(comm_));
  if (!WriteCommId(settingsPath_, reported) && !settingsFailureTold_) {
    settingsFailureTold_ = true;
    window_.SettingsNotSaved(SettingsNotSavedMessage(settingsPath_));
  }
}

void Connection::AdjustOptions() {
  comm_.AdjustOption();
  window_.ShowConnection(ConnectionStatusText(comm_));
}

std::string ConnectionStatusText(const CLxComm& comm) {
  bool open = false;
  const std::string text = platform::WideToUtf8(comm.ConnectionText(&open));
  if (open || text.empty()) return text;
  return "Not connected: " + text;
}

void Connection::RefreshDeviceStatus() {
  DeviceClass deviceClass;
  std::string_view text;
  switch (comm_.GetCommID()) {
    case kCommFtdiUsb:
      deviceClass = DeviceClass::FtdiUsb;
      text = "FTDI USB";
      break;
    case kCommNorvaneUsb:
      deviceClass = DeviceClass::NorvaneUsb;
      text = "Norvane USB";
      break;
    case kCommNewNorvaneUsb:
      deviceClass = DeviceClass::NewNorvaneUsb;
      text = "New Isp Board";
      comm_.SetNewNorvaneUSBMode(0);
      break;
    default:
      window_.SetDeviceStatus(false, "");
      return;
  }
  if (watch_.IsPresent(deviceClass)) {
    window_.SetDeviceStatus(true, text);
  } else {
    window_.SetDeviceStatus(false, "");
  }
}

void Connection::OnDeviceArrival(DeviceClass deviceClass) {
  const int commId = comm_.GetCommID();
  if (deviceClass == DeviceClass::NorvaneUsb && commId == kCommNorvaneUsb) {
    window_.SetDeviceStatus(true, "NorvaneUSB");
  } else if (deviceClass == DeviceClass::FtdiUsb && commId == kCommFtdiUsb) {
    window_.SetDeviceStatus(true, "FTDI");
  } else if (deviceClass == DeviceClass::NewNorvaneUsb && commId == kCommNewNorvaneUsb) {
    window_.SetDeviceStatus(true, "NewNorvaneUSB");
    comm_.SetNewNorvaneUSBMode(0);
  }
}

void Connection::OnDeviceRemoval(DeviceClass deviceClass) {
  switch (deviceClass) {
    case DeviceClass::NorvaneUsb:
      if (comm_.GetCommID() == kCommNorvaneUsb && NoDeviceLeft(comm_))
        window_.SetDeviceStatus(false, "NorvaneUSB");
      break;
    case DeviceClass::FtdiUsb:
      if (comm_.GetCommID() == kCommFtdiUsb && NoDeviceLeft(comm_))
        window_.SetDeviceStatus(false, "FTDI");
      break;
    case DeviceClass::NewNorvaneUsb:
      // Whatever type is selected: the board may have been switched in the library's options.
      if (NoDeviceLeft(comm_)) window_.SetDeviceStatus(false, "NewNorvaneUSB");
      break;
  }
  const int commId = comm_.GetCommID();
  if (commId == kCommNorvaneUsb || commId == kCommFtdiUsb || commId == kCommNewNorvaneUsb)
    comm_.RemoveDevice();
}

void Connection::SelectDebugMode(std::string_view text) {
  const bool xdata = text.size() == 5 && strncasecmp(text.data(), "Xdata", 5) == 0;
  comm_.selections.debugMode = xdata ? kDebugModeXdata : kDebugModeIsp;
  ApplyDebugMode();
}

void Connection::ApplyDebugMode() {
  comm_.SetDebugMode(static_cast<uint32_t>(comm_.selections.debugMode));
}

}  // namespace vorlik::host
