// The program's own temporary files beside the files it saves. Their names are the program's
// alone (".vorlik-" and 16 random hexadecimal digits, then ".tmp"), so the sweep of what a killed
// save left behind can never take a file of the user's or of another program: it removes only
// names of that form, only regular files of the user who runs it, and only when they have not
// been touched for kStaleTemporaryAge, so that a save in progress elsewhere (another process, or
// another machine on a shared folder) is never taken from under it.
#pragma once

#include <chrono>
#include <string>
#include <string_view>

namespace vorlik::platform {

inline constexpr std::string_view kTemporaryPrefix = ".vorlik-";
inline constexpr std::string_view kTemporarySuffix = ".tmp";
// No save of this program runs this long; a file this old is a leftover.
inline constexpr std::chrono::minutes kStaleTemporaryAge{10};

// Whether `name` (a file name without folder) is one of this program's temporary names.
bool IsTemporaryFileName(std::string_view name);

// Creates a new, empty temporary file in the folder of `target` with O_EXCL|O_NOFOLLOW (a name
// that exists, a link included, is never opened) and the given mode less the umask. Returns the
// open descriptor and sets `path`; -1 with errno set when none can be made.
int CreateTemporaryBeside(const std::string& target, std::string& path, unsigned mode = 0666);

// Removes from the folder of `target` this program's temporary files that are stale (see above).
// Keeps errno.
void RemoveStaleTemporaryFilesBeside(const std::string& target);

}  // namespace vorlik::platform
