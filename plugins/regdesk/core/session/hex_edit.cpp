/*
 * Reads a value cell's text into one of three outcomes: empty, a value, or an error. It checks the
 * running value against the caller's maximum after every digit.
 */
#include "plugins/regdesk/core/session/hex_edit.h"

#include <cctype>

namespace vorlik::regdesk {

HexEdit ParseHexEdit(std::string_view text, uint32_t maximum) {
  auto blank = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  if (text.empty()) return {};
  // More than two characters are required, so "0x" on its own is read as the digits '0' and 'x'
  // and ends as an error.
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X'))
    text.remove_prefix(2);
  uint64_t value = 0;
  for (char c : text) {
    // A sign or an inner blank is not a hex digit, so "-1" and "1 2" are both errors.
    if (std::isxdigit(static_cast<unsigned char>(c)) == 0) return {HexEdit::Kind::kError, 0};
    value = value * 16 + static_cast<uint64_t>(std::isdigit(static_cast<unsigned char>(c))
                                                   ? c - '0'
                                                   : std::toupper(c) - 'A' + 10);
    // Checking after each digit keeps the value far from uint64 overflow. With maximum 0xFF, for
    // example, "100" fails at its third digit.
    if (value > maximum) return {HexEdit::Kind::kError, 0};
  }
  return {HexEdit::Kind::kValue, static_cast<uint32_t>(value)};
}

}  // namespace vorlik::regdesk
