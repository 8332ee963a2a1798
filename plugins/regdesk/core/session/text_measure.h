// Lengths in characters of UTF-8 text, for the rules that count characters (page flags, tooltip
// and path limits, search positions). A byte that does not start a well-formed sequence counts as
// one character.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace vorlik::regdesk {

// Bytes of the character starting at `at` (at < text.size()).
size_t CharacterLength(std::string_view text, size_t at);
size_t CharacterCount(std::string_view text);
// The first `count` characters of `text`.
std::string FirstCharacters(std::string_view text, size_t count);

}  // namespace vorlik::regdesk
