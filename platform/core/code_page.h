// Text conversions between UTF-8 (every string below the windows), wide buffers of the binary
// contracts and the locale's code set used for text files on disk.
#pragma once

#include <string>
#include <string_view>

namespace vorlik::platform {

// wchar_t is UTF-32 here; invalid input becomes U+FFFD.
std::string WideToUtf8(std::wstring_view text);
std::wstring Utf8ToWide(std::string_view text);

// The locale's code set (nl_langinfo(CODESET) after setlocale(LC_CTYPE, "")) through iconv.
// A character without an equivalent becomes `replacement` (a zero byte, as text files expect).
std::string Utf8ToLocale(std::string_view text, char replacement = '\0');
// Bytes that are invalid in the code set become U+FFFD.
std::string LocaleToUtf8(std::string_view bytes);

}  // namespace vorlik::platform
