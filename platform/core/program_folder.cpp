/*
 * Finds the running executable's folder once from the /proc/self/exe link, keeps it in a
 * function-local static, and puts it in front of relative paths.
 */
#include "platform/core/program_folder.h"

#include <unistd.h>

namespace vorlik::platform {
namespace {

std::string ReadProgramFolder() {
  std::string target(4096, '\0');
  ssize_t length = readlink("/proc/self/exe", target.data(), target.size());
  // A link that fills the whole buffer may have been cut short, so it counts as unreadable.
  if (length <= 0 || static_cast<size_t>(length) >= target.size()) return {};
  target.resize(static_cast<size_t>(length));
  return target.substr(0, target.rfind('/') + 1);
}

}  // namespace

std::string ProgramFolder() {
  static const std::string folder = ReadProgramFolder();
  return folder;
}

std::string ResolveInProgramFolder(const std::string& path) {
  if (path.empty() || path.front() == '/') return path;
  return ProgramFolder() + path;
}

}  // namespace vorlik::platform
