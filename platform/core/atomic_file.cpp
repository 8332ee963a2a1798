#include "platform/core/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/core/regular_file.h"
#include "platform/core/temporary_file.h"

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

bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t written = write(fd, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    bytes.remove_prefix(static_cast<size_t>(written));
  }
  return true;
}

// `bytes` written whole (and closed) in a new temporary file beside `path`, which `temporary`
// removes unless it is renamed or linked into place. The file has the permission bits of what
// `path` names now, or `mode` less the umask when it names nothing.
bool WriteTemporary(const std::string& path, std::string_view bytes, Durability durability,
                    unsigned mode, TemporaryFile& temporary, std::string* error) {
  if (path.empty()) {
    errno = EINVAL;
    if (error) *error = "no file name given";
    return false;
  }
  RemoveStaleTemporaryFilesBeside(path);
  temporary.fd = CreateTemporaryBeside(path, temporary.path, mode);
  if (temporary.fd < 0) return Fail(error, "cannot create a file beside", path);
  struct stat old {};
  if (stat(path.c_str(), &old) == 0 && fchmod(temporary.fd, old.st_mode & 07777) != 0)
    return Fail(error, "cannot copy the permissions of", path);
  if (!WriteAll(temporary.fd, bytes)) return Fail(error, "cannot write", temporary.path);
  if (durability == Durability::kFlushed && fsync(temporary.fd) != 0)
    return Fail(error, "cannot flush", temporary.path);
  const int fd = temporary.fd;
  temporary.fd = -1;
  if (close(fd) != 0) return Fail(error, "cannot close", temporary.path);
  return true;
}

}  // namespace

bool ReplaceFileContents(const std::string& path, std::string_view bytes, std::string* error,
                         Durability durability, unsigned newFileMode) {
  TemporaryFile temporary;
  if (!WriteTemporary(path, bytes, durability, newFileMode, temporary, error)) return false;
  if (rename(temporary.path.c_str(), path.c_str()) != 0) return Fail(error, "cannot replace", path);
  temporary.path.clear();
  return true;
}

bool CreateFileWithContents(const std::string& path, std::string_view bytes, unsigned mode,
                            std::string* error) {
  TemporaryFile temporary;
  if (!WriteTemporary(path, bytes, Durability::kFlushed, mode, temporary, error)) return false;
  // link, unlike rename, fails when the name exists: whatever is there stays as it is.
  if (link(temporary.path.c_str(), path.c_str()) != 0) return Fail(error, "cannot create", path);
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
  std::string problem;
  const int fd = OpenRegularFile(path, &problem);
  if (fd < 0) return fail(problem);
  struct Closer {
    int fd;
    ~Closer() { close(fd); }
  } closer{fd};
  // The size is checked first; a file that grows while it is read is stopped at the limit all
  // the same.
  struct stat status {};
  if (fstat(fd, &status) == 0 && static_cast<uint64_t>(status.st_size) > limit) return tooLarge();
  std::string bytes;
  bytes.reserve(static_cast<size_t>(status.st_size));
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
