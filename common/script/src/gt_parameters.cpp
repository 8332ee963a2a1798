/*
 * Parses the numeric parameters of pseudo-statements and builds the text of special entries.
 * ParseDigits reads digits of one base in 64 bits from a start position, giving no value when no
 * digit is read or the value passes 32 bits. The decimal and hex parsers only skip blanks and
 * choose the start and base. SpecialEntryText appends each byte as "0x%X,", so Word16 and Word32
 * split wider values into bytes, most significant first.
 */
#include "common/script/src/gt_parameters.h"

#include <cstdio>

namespace vorlik::script {

namespace {

int DigitValue(char c, int base) {
  int digit = -1;
  if (c >= '0' && c <= '9')
    digit = c - '0';
  else if (c >= 'A' && c <= 'F')
    digit = c - 'A' + 10;
  else if (c >= 'a' && c <= 'f')
    digit = c - 'a' + 10;
  // A digit valid in hex but not in the base, such as 'A' in base 10, gives -1 and so ends the
  // number.
  return digit < base ? digit : -1;
}

std::optional<uint32_t> ParseDigits(std::string_view text, size_t pos, int base) {
  uint64_t value = 0;
  size_t first = pos;
  for (; pos < text.size(); ++pos) {
    int digit = DigitValue(text[pos], base);
    if (digit < 0) break;
    value = value * static_cast<uint64_t>(base) + static_cast<uint64_t>(digit);
    // Checking after every digit keeps the 64-bit value from wrapping: before the check it is at
    // most UINT32_MAX * 16 + 15.
    if (value > UINT32_MAX) return std::nullopt;
  }
  if (pos == first) return std::nullopt;
  return static_cast<uint32_t>(value);
}

size_t SkipBlanks(std::string_view text) {
  size_t pos = 0;
  while (pos < text.size() && (text[pos] == ' ' || text[pos] == '\t')) ++pos;
  return pos;
}

}  // namespace

std::optional<uint32_t> ParseDecimalParameter(std::string_view text) {
  return ParseDigits(text, SkipBlanks(text), 10);
}

std::optional<uint32_t> ParseHexParameter(std::string_view text) {
  size_t pos = SkipBlanks(text);
  // A bare "0X" with no hex digit after it gives no value rather than 0.
  if (pos + 1 < text.size() && text[pos] == '0' && (text[pos + 1] == 'X' || text[pos + 1] == 'x'))
    return ParseDigits(text, pos + 2, 16);
  return ParseDigits(text, pos, 10);
}

uint8_t BitRangeMask(uint32_t range) {
  uint32_t high = (range >> 4) & 0xF, low = range & 0xF;
  uint8_t mask = 0;
  // Range 0x42 sets bits 2 to 4, giving mask 0x1C; a low bit above the high bit gives 0, and bits
  // past 7 are dropped.
  for (uint32_t bit = low; bit <= high && bit < 8; ++bit) mask |= static_cast<uint8_t>(1u << bit);
  return mask;
}

SpecialEntryText::SpecialEntryText(SpecialEntry kind)
    : text_("0," + std::to_string(static_cast<int>(kind)) + ",") {}

SpecialEntryText& SpecialEntryText::Byte(uint32_t value) {
  char number[16];
  // Sixteen chars are enough: "0x", at most eight hex digits, the comma and the terminator take
  // twelve.
  std::snprintf(number, sizeof number, "0x%X,", value);
  text_ += number;
  return *this;
}

SpecialEntryText& SpecialEntryText::Word16(uint32_t value) {
  return Byte((value >> 8) & 0xFF).Byte(value & 0xFF);
}

SpecialEntryText& SpecialEntryText::Word32(uint32_t value) {
  return Byte(value >> 24).Byte((value >> 16) & 0xFF).Byte((value >> 8) & 0xFF).Byte(value & 0xFF);
}

std::string SpecialEntryText::TextEndingWith(int flag) const {
  return text_ + std::to_string(flag) + ",";
}

}  // namespace vorlik::script
