// Asking the user for a file to save or to open, with the filter forms of the file dialogs:
// description and pattern pairs separated by '|' and ended by "||", every pattern '*' followed by
// an extension ("Txt file|*.txt|Bin file|*.bin||").
#pragma once

#include <string>
#include <string_view>

#include "platform/core/user_prompt.h"

namespace vorlik::files {

inline constexpr char kPostfixDifferentMessage[] = "File's postfix is different from filter!";
inline constexpr char kFileMissingMessage[] = "File does't exist!";

// Shows the save dialog starting at `path`. False when cancelled. Otherwise `path` becomes the
// chosen name trimmed of blanks, with the selected entry's extension appended unless it already
// ends with it (without regard to case), and the result is ConfirmReplace(prompt, path). The
// caller then writes with WriteFileReplacing or WriteTextFile.
bool AskSaveFileName(platform::UserPrompt& prompt, std::string_view filter, std::string& path);

// Shows the open dialog starting at `path`. False when cancelled. A name with an extension (at
// least five characters, the fourth from the end a '.') must carry the selected entry's extension
// ('*' in the filter matching any one character), else kPostfixDifferentMessage; a name without
// one is taken as typed when that file exists, or with the entry's extension appended. True, with
// `path` set, when the file exists as a plain file; otherwise kFileMissingMessage.
bool AskOpenFileName(platform::UserPrompt& prompt, std::string_view filter, std::string& path);

}  // namespace vorlik::files
