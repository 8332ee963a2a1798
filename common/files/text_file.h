// Text files: UTF-8 in memory, the locale's code set on disk (UTF-8 on a usual desktop).
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/core/atomic_file.h"
#include "platform/core/user_prompt.h"

namespace vorlik::files {

// The whole file converted to UTF-8 (bytes invalid in the code set become U+FFFD); no value when
// it cannot be opened or read or is too large (platform::ReadWholeFile), `error` saying which.
std::optional<std::string> ReadTextFile(const std::string& path,
                                        platform::ReadError* error = nullptr);

// Converts `text` to the locale's code set, a character without an equivalent becoming a zero
// byte, and writes it with WriteFileReplacing (file_replace.h): atomically, and with the
// "please close" message when the file cannot be replaced. False when nothing was written.
bool WriteTextFile(platform::UserPrompt& prompt, const std::string& path, std::string_view text);

}  // namespace vorlik::files
