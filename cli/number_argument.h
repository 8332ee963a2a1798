// Numbers on the command line: hexadecimal with "0x", or decimal.
#pragma once

#include <CLI/CLI.hpp>

#include <cstdint>
#include <optional>
#include <string_view>

namespace vorlik::cli {

std::optional<int64_t> ParseNumber(std::string_view text);

// How a range is written in messages: hexadecimal for addresses and values, decimal for counts
// and ratios, as their users write them.
enum class NumberBase { Hex, Decimal };

// Accepts a number between min and max (both included); names the range when it refuses.
CLI::Validator NumberIn(int64_t min, int64_t max, NumberBase base = NumberBase::Hex);

}  // namespace vorlik::cli
