// Whole-file reads and writes. Files the user keeps are replaced atomically: the new contents go
// to a temporary file beside the old one, which is renamed over it only when fully written, so a
// crash or a full disk never leaves half a file.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vorlik::platform {

// Whether the new contents must be on the disk before the rename. Files the user keeps are
// flushed; working state that is rewritten many times a second (the simulated monitor's
// registers) needs only the atomic rename.
enum class Durability { kFlushed, kRenameOnly };

// Replaces (or creates) `path` with `bytes`. An existing file keeps its permission bits; a new
// one gets the usual 0666 less the umask. On failure the temporary file is removed, the old file
// is untouched and `error` (when given) says what failed.
bool ReplaceFileContents(const std::string& path, std::string_view bytes,
                         std::string* error = nullptr,
                         Durability durability = Durability::kFlushed);

// All bytes of a file; no value when it cannot be opened or read (a folder, for instance).
std::optional<std::string> ReadWholeFile(const std::string& path);

}  // namespace vorlik::platform
