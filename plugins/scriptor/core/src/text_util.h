// Small text helpers shared by the core's sources.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/text_trim.h"

namespace vorlik::scriptor {

// Without leading and trailing blanks, tabs and line ends.
using platform::Trim;
std::string ToLower(std::string_view text);
bool EqualsNoCase(std::string_view a, std::string_view b);
// Every piece between separators, empty ones included.
std::vector<std::string_view> Split(std::string_view text, char separator);
std::string Join(const std::vector<std::string>& pieces, std::string_view separator);
// Every occurrence of `from` replaced by `to`, left to right, without rescanning the output.
std::string ReplaceAll(std::string_view text, std::string_view from, std::string_view to);
std::string HexByte(uint8_t value);  // "0x%02X,"

}  // namespace vorlik::scriptor
