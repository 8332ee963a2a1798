/*
 * Builds the settings file name inside a folder and keeps one current settings path per process,
 * guarded by a mutex so that threads never read a half-written string.
 */
#include "common/files/settings_path.h"

#include <mutex>

#include "platform/core/code_page.h"
#include "platform/core/user_folders.h"

namespace vorlik::files {
namespace {

struct CurrentPath {
  std::mutex mutex;
  std::string path;
};

CurrentPath& Current() {
  // A function-local static is built on first use, and its initialisation is thread-safe.
  static CurrentPath current;
  return current;
}

}  // namespace

std::string SettingsPathIn(std::string_view folder) {
  if (folder.empty()) return {};  // never a name the working folder would decide
  std::string path = std::string(folder) + "Setting.ini";
  // The limit counts wide characters, not UTF-8 bytes.
  if (platform::Utf8ToWide(path).size() > kMaxSettingsPathCharacters) return {};
  return path;
}

void DefaultSettingsPath() {
  SetCurrentSettingsPath(SettingsPathIn(platform::ProcessRunTimeFolders().config));
}

std::string CurrentSettingsPath() {
  std::lock_guard lock(Current().mutex);
  return Current().path;
}

void SetCurrentSettingsPath(std::string path) {
  std::lock_guard lock(Current().mutex);
  Current().path = std::move(path);
}

}  // namespace vorlik::files
