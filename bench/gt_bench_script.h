// Generated GT scripts for the benchmarks: register entries, comments and every kind of
// pseudo-statement, about one statement per 55 bytes of text.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace vorlik::bench {

// A script of at least `size` bytes, the same for the same size; lines end with "\r\n".
std::string GenerateGtScript(size_t size);

// The script cut at line ends into pieces of about `size` bytes.
std::vector<std::string> SplitIntoPieces(const std::string& script, size_t size);

}  // namespace vorlik::bench
