/*
 * Decodes one UTF-8 sequence from the high bits of its lead byte, takes six bits from each
 * continuation byte, and rejects overlong results, surrogates and values above U+10FFFF.
 */
#include "platform/core/utf8_sequence.h"

namespace vorlik::platform {

size_t DecodeUtf8(std::string_view text, size_t pos, char32_t& codePoint) {
  if (pos >= text.size()) return 0;
  unsigned char lead = static_cast<unsigned char>(text[pos]);
  if (lead < 0x80) {
    codePoint = lead;
    return 1;
  }
  size_t extra = (lead >> 5) == 0x6 ? 1 : (lead >> 4) == 0xE ? 2 : (lead >> 3) == 0x1E ? 3 : 0;
  if (extra == 0 || pos + extra >= text.size()) return 0;
  // 0x3F >> extra keeps the lead byte's payload bits: 5 for two-byte sequences, 4 for three and 3
  // for four.
  char32_t c = lead & (0x3F >> extra);
  for (size_t k = 1; k <= extra; ++k) {
    unsigned char next = static_cast<unsigned char>(text[pos + k]);
    if ((next & 0xC0) != 0x80) return 0;
    c = (c << 6) | (next & 0x3F);
  }
  static constexpr char32_t kMinimum[] = {0, 0x80, 0x800, 0x10000};
  if (c < kMinimum[extra] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return 0;
  codePoint = c;
  return extra + 1;
}

}  // namespace vorlik::platform
