#include "platform/core/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace vorlik::platform {

namespace {

std::optional<std::string> KindProblem(const struct stat& status, bool* special) {
  if (S_ISREG(status.st_mode)) return std::nullopt;
  if (S_ISDIR(status.st_mode)) return kIsAFolder;
  if (special) *special = true;
  return kNotARegularFile;
}

int Refuse(std::string* problem, std::string reason) {
  if (problem) *problem = std::move(reason);
  return -1;
}

}  // namespace

int OpenRegularFile(const std::string& path, std::string* problem, bool* special) {
  if (special) *special = false;
  // Looked at before it is opened: opening a device or a pipe can have effects of its own.
  struct stat status {};
  if (stat(path.c_str(), &status) != 0) return Refuse(problem, std::strerror(errno));
  if (auto kind = KindProblem(status, special)) return Refuse(problem, *kind);
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) return Refuse(problem, std::strerror(errno));
  // The name may have been given to something else meanwhile.
  if (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
    const std::optional<std::string> kind = KindProblem(status, special);
    close(fd);
    return Refuse(problem, kind.value_or(kNotARegularFile));
  }
  // Reads of a regular file never block; the flag only kept open() from waiting.
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return fd;
}

std::optional<std::string> InputFileProblem(const std::string& path) {
  std::string problem;
  const int fd = OpenRegularFile(path, &problem);
  if (fd < 0) return problem;
  close(fd);
  return std::nullopt;
}

std::optional<std::string> OutputFileProblem(const std::string& path) {
  struct stat status {};
  if (stat(path.c_str(), &status) == 0) return KindProblem(status, nullptr);
  if (errno != ENOENT) return std::strerror(errno);
  const size_t slash = path.rfind('/');
  const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash + 1);
  if (stat(folder.c_str(), &status) != 0) return std::strerror(errno);
  if (!S_ISDIR(status.st_mode)) return std::strerror(ENOTDIR);
  return std::nullopt;
}

}  // namespace vorlik::platform
