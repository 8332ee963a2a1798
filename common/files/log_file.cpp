#include "common/files/log_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "platform/core/code_page.h"

namespace vorlik::files {

std::string FormatLogStamp(std::time_t when) {
  std::tm local {};
  if (!localtime_r(&when, &local)) return {};
  char stamp[64];
  size_t length = std::strftime(stamp, sizeof stamp, "[%Y-%m-%d, %H:%M:%S] ", &local);
  return std::string(stamp, length);
}

void AppendLogLine(const std::string& path, std::string_view text) {
  // A character without an equivalent becomes '?' here, not a zero byte: a zero byte would end
  // the line for most log readers.
  std::string line = FormatLogStamp(std::time(nullptr)) + platform::Utf8ToLocale(text, '?') + "\r\n";
  int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0666);
  if (fd < 0) return;
  std::string_view rest = line;
  while (!rest.empty()) {
    ssize_t written = write(fd, rest.data(), rest.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) break;
    rest.remove_prefix(static_cast<size_t>(written));
  }
  close(fd);
}

}  // namespace vorlik::files
