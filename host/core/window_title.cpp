/*
 * Version numbers are written by std::to_string, so 1 and 10 give "Teldar V1.10".
 */
#include "host/core/window_title.h"

namespace vorlik::host {

std::string MainWindowTitle(int major, int minor) {
  return std::string(kProgramName) + " V" + std::to_string(major) + "." + std::to_string(minor);
}

}  // namespace vorlik::host
