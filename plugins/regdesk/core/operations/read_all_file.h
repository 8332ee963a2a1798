// Where the text of a Read All is saved. A Read All that finished replaces the chosen file; the
// text of one that failed or was cancelled goes to a file of its own beside it, so an earlier
// complete dump is never replaced by a part of one and nobody takes the part for a whole.
#pragma once

#include <string>
#include <string_view>

#include "plugins/regdesk/core/operations/dump_file.h"

namespace vorlik::regdesk {

// The file the text of an unfinished Read All goes to instead of `path`.
std::string PartialDumpPath(const std::string& path);

struct SavedReadAll {
  DumpSave kind = DumpSave::kFailed;
  std::string path;  // the file written: `path`, or its partial file
};

// Saves the text of a Read All for the chosen `path` through SaveDumpFile (a failure has told the
// user). `complete` is false after a device failure or a cancel.
SavedReadAll SaveReadAllFile(platform::UserPrompt& prompt, const std::string& path,
                             std::string_view text, bool complete, crypto::CLxAESEncryptComm* aes);

// What a window tells the user after a save that was not the plain success: the text went to the
// partial file, or the encryption library left it unencrypted. Empty when there is nothing to say.
std::string ReadAllSaveNotice(const std::string& chosenPath, const SavedReadAll& saved,
                              bool encryptionAsked);

}  // namespace vorlik::regdesk
