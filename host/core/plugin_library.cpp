/*
 * Finds "*.so" plug-in files in a folder and binds their exports by name through the platform
 * loader. Both bind functions follow the same steps under one process-wide mutex: open the file
 * (refusing folders), bind each required symbol in turn, and close the library again when one is
 * missing. Otherwise the open module handle is returned together with the bound function pointers.
 */
#include "host/core/plugin_library.h"

#include <algorithm>
#include <filesystem>
#include <mutex>
#include <system_error>

#include "platform/core/dynamic_library.h"

namespace vorlik::host {

namespace {

std::mutex& BindingLock() {
  // A function-local static, so the mutex is created on first use and shared by both bind
  // functions.
  static std::mutex lock;
  return lock;
}

template <typename Function>
bool Bind(void* module, const char* name, Function& function, std::string* error = nullptr) {
  // FindSymbol's untyped result is cast to the export's function-pointer type; null means the
  // symbol was not found, and error is handed on to FindSymbol.
  function = reinterpret_cast<Function>(platform::FindSymbol(module, name, error));
  return function != nullptr;
}

// A folder of a library's name is refused with its own reason; the loader checks the rest.
void* OpenPlugInFile(const std::string& path, std::string* reason) {
  std::error_code error;
  // The error_code overload does not throw; a path that cannot be examined counts as not a folder
  // and goes on to OpenLibrary.
  if (std::filesystem::is_directory(path, error)) {
    if (reason) *reason = path + ": a folder, not a library";
    return nullptr;
  }
  return platform::OpenLibrary(path, reason);
}

}  // namespace

std::vector<std::string> ListPlugInLibraries(const std::string& folder) {
  namespace fs = std::filesystem;
  std::vector<fs::path> files;
  std::error_code error;
  // Errors end the listing instead of throwing, so a missing or unreadable folder yields an empty
  // or partial list.
  for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    if (it->path().extension() != ".so") continue;
    files.push_back(fs::absolute(it->path(), error));
  }
  // Sorted by file name only, so "a.so" comes before "b.so" whatever order the directory returns
  // them in.
  std::sort(files.begin(), files.end(),
            [](const fs::path& a, const fs::path& b) { return a.filename() < b.filename(); });
  std::vector<std::string> paths;
  for (const auto& file : files) paths.push_back(file.string());
  return paths;
}

std::optional<BoundPlugIn> BindPlugInLibrary(const std::string& path, std::string* reason) {
  std::lock_guard hold(BindingLock());
  BoundPlugIn bound;
  bound.module = OpenPlugInFile(path, reason);
  if (!bound.module) return std::nullopt;
  PlugInExports& e = bound.exports;
  void* m = bound.module;
  // && stops at the first missing export, so the exports after it are not looked up.
  const bool complete =
      Bind(m, "Initinal", e.initinal, reason) &&
      Bind(m, "SetCommInterface", e.setCommInterface, reason) &&
      Bind(m, "GetPIName", e.getPIName, reason) && Bind(m, "GetPIID", e.getPIID, reason) &&
      Bind(m, "GetPIHWnd", e.getPIHWnd, reason) &&
      Bind(m, "SetSettingFilePath", e.setSettingFilePath, reason) &&
      Bind(m, "ReleasePI", e.releasePI, reason) && Bind(m, "GetPIICON", e.getPIICON, reason) &&
      Bind(m, "SetScalerFilePath", e.setScalerFilePath, reason) &&
      Bind(m, "SetCmd", e.setCmd, reason);
  if (!complete) {
    platform::CloseLibrary(m);
    return std::nullopt;
  }
  // GetPlugInType is optional: no reason is passed, and when it is missing getPlugInType stays
  // null while the bind still succeeds.
  Bind(m, "GetPlugInType", e.getPlugInType);
  return bound;
}

std::optional<BoundDebugMessage> BindDebugMessageLibrary(const std::string& path,
                                                         std::string* reason) {
  std::lock_guard hold(BindingLock());
  BoundDebugMessage bound;
  bound.module = OpenPlugInFile(path, reason);
  if (!bound.module) return std::nullopt;
  DebugMessageExports& e = bound.exports;
  void* m = bound.module;
  const bool complete = Bind(m, "Initinal", e.initinal, reason) &&
                        Bind(m, "SetCommInterface", e.setCommInterface, reason) &&
                        Bind(m, "GetPIName", e.getPIName, reason) &&
                        Bind(m, "GetPIHWnd", e.getPIHWnd, reason) &&
                        Bind(m, "SetSettingFilePath", e.setSettingFilePath, reason) &&
                        Bind(m, "ReleasePI", e.releasePI, reason);
  if (!complete) {
    platform::CloseLibrary(m);
    return std::nullopt;
  }
  return bound;
}

}  // namespace vorlik::host
