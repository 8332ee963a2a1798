// Every file the program reads, and every path it writes a file to, is checked one way: only a
// regular file is ever opened. A pipe or a device would keep a reader waiting for ever (or feed
// it without end), and writing "a file" into one does something else entirely; they are refused
// before anything runs, by the reason the user is told.
#pragma once

#include <optional>
#include <string>

namespace vorlik::platform {

inline constexpr char kIsAFolder[] = "it is a folder";
inline constexpr char kNotARegularFile[] = "it is not a regular file";

// Opens `path` (links followed) read-only, never blocking on it and never opening what is not a
// regular file. -1 when it cannot be: `problem` (when given) is then kIsAFolder,
// kNotARegularFile or the system's reason, and `special` (when given) tells a pipe, a device or
// a socket from a missing or unreadable file.
int OpenRegularFile(const std::string& path, std::string* problem = nullptr,
                    bool* special = nullptr);

// Why `path` cannot be read as a file; nothing when it can.
std::optional<std::string> InputFileProblem(const std::string& path);

// Why no file can be written at `path`: something that is not a regular file has that name, or
// the folder it would go into does not exist. Nothing for a regular file or a free name.
std::optional<std::string> OutputFileProblem(const std::string& path);

}  // namespace vorlik::platform
