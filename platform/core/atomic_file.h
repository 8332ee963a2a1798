// Whole-file reads and writes. Files the user keeps are replaced atomically: the new contents go
// to a temporary file beside the old one, which is renamed over it only when fully written, so a
// crash or a full disk never leaves half a file.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vorlik::platform {

// Whether the new contents must be on the disk before the rename. Files the user keeps are
// flushed; working state that is rewritten many times a second (the simulated monitor's
// registers) needs only the atomic rename.
enum class Durability { kFlushed, kRenameOnly };

// Replaces (or creates) `path` with `bytes`. An existing file keeps its permission bits; a new
// one gets `newFileMode` (usually 0666, 0600 for private data) less the umask. On failure the
// temporary file is removed, the old file is untouched, `error` (when given) says what failed and
// errno holds the system's reason.
//
// The temporary file is one of the program's own (temporary_file.h) in the target's folder. A
// process killed during a save leaves it behind; every save first removes such leftovers.
bool ReplaceFileContents(const std::string& path, std::string_view bytes,
                         std::string* error = nullptr,
                         Durability durability = Durability::kFlushed,
                         unsigned newFileMode = 0666);

// Creates `path` with `bytes` and `mode` less the umask, whole or not at all: false with errno
// EEXIST when something (a file, a link, a folder) already has that name, which stays untouched.
bool CreateFileWithContents(const std::string& path, std::string_view bytes, unsigned mode,
                            std::string* error = nullptr);

// The largest file taken whole. Scripts (whose command table is at most 64 KiB), dumps,
// descriptions and databases are far smaller; a larger file is refused before it is read, so a
// wrong or damaged file cannot take the memory of the machine.
inline constexpr uint64_t kMaxWholeFileBytes = 64ull << 20;

// Why ReadWholeFile gave nothing: `text` names the file and the reason, `reason` is the reason.
struct ReadError {
  bool tooLarge = false;
  std::string text;
  std::string reason;
};

// All bytes of a file; no value when it cannot be opened or read, is not a regular file (a
// folder, a pipe, a device: regular_file.h) or is larger than `limit`. `error` (when given) then
// says which.
std::optional<std::string> ReadWholeFile(const std::string& path, ReadError* error = nullptr,
                                         uint64_t limit = kMaxWholeFileBytes);

}  // namespace vorlik::platform
