/*
 * Holds the library's settings and ties them lazily to a bus. Setters only record values under the
 * mutex. CurrentProtocol compares the connection SelectedConnection picks with the one last opened
 * and, when they differ, tears down and rebuilds the transport, its recording wrapper and the
 * protocol. Settings-file and command-line calls change which connection is selected; the next
 * device operation, or a call such as ConnectionText, opens it. ReadTraffic reads a ring that
 * locks itself and skips the mutex.
 */
#include "libs/comm/library_state.h"

#include <algorithm>
#include <cwctype>
#include <string_view>
#include <vector>

#include "common/comm/comm_extras.h"
#include "libs/comm/protocol/vorlik/vorlik_protocol.h"
#include "libs/comm/transports/transport_registry.h"
#include "platform/core/code_page.h"
#include "platform/core/profile.h"

namespace vorlik::commlib {

namespace {

// Splits on runs of whitespace, so leading, trailing and repeated spaces give no empty words: L"
// a  bc " gives {a, bc}. The views point into the caller's text.
std::vector<std::wstring_view> Words(std::wstring_view text) {
  std::vector<std::wstring_view> words;
  size_t start = 0;
  while (start < text.size()) {
    if (std::iswspace(text[start])) {
      ++start;
      continue;
    }
    size_t end = start;
    while (end < text.size() && !std::iswspace(text[end])) ++end;
    words.push_back(text.substr(start, end - start));
    start = end;
  }
  return words;
}

// `text`, cut to fit and zero-terminated, into `out` of `size` characters.
void CopyText(const std::string& text, wchar_t* out, uint32_t size) {
  // Callers reject size 0, without which size - 1 would wrap. The cut counts wide characters:
  // "abcdef" with size 4 gives "abc" and the terminator.
  const std::wstring wide = platform::Utf8ToWide(text);
  const size_t length = std::min<size_t>(wide.size(), size - 1);
  wide.copy(out, length);
  out[length] = L'\0';
}

}  // namespace

CommLibrary& Library() {
  // Built on the first call, with initialisation safe across threads, and kept until the program
  // exits.
  static CommLibrary library;
  return library;
}

const std::string& CommLibrary::SelectedConnection() const {
  if (commandLineConnection_) return *commandLineConnection_;
  const auto forComm = commConnections_.find(commId_);
  return forComm != commConnections_.end() ? forComm->second : settingsConnection_;
}

ControllerProtocol* CommLibrary::CurrentProtocol() {
  const std::string& connection = SelectedConnection();
  // An empty openedConnection_ never compares equal, so the first call always opens.
  if (openedConnection_ == connection) return protocol_.get();
  // protocol_ is built on *recording_, and recording_ on *transport_, so they are dropped in that
  // order.
  protocol_.reset();
  recording_.reset();
  transport_.reset();  // a bus is let go before it is opened again
  connectionError_.clear();
  transport_ = OpenTransport(connection, &connectionError_);
  // Recorded even when opening fails, so a failed connection is not retried on every call. It is
  // retried only when the selection changes or SetCommandLine clears this value.
  openedConnection_ = connection;
  if (!transport_) return nullptr;
  // A speed is applied only when the host asked for one; otherwise the transport keeps its own.
  if (i2cSpeedSet_) transport_->SetClockKhz(i2cSpeed_);
  recording_ = std::make_unique<RecordingTransport>(*transport_, traffic_, traceToStderr_);
  protocol_ = std::make_unique<VorlikProtocol>(*recording_);
  return protocol_.get();
}

ControllerAddressing CommLibrary::Addressing() const {
  return {slaves_[static_cast<size_t>(SlaveRole::Debug)],
          slaves_[static_cast<size_t>(SlaveRole::Isp)],
          slaves_[static_cast<size_t>(SlaveRole::IspContinuous)], debugMode_ == kIspMode};
}

int32_t CommLibrary::CommId() {
  const std::lock_guard lock(mutex_);
  return static_cast<int32_t>(commId_);
}

int32_t CommLibrary::SelectCommById(uint32_t id) {
  // An unknown id leaves commId_ unchanged. A valid one only changes what SelectedConnection
  // returns; no bus is opened here.
  if (!FindCommType(id)) return kCommTypeNotSupported;
  const std::lock_guard lock(mutex_);
  commId_ = id;
  return kOk;
}

int32_t CommLibrary::SelectCommByIndex(uint32_t index) {
  if (index >= CommTypes().size()) return kCommTypeNotSupported;
  return SelectCommById(static_cast<uint32_t>(CommTypes()[index].id));
}

// No size is passed, so the caller must provide CommTypes().size() entries of kCommNameEntryLength
// characters each.
int32_t CommLibrary::CommNames(wchar_t* entries) {
  if (!entries) return kInvalidParameter;
  for (const comm::CommTypeName& type : CommTypes()) {
    CopyCommName(type.name, entries);
    entries += kCommNameEntryLength;
  }
  return kOk;
}

int32_t CommLibrary::CommName(uint32_t index, wchar_t* entry) {
  if (!entry) return kInvalidParameter;
  if (index >= CommTypes().size()) return kCommTypeNotSupported;
  CopyCommName(CommTypes()[index].name, entry);
  return kOk;
}

int32_t CommLibrary::SetSlave(SlaveRole role, uint32_t address) {
  const std::lock_guard lock(mutex_);
  // The address is narrowed to its low byte.
  slaves_[static_cast<size_t>(role)] = static_cast<uint8_t>(address);
  return kOk;
}

uint8_t CommLibrary::Slave(SlaveRole role) {
  const std::lock_guard lock(mutex_);
  return slaves_[static_cast<size_t>(role)];
}

int32_t CommLibrary::SetDebugMode(uint32_t mode) {
  if (mode != kIspMode && mode != kXdataMode) return kUnsupportedDebugMode;
  const std::lock_guard lock(mutex_);
  debugMode_ = mode;
  return kOk;
}

int32_t CommLibrary::DebugMode() {
  const std::lock_guard lock(mutex_);
  return static_cast<int32_t>(debugMode_);
}

int32_t CommLibrary::SetI2cSpeed(uint32_t speed) {
  if (speed == 0) return kUnsupportedParameter;
  const std::lock_guard lock(mutex_);
  i2cSpeed_ = speed;
  i2cSpeedSet_ = true;
  // Applied at once to an open bus and remembered for buses opened later; the transport's answer
  // is returned.
  return transport_ ? transport_->SetClockKhz(speed) : kOk;
}

int32_t CommLibrary::I2cSpeed() {
  const std::lock_guard lock(mutex_);
  return static_cast<int32_t>(i2cSpeed_);
}

int32_t CommLibrary::SetWaitingMode(uint32_t mode, uint32_t time) {
  const std::lock_guard lock(mutex_);
  waitingMode_ = {mode, time};
  return kOk;
}

uint64_t CommLibrary::WaitingMode() {
  const std::lock_guard lock(mutex_);
  // Mode 2 with time 500 gives 0x000001F400000002.
  return waitingMode_[0] | uint64_t{waitingMode_[1]} << 32;
}

int32_t CommLibrary::SetSpecialCommType(uint32_t type) {
  // 0: plain access; 1: access through a second chip.
  if (type > 1) return kUnsupportedParameter;
  const std::lock_guard lock(mutex_);
  specialCommType_ = type;
  return kOk;
}

int32_t CommLibrary::SpecialCommType() {
  const std::lock_guard lock(mutex_);
  return static_cast<int32_t>(specialCommType_);
}

int32_t CommLibrary::SetSettingFilePath(const wchar_t* path) {
  if (!path) return kInvalidParameter;
  const std::string file = platform::WideToUtf8(path);
  {
    const std::lock_guard lock(mutex_);
    settingsFile_ = file;
  }
  return ReloadSettings();
}

int32_t CommLibrary::ReloadSettings() {
  std::optional<std::string> chosen;
  {
    const std::lock_guard lock(mutex_);
    // Only the path is copied under the lock. The file is read unlocked, so slow disk access does
    // not hold up device operations.
    chosen = settingsFile_;
  }
  if (!chosen) return kOk;
  const std::string& file = *chosen;
  std::string connection =
      platform::ReadProfileString(kSettingsSection, kConnectionKey, kDefaultConnection, file);
  std::map<uint32_t, std::string> commConnections;
  for (const comm::CommTypeName& type : CommTypes()) {
    std::string own = platform::ReadProfileString(
        kSettingsSection, std::string(type.name).c_str(), "", file);
    if (!own.empty()) commConnections.emplace(static_cast<uint32_t>(type.id), std::move(own));
  }
  // The bus opens again when the selected connection changed (CurrentProtocol compares).
  const std::lock_guard lock(mutex_);
  settingsConnection_ = std::move(connection);
  commConnections_ = std::move(commConnections);
  return kOk;
}

int32_t CommLibrary::SetCommandLine(const wchar_t* commandLine) {
  if (!commandLine) return kInvalidParameter;
  const std::lock_guard lock(mutex_);
  // Words are applied in order, and the first that fails stops the rest.
  for (const std::wstring_view word : Words(commandLine)) {
    int32_t result = kOk;
    if (word == kSimResetCommand) {
      // CurrentProtocol being non-null guarantees that transport_ exists before PowerCycle is
      // called on it.
      result = CurrentProtocol() ? transport_->PowerCycle() : kCommTypeNotSupported;
    } else if (word == kTraceCommand) {
      traceToStderr_ = true;
    } else if (word == kSettingsConnectionCommand) {
      // Drops the command-line override, so the settings file's connection is selected again.
      commandLineConnection_.reset();
      result = CurrentProtocol() ? kOk : kCommTypeNotSupported;
    } else {
      // Opened again even when unchanged, so that a caller can start afresh.
      commandLineConnection_ = platform::WideToUtf8(word);
      openedConnection_.reset();
      result = CurrentProtocol() ? kOk : kCommTypeNotSupported;
    }
    if (result != kOk) return result;
  }
  return kOk;
}

int32_t CommLibrary::ConnectionError(wchar_t* text, uint32_t size) {
  if (!text || size == 0) return kInvalidParameter;
  const std::lock_guard lock(mutex_);
  CopyText(connectionError_, text, size);
  return kOk;
}

int32_t CommLibrary::ConnectionText(wchar_t* text, uint32_t size) {
  if (!text || size == 0) return kInvalidParameter;
  const std::lock_guard lock(mutex_);
  // Opens the bus when needed. On failure the text names the connection together with its error.
  if (!CurrentProtocol()) {
    CopyText(SelectedConnection() + ": " + connectionError_, text, size);
    return kCommTypeNotSupported;
  }
  CopyText(transport_->Describe(), text, size);
  // A real bus that is not there now is tried again by the next operation.
  return transport_->IsOpen() ? kOk : kConnectionNotOpen;
}

bool CommLibrary::IsSimulatedConnection() {
  const std::lock_guard lock(mutex_);
  return CurrentProtocol() && transport_->IsSimulated();
}

uint32_t CommLibrary::ReadTraffic(CommTransfer* transfers, uint32_t capacity, uint64_t after) {
  if (!transfers) return 0;
  // The ring locks itself, so a reader does not wait for the operation in progress.
  return static_cast<uint32_t>(traffic_.ReadAfter(after, {transfers, capacity}));
}

int32_t CommLibrary::DeviceCount() {
  const std::lock_guard lock(mutex_);
  // Answers 1 whenever a transport was created, even when that bus is not open now.
  return CurrentProtocol() ? 1 : 0;
}

}  // namespace vorlik::commlib
