// Numbers and values as the tool writes them for people and files.
#pragma once

#include <cstdint>
#include <string>

namespace vorlik::platform {

// `value` in at least `digits` upper-case hexadecimal digits, without a prefix:
// HexDigits(0x2A, 4) is "002A", HexDigits(0x12345, 2) is "12345", HexDigits(0) is "0".
// Inline, so that every library can use it without linking the platform library.
inline std::string HexDigits(uint64_t value, int digits = 1) {
  constexpr char kDigits[] = "0123456789ABCDEF";
  char text[16];
  int length = 0;
  do {
    text[15 - length++] = kDigits[value & 0xF];
    value >>= 4;
  } while (value != 0);
  std::string padded(digits > length ? static_cast<size_t>(digits - length) : 0, '0');
  return padded.append(text + 16 - length, static_cast<size_t>(length));
}

// printf's text of `format` and the values, whole however long: for keys and lines whose form
// a file or a window prescribes ("0x%04X_%02X"). The compiler checks the values against the format.
std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace vorlik::platform
