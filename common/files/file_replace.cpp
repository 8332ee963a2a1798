#include "file_replace.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <memory>

#include "atomic_file.h"
#include "program_paths.h"

namespace vorlik::files {
namespace {

bool Exists(const std::string& path) {
  struct stat status {};
  return lstat(path.c_str(), &status) == 0;
}

// The file a save really replaces: the target of a symbolic link, so that the link survives.
std::string ReplacementTarget(const std::string& path) {
  std::unique_ptr<char, decltype(&free)> resolved(realpath(path.c_str(), nullptr), &free);
  return resolved ? std::string(resolved.get()) : path;
}

bool MayWrite(const std::string& path, int mode) {
  return faccessat(AT_FDCWD, path.c_str(), mode, AT_EACCESS) == 0;
}

// Whether another open file holds a lock on `path`. Opening our own descriptor and closing it
// again would drop classic fcntl locks this process holds on the file; the program takes none on
// the files it saves, so that is harmless here.
bool IsLocked(const std::string& path) {
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) return false;  // then there is nothing we can learn; the write will tell
  struct flock probe {};
  probe.l_type = F_WRLCK;
  probe.l_whence = SEEK_SET;
  bool locked = fcntl(fd, F_OFD_GETLK, &probe) == 0 && probe.l_type != F_UNLCK;
  if (!locked) {
    if (flock(fd, LOCK_EX | LOCK_NB) == 0) {
      flock(fd, LOCK_UN);
    } else {
      locked = errno == EWOULDBLOCK;
    }
  }
  close(fd);
  return locked;
}

bool CanReplace(const std::string& target) {
  struct stat status {};
  if (stat(target.c_str(), &status) == 0) {
    if (!S_ISREG(status.st_mode) || !MayWrite(target, W_OK) || IsLocked(target)) return false;
  } else if (errno != ENOENT) {
    return false;  // a path through a file, a loop of links, no permission to look
  }
  // The temporary file is created in the target's folder and renamed there.
  std::string folder = target.find('/') == std::string::npos ? "." : GetFolderOfPath(target);
  return MayWrite(folder, W_OK | X_OK);
}

void ShowPleaseClose(platform::UserPrompt& prompt) {
  prompt.Message(kPleaseCloseMessage, platform::PromptButtons::Ok, platform::PromptIcon::Warning);
}

}  // namespace

bool ConfirmReplace(platform::UserPrompt& prompt, const std::string& path) {
  if (!Exists(path)) return true;
  if (prompt.Message(kReplaceQuestion, platform::PromptButtons::OkCancel,
                     platform::PromptIcon::Question) != platform::PromptAnswer::Ok) {
    return false;
  }
  std::string target = ReplacementTarget(path);
  for (int attempt = 0; attempt < kReplaceAttempts; ++attempt) {
    if (CanReplace(target)) return true;
  }
  ShowPleaseClose(prompt);
  return false;
}

bool WriteFileReplacing(platform::UserPrompt& prompt, const std::string& path,
                        std::string_view bytes) {
  std::string target = ReplacementTarget(path);
  for (int attempt = 0; attempt < kReplaceAttempts; ++attempt) {
    if (CanReplace(target) && platform::ReplaceFileContents(target, bytes)) return true;
  }
  ShowPleaseClose(prompt);
  return false;
}

}  // namespace vorlik::files
