// The files commands read, checked one way for every command, so a missing file, a folder or an
// unreadable file is named with its reason before a command's own reader sees it.
#pragma once

#include <string>

namespace vorlik::cli {

// True for a regular file that can be opened for reading; otherwise prints
// "vorlik-cli: cannot read PATH: REASON" on stderr and returns false.
bool CheckInputFile(const std::string& path);

}  // namespace vorlik::cli
