/*
 * Converts between UTF-32 wide strings and UTF-8, encoding each code point by hand and decoding
 * through DecodeUtf8.
 */
#include "platform/core/code_page.h"

#include "platform/core/utf8_sequence.h"

namespace vorlik::platform {

std::string WideToUtf8(std::wstring_view text) {
  std::string out;
  out.reserve(text.size());
  for (wchar_t wc : text) {
    char32_t c = static_cast<char32_t>(wc);
    // Surrogates and values past U+10FFFF have no UTF-8 form, so they become U+FFFD before
    // encoding.
    if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = 0xFFFD;
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      // Two bytes carry 11 bits: U+00E9 becomes 0xC3 0xA9.
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      out += static_cast<char>(0xE0 | (c >> 12));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (c >> 18));
      out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

std::wstring Utf8ToWide(std::string_view text) {
  std::wstring out;
  out.reserve(text.size());
  size_t i = 0;
  while (i < text.size()) {
    char32_t c = 0;
    size_t length = DecodeUtf8(text, i, c);
    // A zero length marks an undecodable byte: it becomes U+FFFD and decoding resumes one byte
    // later, so the loop always advances.
    out += length ? static_cast<wchar_t>(c) : L'\uFFFD';
    i += length ? length : 1;
  }
  return out;
}

}  // namespace vorlik::platform
