/*
 * Parses the two kinds of list argument: comma-separated page numbers and ranges, and hexadecimal
 * bytes given as pairs, single digits or 0x-prefixed words, spread over one or more command-line
 * words.
 */
#include "cli/list_arguments.h"

#include <algorithm>
#include <cctype>

#include "cli/number_argument.h"

namespace vorlik::cli {

std::optional<std::vector<PageRange>> ParsePageList(std::string_view list) {
  std::vector<PageRange> ranges;
  // The `<=` makes the text after the last comma an item too, so an empty list or a trailing comma
  // yields an empty item, which fails to parse.
  for (size_t start = 0; start <= list.size();) {
    const size_t end = std::min(list.find(',', start), list.size());
    const std::string_view item = list.substr(start, end - start);
    const size_t dash = item.find('-');
    const auto first = ParseNumber(item.substr(0, dash));
    // Without a dash a single page becomes a range of one: "0x10" gives {0x10, 0x10}.
    const auto last = dash == std::string_view::npos ? first : ParseNumber(item.substr(dash + 1));
    if (!first || !last || *first < 0 || *first > *last || *last > kLastPageId) return std::nullopt;
    ranges.push_back({*first, *last});
    start = end + 1;
  }
  return ranges;
}

namespace {

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
}

}  // namespace

std::optional<std::vector<uint8_t>> ParseHexBytes(const std::vector<std::string>& words) {
  std::vector<uint8_t> bytes;
  // Each word is taken by value so its commas can become separators without changing the caller's
  // words.
  for (std::string text : words) {
    for (char& c : text)
      if (c == ',') c = ' ';
    size_t pos = 0;
    while (pos < text.size()) {
      if (std::isspace(static_cast<unsigned char>(text[pos]))) {
        ++pos;
        continue;
      }
      size_t end = text.find_first_of(" \t\r\n", pos);
      std::string_view token = std::string_view(text).substr(pos, end - pos);
      pos = end == std::string::npos ? text.size() : end;
      if (token.size() > 2 && token[0] == '0' && (token[1] == 'x' || token[1] == 'X'))
        token.remove_prefix(2);
      // Odd lengths above 2 are refused. A single digit is one byte: "5" gives 0x05, and so does
      // "0x5" once its prefix is removed.
      if (token.size() > 2 && token.size() % 2 != 0) return std::nullopt;
      for (size_t i = 0; i < token.size(); i += 2) {
        int high = token.size() == 1 ? 0 : HexDigit(token[i]);
        int low = HexDigit(token[token.size() == 1 ? 0 : i + 1]);
        if (high < 0 || low < 0) return std::nullopt;
        bytes.push_back(static_cast<uint8_t>(high << 4 | low));
      }
    }
  }
  return bytes;
}

}  // namespace vorlik::cli
