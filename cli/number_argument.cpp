/*
 * Parses command-line numbers, decimal or 0x-prefixed hexadecimal with an optional leading minus,
 * and builds CLI11 validators that accept only such numbers within a closed range. Each validator
 * calls ParseNumber and quotes a range text formatted once, when the validator is made.
 */
#include "cli/number_argument.h"

#include <charconv>
#include <cstdio>

namespace vorlik::cli {

std::optional<int64_t> ParseNumber(std::string_view text) {
  bool negative = !text.empty() && text.front() == '-';
  if (negative) text.remove_prefix(1);
  int base = 10;
  // Requiring more than two characters leaves a bare "0x" to base 10, where from_chars stops after
  // the 0 and the end check refuses it.
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    base = 16;
    text.remove_prefix(2);
  }
  if (text.empty()) return std::nullopt;
  uint64_t value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, base);
  // Magnitudes above INT64_MAX are refused, so INT64_MIN itself cannot be written.
  if (error != std::errc() || end != text.data() + text.size() || value > INT64_MAX)
    return std::nullopt;
  return negative ? -static_cast<int64_t>(value) : static_cast<int64_t>(value);
}

CLI::Validator NumberIn(int64_t min, int64_t max, NumberBase base) {
  char range[64];
  std::snprintf(range, sizeof range, base == NumberBase::Hex ? "0x%llX..0x%llX" : "%lld..%lld",
                static_cast<long long>(min), static_cast<long long>(max));
  std::string description = range;
  return CLI::Validator(
      [min, max, description](std::string& text) -> std::string {
        auto value = ParseNumber(text);
        if (!value) return "'" + text + "' is not a number (decimal, or hexadecimal with 0x)";
        if (*value < min || *value > max)
          return "'" + text + "' is out of range " + description;
        return {};
      },
      "NUMBER in " + description);
}

}  // namespace vorlik::cli
