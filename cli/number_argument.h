// Numbers on the command line: hexadecimal with "0x", or decimal.
#pragma once

#include <CLI/CLI.hpp>

#include <cstdint>
#include <optional>
#include <string_view>

namespace vorlik::cli {

std::optional<int64_t> ParseNumber(std::string_view text);

// Accepts a number between min and max (both included); names the range when it refuses.
CLI::Validator NumberIn(int64_t min, int64_t max);

}  // namespace vorlik::cli
