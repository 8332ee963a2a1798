// The files commands read, checked one way for every command (regular_file.h), so a missing
// file, a folder, a pipe or a device is named with its reason before anything runs. Output
// paths: OutputPathProblem (commands.h).
#pragma once

#include <string>

namespace vorlik::cli {

// True for a regular file that can be opened for reading; otherwise prints
// "vorlik-cli: cannot read PATH: REASON" on stderr and returns false.
bool CheckInputFile(const std::string& path);

}  // namespace vorlik::cli
