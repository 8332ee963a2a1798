/*
 * Builds upper-case hexadecimal text one nibble at a time and left-pads it with zeros.
 */
#include "platform/core/hex_text.h"

namespace vorlik::platform {

std::string HexDigits(uint64_t value, int digits) {
  constexpr char kDigits[] = "0123456789ABCDEF";
  std::string text;
  // Runs once even for zero, giving "0".
  do {
    text.insert(text.begin(), kDigits[value & 0xF]);
    value >>= 4;
  } while (value != 0);
  if (static_cast<int>(text.size()) < digits) text.insert(0, digits - text.size(), '0');
  return text;
}

}  // namespace vorlik::platform
