#include "atomic_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <charconv>
#include <cstring>

namespace vorlik::platform {
namespace {

// Closes the descriptor and removes the temporary file unless the rename happened, keeping the
// errno of the failure for the caller.
class TemporaryFile {
 public:
  ~TemporaryFile() {
    const int failure = errno;
    if (fd >= 0) close(fd);
    if (!path.empty()) unlink(path.c_str());
    errno = failure;
  }
  int fd = -1;
  std::string path;
};

bool Fail(std::string* error, const std::string& what, const std::string& path) {
  if (error) *error = what + " " + path + ": " + std::strerror(errno);
  return false;
}

// The folder part of `target` with its slash ("" for a bare name) and the name after it.
std::pair<std::string, std::string> SplitPath(const std::string& target) {
  const size_t slash = target.rfind('/');
  if (slash == std::string::npos) return {"", target};
  return {target.substr(0, slash + 1), target.substr(slash + 1)};
}

// The process ID in a temporary file's name ".NAME.PID.N.tmp"; none for any other name.
std::optional<pid_t> TemporaryFileOwner(std::string_view name) {
  constexpr std::string_view kSuffix = ".tmp";
  if (name.size() < 2 || name[0] != '.' || !name.ends_with(kSuffix)) return std::nullopt;
  name.remove_suffix(kSuffix.size());
  const size_t counterDot = name.rfind('.');
  if (counterDot == std::string_view::npos || counterDot == 0) return std::nullopt;
  const size_t pidDot = name.rfind('.', counterDot - 1);
  if (pidDot == std::string_view::npos || pidDot == 0) return std::nullopt;
  auto isNumber = [](std::string_view digits) {
    return !digits.empty() && digits.find_first_not_of("0123456789") == std::string_view::npos;
  };
  const std::string_view counter = name.substr(counterDot + 1);
  const std::string_view pid = name.substr(pidDot + 1, counterDot - pidDot - 1);
  if (!isNumber(counter) || !isNumber(pid)) return std::nullopt;
  pid_t owner = 0;
  if (std::from_chars(pid.data(), pid.data() + pid.size(), owner).ec != std::errc() || owner <= 0)
    return std::nullopt;
  return owner;
}

bool ProcessIsGone(pid_t pid) { return kill(pid, 0) != 0 && errno == ESRCH; }

// Opens a new file named after the target in the target's folder. O_EXCL with a name unique in
// this process and a counter makes clashes with other processes or leftovers only cost a retry.
bool CreateTemporary(const std::string& target, TemporaryFile& temporary) {
  static std::atomic<unsigned> counter{0};
  const auto [folder, name] = SplitPath(target);
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string candidate = folder + "." + name + "." + std::to_string(getpid()) + "." +
                            std::to_string(counter.fetch_add(1)) + ".tmp";
    int fd = open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) {
      temporary.fd = fd;
      temporary.path = candidate;
      return true;
    }
    if (errno != EEXIST) return false;
  }
  return false;
}

bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t written = write(fd, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    bytes.remove_prefix(static_cast<size_t>(written));
  }
  return true;
}

// Removes from `folder` ("" for the working folder) the temporary files of interrupted saves of
// processes that no longer run.
void RemoveStaleTemporaryFiles(const std::string& folder) {
  const int saved = errno;
  DIR* entries = opendir(folder.empty() ? "." : folder.c_str());
  if (!entries) {
    errno = saved;
    return;
  }
  const std::string prefix = folder.empty() || folder.ends_with('/') ? folder : folder + "/";
  while (const dirent* entry = readdir(entries)) {
    const std::optional<pid_t> owner = TemporaryFileOwner(entry->d_name);
    if (owner && *owner != getpid() && ProcessIsGone(*owner))
      unlink((prefix + entry->d_name).c_str());
  }
  closedir(entries);
  errno = saved;
}

}  // namespace

bool ReplaceFileContents(const std::string& path, std::string_view bytes, std::string* error,
                         Durability durability) {
  if (path.empty()) {
    if (error) *error = "no file name given";
    return false;
  }
  RemoveStaleTemporaryFiles(SplitPath(path).first);
  TemporaryFile temporary;
  if (!CreateTemporary(path, temporary)) return Fail(error, "cannot create a file beside", path);
  struct stat old {};
  if (stat(path.c_str(), &old) == 0 && fchmod(temporary.fd, old.st_mode & 07777) != 0) {
    return Fail(error, "cannot copy the permissions of", path);
  }
  if (!WriteAll(temporary.fd, bytes)) return Fail(error, "cannot write", temporary.path);
  if (durability == Durability::kFlushed && fsync(temporary.fd) != 0)
    return Fail(error, "cannot flush", temporary.path);
  int fd = temporary.fd;
  temporary.fd = -1;
  if (close(fd) != 0) return Fail(error, "cannot close", temporary.path);
  if (rename(temporary.path.c_str(), path.c_str()) != 0) return Fail(error, "cannot replace", path);
  temporary.path.clear();
  return true;
}

std::optional<std::string> ReadWholeFile(const std::string& path, ReadError* error,
                                         uint64_t limit) {
  auto fail = [&](const std::string& why, bool tooLarge = false) -> std::optional<std::string> {
    if (error) *error = {tooLarge, path + ": " + why, why};
    return std::nullopt;
  };
  auto tooLarge = [&] {
    constexpr uint64_t kMiB = 1 << 20;
    return fail("larger than " + (limit % kMiB == 0 ? std::to_string(limit / kMiB) + " MiB"
                                                     : std::to_string(limit) + " bytes"),
                true);
  };
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return fail(std::strerror(errno));
  struct Closer {
    int fd;
    ~Closer() { close(fd); }
  } closer{fd};
  // The size is checked first; a file that grows while it is read (or a pipe) is stopped at the
  // limit all the same.
  struct stat status {};
  if (fstat(fd, &status) == 0 && S_ISREG(status.st_mode) &&
      static_cast<uint64_t>(status.st_size) > limit)
    return tooLarge();
  std::string bytes;
  if (S_ISREG(status.st_mode)) bytes.reserve(static_cast<size_t>(status.st_size));
  char chunk[65536];
  for (;;) {
    ssize_t count = read(fd, chunk, sizeof chunk);
    if (count < 0 && errno == EINTR) continue;
    if (count < 0) return fail(std::strerror(errno));
    if (count == 0) break;
    if (bytes.size() + static_cast<uint64_t>(count) > limit) return tooLarge();
    bytes.append(chunk, static_cast<size_t>(count));
  }
  return bytes;
}

}  // namespace vorlik::platform
