/*
 * Checks an input path through platform::InputFileProblem and names any problem on stderr before
 * returning false.
 */
#include "cli/input_file.h"

#include <iostream>

#include "platform/core/regular_file.h"

namespace vorlik::cli {

bool CheckInputFile(const std::string& path) {
  const auto problem = platform::InputFileProblem(path);
  if (problem) std::cerr << "vorlik-cli: cannot read " << path << ": " << *problem << '\n';
  return !problem;
}

}  // namespace vorlik::cli
