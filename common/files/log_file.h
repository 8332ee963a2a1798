// Appending time-stamped lines to a log file (loop-run logs and the like).
#pragma once

#include <ctime>
#include <string>
#include <string_view>

namespace vorlik::files {

// "[%Y-%m-%d, %H:%M:%S] " in local time, with its trailing blank.
std::string FormatLogStamp(std::time_t when);

// Appends the stamp of now, `text` in the locale's code set and "\r\n" to `path`, creating the
// file when missing. Each line is one write to a file opened for appending, so lines from
// several threads or programs never interleave. A file that cannot be written is ignored.
void AppendLogLine(const std::string& path, std::string_view text);

}  // namespace vorlik::files
