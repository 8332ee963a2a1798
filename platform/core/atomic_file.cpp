#include "atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>

namespace vorlik::platform {
namespace {

// Closes the descriptor and removes the temporary file unless the rename happened.
class TemporaryFile {
 public:
  ~TemporaryFile() {
    if (fd >= 0) close(fd);
    if (!path.empty()) unlink(path.c_str());
  }
  int fd = -1;
  std::string path;
};

bool Fail(std::string* error, const std::string& what, const std::string& path) {
  if (error) *error = what + " " + path + ": " + std::strerror(errno);
  return false;
}

// Opens a new file named after the target in the target's folder. O_EXCL with a name unique in
// this process and a counter makes clashes with other processes or leftovers only cost a retry.
bool CreateTemporary(const std::string& target, TemporaryFile& temporary) {
  static std::atomic<unsigned> counter{0};
  size_t slash = target.rfind('/');
  std::string folder = slash == std::string::npos ? "" : target.substr(0, slash + 1);
  std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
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

}  // namespace

bool ReplaceFileContents(const std::string& path, std::string_view bytes, std::string* error,
                         Durability durability) {
  if (path.empty()) {
    if (error) *error = "no file name given";
    return false;
  }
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

std::optional<std::string> ReadWholeFile(const std::string& path) {
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  std::string bytes;
  char chunk[65536];
  for (;;) {
    ssize_t count = read(fd, chunk, sizeof chunk);
    if (count < 0 && errno == EINTR) continue;
    if (count < 0) {
      close(fd);
      return std::nullopt;
    }
    if (count == 0) break;
    bytes.append(chunk, static_cast<size_t>(count));
  }
  close(fd);
  return bytes;
}

}  // namespace vorlik::platform
