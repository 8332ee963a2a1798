// Text without the blanks around it: what every reader of a typed value or a line of a file needs.
#pragma once

#include <string_view>

namespace vorlik::platform {

// Spaces, tabs and line ends.
inline constexpr std::string_view kBlanksAndLineEnds = " \t\r\n";
// Every character isspace() takes in the C locale.
inline constexpr std::string_view kWhiteSpace = " \t\r\n\v\f";

// `text` without the leading and trailing characters found in `blanks`.
constexpr std::string_view Trim(std::string_view text,
                                std::string_view blanks = kBlanksAndLineEnds) {
  const size_t first = text.find_first_not_of(blanks);
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

}  // namespace vorlik::platform
