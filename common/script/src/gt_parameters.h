// The parameters of pseudo-statements and the special entries they are rewritten into.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "common/script/opcode_table.h"

namespace vorlik::script {

// A parameter number: leading blanks and tabs are skipped and the number ends at the first
// character that is not a digit of its base, so "100)" reads 100. No digit at all, or a number
// beyond 32 bits: no value.
std::optional<uint32_t> ParseDecimalParameter(std::string_view text);
// Hexadecimal after "0X" (or "0x"), decimal otherwise.
std::optional<uint32_t> ParseHexParameter(std::string_view text);

// The mask of an 8-bit polling bit range written as one byte 0xHL: bits L to H set.
uint8_t BitRangeMask(uint32_t range);

// The text of a special entry: "0,<kind>," followed by byte values in "0x%X," form.
class SpecialEntryText {
 public:
  explicit SpecialEntryText(SpecialEntry kind);
  SpecialEntryText& Byte(uint32_t value);
  // Most significant byte first.
  SpecialEntryText& Word16(uint32_t value);
  SpecialEntryText& Word32(uint32_t value);
  const std::string& Text() const { return text_; }
  // The counted reads end with their increment flag in decimal. A comma follows it: the pattern
  // a read is checked against (`8'b...`, `32'b...`) usually comes next, and its stray quote
  // would drop the flag.
  std::string TextEndingWith(int flag) const;

 private:
  std::string text_;
};

}  // namespace vorlik::script
