/*
 * Reads small kernel attribute files, takes the number off a prefixed entry name and places an
 * absolute path under a chosen root; the three functions share no state.
 */
#include "libs/comm/bus/sysfs_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>

namespace vorlik::commlib {

namespace {

// The kernel gives an attribute at most a page: anything longer is no attribute.
constexpr size_t kAttributeBytes = 4096;

}  // namespace

std::optional<std::string> ReadAttribute(const std::filesystem::path& file) {
  // Never waits: a pipe or a device where an attribute should be is not read.
  const int fd = open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) return std::nullopt;
  struct stat status {};
  // One byte beyond the limit lets a file that is too long show itself: a read of 4097 bytes is
  // refused, while 4096 is kept.
  std::string bytes(kAttributeBytes + 1, '\0');
  ssize_t count = -1;
  if (fstat(fd, &status) == 0 && S_ISREG(status.st_mode)) {
    // Only a regular file is read; a read interrupted by a signal is retried, and any other
    // failure leaves count negative.
    while ((count = read(fd, bytes.data(), bytes.size())) < 0 && errno == EINTR) {
    }
  }
  close(fd);
  if (count <= 0 || static_cast<size_t>(count) > kAttributeBytes) return std::nullopt;
  bytes.resize(static_cast<size_t>(count));
  std::string line = bytes.substr(0, bytes.find('\n'));
  while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
  return line;
}

std::optional<unsigned> NumberAfterPrefix(std::string_view name, std::string_view prefix) {
  // A bare prefix is refused here. from_chars refuses a sign, an out-of-range value or trailing
  // text, so "i2c-3a" gives nothing and "i2c-07" gives 7.
  if (!name.starts_with(prefix) || name.size() == prefix.size()) return std::nullopt;
  const std::string_view digits = name.substr(prefix.size());
  unsigned value = 0;
  const auto [end, status] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  if (status != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
  return value;
}

std::filesystem::path UnderRoot(const std::filesystem::path& root,
                                const std::filesystem::path& absolute) {
  // relative_path drops the leading slash, so root "/tmp/t" and "/dev/i2c-3" give
  // "/tmp/t/dev/i2c-3"; appending the absolute path itself would discard root.
  return root / absolute.relative_path();
}

}  // namespace vorlik::commlib
