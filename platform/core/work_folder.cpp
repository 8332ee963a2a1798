/*
 * The constructor sweeps stale folders of the prefix, makes a new folder with mkdtemp and holds an
 * exclusive flock on it. The destructor removes the tree and only then closes the lock. The sweep
 * deletes a folder only when it can take that folder's lock, which a living owner's lock prevents.
 */
#include "platform/core/work_folder.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <system_error>

namespace vorlik::platform {
namespace {

constexpr std::string_view kUniqueTemplate = "XXXXXX";

// mkdtemp's unique part: six letters or digits.
bool IsWorkFolderName(std::string_view name, std::string_view prefix) {
  // The length must match exactly: with prefix "pfx", "pfxAB12cd" passes and "pfxAB12cd.old" does
  // not.
  if (name.size() != prefix.size() + kUniqueTemplate.size() || !name.starts_with(prefix))
    return false;
  for (char c : name.substr(prefix.size()))
    if (!(c >= '0' && c <= '9') && !(c >= 'a' && c <= 'z') && !(c >= 'A' && c <= 'Z'))
      return false;
  return true;
}

int OpenFolder(const std::filesystem::path& path) {
  return open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

}  // namespace

WorkFolder::WorkFolder(const std::filesystem::path& root, std::string_view prefix) {
  RemoveLeftoverWorkFolders(root, prefix);
  std::string pattern = (root / (std::string(prefix) + std::string(kUniqueTemplate))).string();
  // mkdtemp writes the unique letters into pattern in place. On failure path_ stays empty, so the
  // destructor removes nothing, and errno is left as mkdtemp set it.
  if (!mkdtemp(pattern.data())) return;
  path_ = pattern;
  lock_ = OpenFolder(path_);
  if (lock_ >= 0) flock(lock_, LOCK_EX | LOCK_NB);
}

WorkFolder::~WorkFolder() {
  std::error_code ignored;
  // Removal comes before close so that the lock keeps marking the folder as in use while it is
  // being deleted.
  if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
  if (lock_ >= 0) close(lock_);
}

void RemoveLeftoverWorkFolders(const std::filesystem::path& root, std::string_view prefix) {
  // errno is saved and restored so that callers see it as it was before the sweep.
  const int saved = errno;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(root, error)) {
    if (!IsWorkFolderName(entry.path().filename().native(), prefix)) continue;
    struct stat status {};
    // lstat is used rather than stat so that a symlink named like a work folder is skipped. A
    // folder changed within kYoungestLeftover may belong to a process that has not yet taken its
    // lock.
    if (lstat(entry.path().c_str(), &status) != 0 || !S_ISDIR(status.st_mode) ||
        status.st_uid != geteuid() ||
        std::chrono::system_clock::now() -
                std::chrono::system_clock::from_time_t(status.st_mtim.tv_sec) <
            kYoungestLeftover)
      continue;
    const int fd = OpenFolder(entry.path());
    if (fd < 0) continue;
    // A held lock makes the flock fail, so a live owner's folder is left alone.
    if (flock(fd, LOCK_EX | LOCK_NB) == 0) std::filesystem::remove_all(entry.path(), error);
    close(fd);
  }
  errno = saved;
}

}  // namespace vorlik::platform
