#include "common/files/file_replace.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>

#include "common/files/program_paths.h"
#include "platform/core/atomic_file.h"

namespace vorlik::files {
namespace {

// Not an error number: the target is a device, a pipe or a socket, which a save never replaces.
constexpr int kNotAPlainFile = -1;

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

std::string FolderOf(const std::string& target) {
  return target.find('/') == std::string::npos ? "." : GetFolderOfPath(target);
}

// The folder without its trailing slash, as people write it in a sentence.
std::string FolderName(const std::string& target) {
  std::string folder = FolderOf(target);
  if (folder.size() > 1 && folder.ends_with('/')) folder.pop_back();
  return folder;
}

// 0 when `target` can be replaced now, otherwise the error number that says why not, or
// kNotAPlainFile.
int ReplaceProblem(const std::string& target) {
  struct stat status {};
  if (stat(target.c_str(), &status) == 0) {
    if (S_ISDIR(status.st_mode)) return EISDIR;
    if (!S_ISREG(status.st_mode)) return kNotAPlainFile;
    // A file marked read-only keeps its contents, for root too, whom permissions do not stop
    // (renaming a new file over it would quietly defeat the mark), as settings files do.
    if ((status.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) return EACCES;
    if (!MayWrite(target, W_OK)) return errno;
    if (IsLocked(target)) return EWOULDBLOCK;
  } else if (errno != ENOENT) {
    return errno;  // a path through a file, a loop of links, no permission to look
  }
  // The temporary file is created in the target's folder and renamed there.
  return MayWrite(FolderOf(target), W_OK | X_OK) ? 0 : errno;
}

// Checks, and for a lock checks again, until the file can be replaced; the last problem.
int LastReplaceProblem(const std::string& target) {
  int problem = 0;
  for (int attempt = 0; attempt < kReplaceAttempts; ++attempt) {
    problem = ReplaceProblem(target);
    if (problem != EWOULDBLOCK) break;
  }
  return problem;
}

void ShowFailure(platform::UserPrompt& prompt, const std::string& path, int errorNumber) {
  prompt.Message(SaveFailureMessage(path, errorNumber), platform::PromptButtons::Ok,
                 platform::PromptIcon::Warning);
}

}  // namespace

std::string SaveFailureMessage(const std::string& path, int errorNumber) {
  std::string reason;
  switch (errorNumber) {
    case EWOULDBLOCK:
      return kPleaseCloseMessage;
    case ENOENT:
      reason = "The folder " + FolderName(path) + " does not exist.";
      break;
    case ENOTDIR:
      reason = FolderName(path) + " is not a folder.";
      break;
    case EISDIR:
      reason = path + " is a folder.";
      break;
    case kNotAPlainFile:
      reason = path + " is not a file (a device or a pipe): it is left alone.";
      break;
    case EACCES:
    case EPERM:
    case EROFS:
      reason = "No permission to write " + path + ".";
      break;
    case ENOSPC:
    case EDQUOT:
      reason = "The disk of " + path + " is full.";
      break;
    default:
      reason = path + ": " + std::strerror(errorNumber) + ".";
  }
  return std::string(kSaveFailMessage) + " " + reason;
}

bool ConfirmReplace(platform::UserPrompt& prompt, const std::string& path) {
  if (!Exists(path)) return true;
  if (prompt.Message(kReplaceQuestion, platform::PromptButtons::OkCancel,
                     platform::PromptIcon::Question) != platform::PromptAnswer::Ok) {
    return false;
  }
  const std::string target = ReplacementTarget(path);
  const int problem = LastReplaceProblem(target);
  if (problem == 0) return true;
  ShowFailure(prompt, path, problem);
  return false;
}

bool ReplaceFile(const std::string& path, std::string_view bytes, std::string& message) {
  const std::string target = ReplacementTarget(path);
  int problem = LastReplaceProblem(target);
  if (problem == 0) {
    if (platform::ReplaceFileContents(target, bytes)) return true;
    problem = errno;
  }
  message = SaveFailureMessage(path, problem);
  return false;
}

bool WriteFileReplacing(platform::UserPrompt& prompt, const std::string& path,
                        std::string_view bytes) {
  std::string message;
  if (ReplaceFile(path, bytes, message)) return true;
  prompt.Message(message, platform::PromptButtons::Ok, platform::PromptIcon::Warning);
  return false;
}

std::optional<std::string> ReplaceRefusal(const std::string& path) {
  const int problem = LastReplaceProblem(ReplacementTarget(path));
  if (problem == 0) return std::nullopt;
  return SaveFailureMessage(path, problem);
}

}  // namespace vorlik::files
