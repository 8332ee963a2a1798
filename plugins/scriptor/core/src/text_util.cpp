/*
 * Small string helpers for the core: byte-wise case folding and comparison, splitting and joining
 * on separators, replacement without overlapping matches, and hex formatting of single bytes.
 */
#include "plugins/scriptor/core/src/text_util.h"

#include <algorithm>
#include <cctype>
#include <cstdint>

#include "platform/core/text_format.h"

namespace vorlik::scriptor {

std::string ToLower(std::string_view text) {
  std::string lower(text);
  // The cast to unsigned char keeps bytes above 0x7F from reaching tolower as negative values.
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lower;
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
  // Strings of different lengths return early without either one being lowered.
  return a.size() == b.size() && ToLower(a) == ToLower(b);
}

// The pieces are views into text, which must outlive them. "a,,b" gives "a", "", "b", and an empty
// text gives one empty piece.
std::vector<std::string_view> Split(std::string_view text, char separator) {
  std::vector<std::string_view> pieces;
  size_t start = 0;
  for (size_t at = text.find(separator); at != std::string_view::npos;
       at = text.find(separator, start)) {
    pieces.push_back(text.substr(start, at - start));
    start = at + 1;
  }
  pieces.push_back(text.substr(start));
  return pieces;
}

std::string Join(const std::vector<std::string>& pieces, std::string_view separator) {
  std::string joined;
  for (size_t i = 0; i < pieces.size(); ++i) {
    if (i > 0) joined += separator;
    joined += pieces[i];
  }
  return joined;
}

std::string ReplaceAll(std::string_view text, std::string_view from, std::string_view to) {
  std::string result;
  size_t start = 0;
  // Matches do not overlap: in "aaa", "aa" is replaced once, giving "ba".
  for (size_t at = text.find(from); at != std::string_view::npos; at = text.find(from, start)) {
    result.append(text.substr(start, at - start)).append(to);
    start = at + from.size();
  }
  return result.append(text.substr(start));
}

std::string HexByte(uint8_t value) {
  return "0x" + platform::HexDigits(value, 2) + ",";
}

}  // namespace vorlik::scriptor
