// Byte sequences in test tables, written as "1A 00 12".
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vorlik::script::testing {

// Skips spaces, then reads two hex digits per byte: "1A 00 12" gives {0x1A, 0x00, 0x12}.
inline std::vector<uint8_t> HexBytes(std::string_view text) {
  std::vector<uint8_t> bytes;
  for (size_t pos = 0; pos < text.size();) {
    while (pos < text.size() && text[pos] == ' ') ++pos;
    if (pos >= text.size()) break;
    bytes.push_back(
        static_cast<uint8_t>(std::stoul(std::string(text.substr(pos, 2)), nullptr, 16)));
    pos += 2;
  }
  return bytes;
}

// High nibble first, in uppercase, with single spaces between bytes; a length of zero gives "",
// which is the expected output of a script that reads nothing.
inline std::string HexText(const uint8_t* data, size_t length) {
  static const char kDigits[] = "0123456789ABCDEF";
  std::string text;
  for (size_t i = 0; i < length; ++i) {
    if (i) text += ' ';
    text += kDigits[data[i] >> 4];
    text += kDigits[data[i] & 0xF];
  }
  return text;
}

inline std::string HexText(const std::vector<uint8_t>& bytes) {
  return HexText(bytes.data(), bytes.size());
}

}  // namespace vorlik::script::testing
