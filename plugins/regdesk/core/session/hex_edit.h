// The text a user types into a value cell, as the register windows read it: trimmed, an optional
// "0x", then hexadecimal digits. Shared by the 8/16-bit page (bytes), the 32-bit page (words) and
// the MDIO window (16-bit values), each with its own largest value.
#pragma once

#include <cstdint>
#include <string_view>

namespace vorlik::regdesk {

struct HexEdit {
  enum class Kind { kEmpty, kValue, kError } kind = Kind::kEmpty;
  uint32_t value = 0;
};

// Empty (blank text), a value up to `maximum`, or an error: a character that is no hexadecimal
// digit, or a value above `maximum` (refused rather than cut to its low bits).
HexEdit ParseHexEdit(std::string_view text, uint32_t maximum);

}  // namespace vorlik::regdesk
