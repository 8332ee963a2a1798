/*
 * Runs a command through popen and reads its standard output byte by byte, cutting it at each
 * newline into strings that leave the newline out; a failed popen gives an empty list.
 */
#include "platform/core/tests/command_lines.h"

#include <cstdio>

namespace vorlik::platform::testing {

std::vector<std::string> CommandLines(const std::string& command) {
  std::vector<std::string> lines;
  FILE* out = popen(command.c_str(), "r");
  if (!out) return lines;
  std::string line;
  for (int c = std::fgetc(out); c != EOF; c = std::fgetc(out)) {
    if (c != '\n') {
      line += static_cast<char>(c);
      continue;
    }
    lines.push_back(line);
    line.clear();
  }
  pclose(out);
  return lines;
}

}  // namespace vorlik::platform::testing
