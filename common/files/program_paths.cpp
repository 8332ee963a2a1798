/*
 * Forwards the executable's folder from the platform layer and cuts a path after its last '/',
 * giving "/" without one.
 */
#include "common/files/program_paths.h"

#include "platform/core/program_folder.h"

namespace vorlik::files {

std::string GetProgramFolder() { return platform::ProgramFolder(); }

std::string GetFolderOfPath(std::string_view path) {
  size_t slash = path.rfind('/');
  if (slash == std::string_view::npos) return "/";
  return std::string(path.substr(0, slash + 1));
}

}  // namespace vorlik::files
