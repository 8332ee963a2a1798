/*
 * Creates temporary files in a target's folder and sweeps them away. Each name is the prefix,
 * sixteen hex digits drawn from RandomWord, and the suffix. Creation opens such a name exclusively
 * and retries when the name is taken. The sweep deletes only names that IsTemporaryFileName
 * accepts and that also pass the owner, type and IsStale checks.
 */
#include "platform/core/temporary_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <ctime>

namespace vorlik::platform {
namespace {

constexpr size_t kRandomDigits = 16;

std::string FolderOf(const std::string& target) {
  const size_t slash = target.rfind('/');
  // A target with no slash gives an empty folder, so names stay relative to the working folder;
  // "a/b" gives "a/".
  return slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
}

// 64 bits from the kernel; should it have none to give, the time and a counter still make the
// name unlikely to clash, and a clash only costs a retry.
uint64_t RandomWord() {
  uint64_t word = 0;
  if (getrandom(&word, sizeof word, GRND_NONBLOCK) == static_cast<ssize_t>(sizeof word))
    return word;
  static std::atomic<uint64_t> counter{0};
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  return (static_cast<uint64_t>(now.tv_nsec) << 20) ^ static_cast<uint64_t>(now.tv_sec) ^
         (static_cast<uint64_t>(getpid()) << 40) ^ counter.fetch_add(0x9E3779B97F4A7C15ull);
}

std::string RandomName() {
  constexpr char kDigits[] = "0123456789abcdef";
  uint64_t word = RandomWord();
  std::string name(kTemporaryPrefix);
  // Each digit takes four bits, low bits first: a word of 0x1f gives "f1" followed by fourteen
  // zeros.
  for (size_t i = 0; i < kRandomDigits; ++i, word >>= 4) name += kDigits[word & 0xF];
  return name += kTemporarySuffix;
}

bool IsStale(const struct stat& status) {
  // A modification time in the future gives a negative age, so such a file is never stale.
  const auto age = std::chrono::system_clock::now() -
                   std::chrono::system_clock::from_time_t(status.st_mtim.tv_sec);
  return age >= kStaleTemporaryAge;
}

}  // namespace

bool IsTemporaryFileName(std::string_view name) {
  if (name.size() != kTemporaryPrefix.size() + kRandomDigits + kTemporarySuffix.size() ||
      !name.starts_with(kTemporaryPrefix) || !name.ends_with(kTemporarySuffix))
    return false;
  const std::string_view digits = name.substr(kTemporaryPrefix.size(), kRandomDigits);
  return digits.find_first_not_of("0123456789abcdef") == std::string_view::npos;
}

int CreateTemporaryBeside(const std::string& target, std::string& path, unsigned mode) {
  const std::string folder = FolderOf(target);
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string candidate = folder + RandomName();
    const int fd = open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                        static_cast<mode_t>(mode));
    if (fd >= 0) {
      path = std::move(candidate);
      return fd;
    }
    // Only a name clash is retried; any other failure returns at once with open's errno.
    if (errno != EEXIST) return -1;
  }
  return -1;
}

void RemoveStaleTemporaryFilesBeside(const std::string& target) {
  const std::string folder = FolderOf(target);
  // errno is saved because the directory calls below may change it, and this function keeps it.
  const int saved = errno;
  DIR* entries = opendir(folder.empty() ? "." : folder.c_str());
  if (!entries) {
    errno = saved;
    return;
  }
  const int folderFd = dirfd(entries);
  while (const dirent* entry = readdir(entries)) {
    if (!IsTemporaryFileName(entry->d_name)) continue;
    struct stat status {};
    // Not following links keeps a symbolic link with this name out of the sweep; unlink failures
    // are ignored.
    if (fstatat(folderFd, entry->d_name, &status, AT_SYMLINK_NOFOLLOW) == 0 &&
        S_ISREG(status.st_mode) && status.st_uid == geteuid() && IsStale(status))
      unlinkat(folderFd, entry->d_name, 0);
  }
  closedir(entries);
  errno = saved;
}

}  // namespace vorlik::platform
