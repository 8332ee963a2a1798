// Runs a shell command for a test and gives what it printed on stdout, a line each (without the
// line ends); nothing when it could not be started.
#pragma once

#include <string>
#include <vector>

namespace vorlik::platform::testing {

std::vector<std::string> CommandLines(const std::string& command);

}  // namespace vorlik::platform::testing
