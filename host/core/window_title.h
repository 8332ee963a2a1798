// The main window's title: the program name and its version.
#pragma once

#include <string>

namespace vorlik::host {

inline constexpr const char* kProgramName = "Teldar";

// "%s V%d.%d" of the program name, major and minor version: "Teldar V1.6".
std::string MainWindowTitle(int major, int minor);

}  // namespace vorlik::host
