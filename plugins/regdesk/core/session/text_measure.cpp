/*
 * Steps through UTF-8 text with CharacterLength, which sizes a character from its lead byte and
 * falls back to one byte for a cut-off or malformed sequence, so counting and truncating always
 * move forward.
 */
#include "plugins/regdesk/core/session/text_measure.h"

namespace vorlik::regdesk {

size_t CharacterLength(std::string_view text, size_t at) {
  const auto lead = static_cast<unsigned char>(text[at]);
  // A lead byte of 0xE2 gives 3, while continuation bytes (0x80 .. 0xBF) and 0xF8 and above give
  // 1.
  const size_t length = lead < 0xC0 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : lead < 0xF8 ? 4 : 1;
  if (at + length > text.size()) return 1;
  for (size_t i = 1; i < length; ++i)
    if ((static_cast<unsigned char>(text[at + i]) & 0xC0) != 0x80) return 1;
  return length;
}

size_t CharacterCount(std::string_view text) {
  size_t count = 0;
  for (size_t at = 0; at < text.size(); at += CharacterLength(text, at)) ++count;
  return count;
}

std::string FirstCharacters(std::string_view text, size_t count) {
  size_t at = 0;
  for (size_t taken = 0; at < text.size() && taken < count; ++taken)
    at += CharacterLength(text, at);
  return std::string(text.substr(0, at));
}

}  // namespace vorlik::regdesk
