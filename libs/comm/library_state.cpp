#include "library_state.h"

#include <algorithm>
#include <cwctype>
#include <string_view>
#include <vector>

#include "backends/backend_registry.h"
#include "code_page.h"
#include "profile.h"

namespace vorlik::commlib {

namespace {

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

}  // namespace

CommLibrary& Library() {
  static CommLibrary library;
  return library;
}

Backend* CommLibrary::CurrentBackend() {
  if (!backendOpened_) {
    connectionError_.clear();
    backend_ =
        OpenConnection(commandLineConnection_.value_or(settingsConnection_), &connectionError_);
    backendOpened_ = true;
  }
  return backend_.get();
}

int32_t CommLibrary::CommId() {
  const std::lock_guard lock(mutex_);
  return static_cast<int32_t>(commId_);
}

int32_t CommLibrary::SelectCommById(uint32_t id) {
  if (!FindCommType(id)) return kCommTypeNotSupported;
  const std::lock_guard lock(mutex_);
  commId_ = id;
  return kOk;
}

int32_t CommLibrary::SelectCommByIndex(uint32_t index) {
  if (index >= CommTypes().size()) return kCommTypeNotSupported;
  return SelectCommById(CommTypes()[index].id);
}

int32_t CommLibrary::CommNames(wchar_t* entries) {
  if (!entries) return kInvalidParameter;
  for (const CommType& type : CommTypes()) {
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
  return kOk;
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
  std::string connection = platform::ReadProfileString(
      kSettingsSection, kConnectionKey, kDefaultConnection, platform::WideToUtf8(path));
  const std::lock_guard lock(mutex_);
  if (connection != settingsConnection_) {
    settingsConnection_ = std::move(connection);
    if (!commandLineConnection_) backendOpened_ = false;
  }
  return kOk;
}

int32_t CommLibrary::SetCommandLine(const wchar_t* commandLine) {
  if (!commandLine) return kInvalidParameter;
  const std::lock_guard lock(mutex_);
  for (const std::wstring_view word : Words(commandLine)) {
    int32_t result = kOk;
    if (word == kSimResetCommand) {
      Backend* backend = CurrentBackend();
      result = backend ? backend->PowerCycle() : kCommTypeNotSupported;
    } else {
      // Opened again even when unchanged, so that a caller can start afresh.
      commandLineConnection_ = platform::WideToUtf8(word);
      backendOpened_ = false;
      result = CurrentBackend() ? kOk : kCommTypeNotSupported;
    }
    if (result != kOk) return result;
  }
  return kOk;
}

int32_t CommLibrary::ConnectionError(wchar_t* text, uint32_t size) {
  if (!text || size == 0) return kInvalidParameter;
  const std::lock_guard lock(mutex_);
  const std::wstring wide = platform::Utf8ToWide(connectionError_);
  const size_t length = std::min<size_t>(wide.size(), size - 1);
  wide.copy(text, length);
  text[length] = L'\0';
  return kOk;
}

int32_t CommLibrary::DeviceCount() {
  const std::lock_guard lock(mutex_);
  return CurrentBackend() ? 1 : 0;
}

}  // namespace vorlik::commlib
