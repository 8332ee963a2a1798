// Decoding one UTF-8 sequence; shared by the wide and code-set conversions. Internal to
// platform/core.
#pragma once

#include <cstddef>
#include <string_view>

namespace vorlik::platform {

// Length of the well-formed sequence starting at text[pos] (1 to 4), storing its code point in
// `codePoint`, or 0 when the bytes there are not well-formed UTF-8 (overlong forms, surrogates,
// values above U+10FFFF, truncated sequences and stray continuation bytes included).
size_t DecodeUtf8(std::string_view text, size_t pos, char32_t& codePoint);

}  // namespace vorlik::platform
