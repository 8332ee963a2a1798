// The folder the running program sits in: every file the program ships with or keeps beside it is
// found from here, never from the working folder.
#pragma once

#include <string>

namespace vorlik::platform {

// Folder of /proc/self/exe ending in '/', read once. Empty when /proc is not available.
std::string ProgramFolder();

// An absolute path is returned as it is; a relative one is joined to ProgramFolder(). An empty
// path stays empty.
std::string ResolveInProgramFolder(const std::string& path);

}  // namespace vorlik::platform
