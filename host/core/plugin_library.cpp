#include "plugin_library.h"

#include <algorithm>
#include <filesystem>
#include <mutex>
#include <system_error>

#include "dynamic_library.h"

namespace vorlik::host {

namespace {

std::mutex& BindingLock() {
  static std::mutex lock;
  return lock;
}

template <typename Function>
bool Bind(void* module, const char* name, Function& function) {
  function = reinterpret_cast<Function>(platform::FindSymbol(module, name));
  return function != nullptr;
}

}  // namespace

std::vector<std::string> ListPlugInLibraries(const std::string& folder) {
  namespace fs = std::filesystem;
  std::vector<fs::path> files;
  std::error_code error;
  for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    if (it->path().extension() != ".so" || it->is_directory(error)) continue;
    files.push_back(fs::absolute(it->path(), error));
  }
  std::sort(files.begin(), files.end(),
            [](const fs::path& a, const fs::path& b) { return a.filename() < b.filename(); });
  std::vector<std::string> paths;
  for (const auto& file : files) paths.push_back(file.string());
  return paths;
}

std::optional<BoundPlugIn> BindPlugInLibrary(const std::string& path) {
  std::lock_guard hold(BindingLock());
  BoundPlugIn bound;
  bound.module = platform::OpenLibrary(path);
  if (!bound.module) return std::nullopt;
  PlugInExports& e = bound.exports;
  void* m = bound.module;
  const bool complete =
      Bind(m, "Initinal", e.initinal) && Bind(m, "SetCommInterface", e.setCommInterface) &&
      Bind(m, "GetPIName", e.getPIName) && Bind(m, "GetPIID", e.getPIID) &&
      Bind(m, "GetPIHWnd", e.getPIHWnd) && Bind(m, "SetSettingFilePath", e.setSettingFilePath) &&
      Bind(m, "ReleasePI", e.releasePI) && Bind(m, "GetPIICON", e.getPIICON) &&
      Bind(m, "SetScalerFilePath", e.setScalerFilePath) && Bind(m, "SetCmd", e.setCmd);
  if (!complete) {
    platform::CloseLibrary(m);
    return std::nullopt;
  }
  Bind(m, "GetPlugInType", e.getPlugInType);
  return bound;
}

}  // namespace vorlik::host
