// Replacing a file the user keeps, without ever losing it.
//
// The old file is never deleted ahead of time: new contents go to a temporary file beside it,
// which is renamed over it only once fully written. So a cancelled save, a crash, a full disk or
// a file in use all leave the old file whole. How a caller saves:
//
//   std::string path = lastPath;
//   if (!AskSaveFileName(prompt, "Txt file|*.txt||", path)) return;  // asks ConfirmReplace
//   if (!WriteTextFile(prompt, path, text)) return;                   // or WriteFileReplacing
//
// A caller that already has its path calls ConfirmReplace itself before writing. Either way the
// write goes through WriteFileReplacing (WriteTextFile uses it), never through a plain open for
// writing, and a failed write has already told the user.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/core/user_prompt.h"

namespace vorlik::files {

inline constexpr int kReplaceAttempts = 10;
inline constexpr char kReplaceQuestion[] = "This file exists, replace it ?";
inline constexpr char kPleaseCloseMessage[] = "Please close file and retry again!";
inline constexpr char kSaveFailMessage[] = "Save file fail!";

// True when nothing exists at `path`. Otherwise asks kReplaceQuestion (OK/Cancel): Cancel gives
// false; OK checks that the file can be replaced and gives true, or shows why not
// (SaveFailureMessage) and gives false. The file itself is not touched.
//
// A file cannot be replaced when the user may not write it (read-only or immutable file,
// read-only file system), when it is not a plain file (a folder, a device), when its folder does
// not let the user create and rename files, or when another program holds a lock on it (flock or
// fcntl record locks, as editors and databases take on files they have open). Only the lock can
// go away by itself: it is checked up to kReplaceAttempts times.
bool ConfirmReplace(platform::UserPrompt& prompt, const std::string& path);

// Writes `bytes` as the new contents of `path` (creating it when missing), checking as
// ConfirmReplace does and then replacing the file atomically; a locked file is tried up to
// kReplaceAttempts times. On failure shows SaveFailureMessage and gives false; the old file, if
// any, is then unchanged and no temporary file is left behind. A symbolic link stays a link: the
// file it points to is replaced.
bool WriteFileReplacing(platform::UserPrompt& prompt, const std::string& path,
                        std::string_view bytes);

// WriteFileReplacing for code without a prompt: false and the message it would show in `message`.
bool ReplaceFile(const std::string& path, std::string_view bytes, std::string& message);

// The message WriteFileReplacing would show if `path` were saved now (a file that may not be
// written, a folder, a device or pipe, a locked file, a folder that does not let files be made);
// no value when it can be saved. Nothing is touched or opened for writing.
std::optional<std::string> ReplaceRefusal(const std::string& path);

// Why a save of `path` failed, from the system's error number: kPleaseCloseMessage for a file
// another program holds (EWOULDBLOCK), otherwise kSaveFailMessage and the reason, naming the
// file or folder: a missing folder, a file where a folder should be, a folder where the file
// should be, no permission, a full disk, or the system's own text for anything else.
std::string SaveFailureMessage(const std::string& path, int errorNumber);

}  // namespace vorlik::files
