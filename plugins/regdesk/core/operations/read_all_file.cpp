/*
 * Decides which file the text of a Read All is written to and what to tell the user afterwards: an
 * unfinished dump goes to a partial file beside the chosen one, and the notice reports that and
 * any plain-text fallback.
 */
#include "plugins/regdesk/core/operations/read_all_file.h"

namespace vorlik::regdesk {

std::string PartialDumpPath(const std::string& path) { return path + ".partial"; }

SavedReadAll SaveReadAllFile(platform::UserPrompt& prompt, const std::string& path,
                             std::string_view text, bool complete, crypto::CLxAESEncryptComm* aes) {
  SavedReadAll saved;
  // An unfinished dump never overwrites the chosen file.
  saved.path = complete ? path : PartialDumpPath(path);
  saved.kind = SaveDumpFile(prompt, saved.path, text, aes);
  return saved;
}

std::string ReadAllSaveNotice(const std::string& chosenPath, const SavedReadAll& saved,
                              bool encryptionAsked) {
  // A failed save has already told the user, so no notice.
  if (saved.kind == DumpSave::kFailed) return {};
  std::string notice;
  // A differing path means the partial file was written.
  if (saved.path != chosenPath)
    notice = "The Read All did not finish: " + chosenPath +
             " is unchanged and the registers read so far are in " + saved.path + ".";
  if (encryptionAsked && saved.kind == DumpSave::kPlain) {
    if (!notice.empty()) notice += "\n";
    notice += std::string(crypto::kAesEncryptLibrary) + " did not encrypt: " + saved.path +
              " holds plain text.";
  }
  return notice;
}

}  // namespace vorlik::regdesk
