#include "settings_path.h"

#include <mutex>

#include "code_page.h"
#include "program_paths.h"

namespace vorlik::files {
namespace {

struct CurrentPath {
  std::mutex mutex;
  std::string path;
};

CurrentPath& Current() {
  static CurrentPath current;
  return current;
}

}  // namespace

std::string SettingsPathIn(std::string_view programFolder) {
  if (programFolder.empty()) return {};  // never a name the working folder would decide
  std::string path = std::string(programFolder) + "Setting.ini";
  if (platform::Utf8ToWide(path).size() > kMaxSettingsPathCharacters) return {};
  return path;
}

void DefaultSettingsPath() { SetCurrentSettingsPath(SettingsPathIn(GetProgramFolder())); }

std::string CurrentSettingsPath() {
  std::lock_guard lock(Current().mutex);
  return Current().path;
}

void SetCurrentSettingsPath(std::string path) {
  std::lock_guard lock(Current().mutex);
  Current().path = std::move(path);
}

}  // namespace vorlik::files
