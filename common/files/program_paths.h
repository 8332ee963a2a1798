// Where the program lives and how a file's folder is named. Paths are UTF-8 with '/' separators.
#pragma once

#include <string>
#include <string_view>

namespace vorlik::files {

// The folder of the running executable, ending in '/'; empty when it cannot be found.
std::string GetProgramFolder();

// The text of `path` up to and including its last '/'; "/" when it has none (callers join a
// name to the result, so it always ends in a separator).
std::string GetFolderOfPath(std::string_view path);

}  // namespace vorlik::files
