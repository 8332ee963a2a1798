/*
 * Holds the state of one compare: the chosen dump paths, a working copy of the current dump in a
 * private temporary folder, and the rows of the last compare. Choosing or setting the current dump
 * writes the working copy, and choosing the backup dump only records its path. Compare reads both
 * files through LoadDumpFile into result_. WriteAll and WriteOne then write backup values to the
 * device and record the written values in the working copy as profile strings. The folder is made
 * lazily on the first copy and reused afterwards.
 */
#include "plugins/regdesk/core/compare/compare_session.h"

#include <stdlib.h>

#include <string_view>
#include <system_error>

#include "platform/core/atomic_file.h"
#include "platform/core/code_page.h"
#include "platform/core/profile.h"
#include "plugins/regdesk/core/operations/dump_file.h"

namespace vorlik::regdesk {

namespace {

// The user's temporary folder: the session's runtime folder when there is one (private and
// cleared at log-out), else TMPDIR, else /tmp.
std::filesystem::path TemporaryRoot() {
  // Each variable is tried in order and must be non-empty and name an existing directory.
  for (const char* name : {"XDG_RUNTIME_DIR", "TMPDIR"})
    if (const char* value = std::getenv(name); value && *value && std::filesystem::is_directory(value))
      return value;
  return "/tmp";
}

constexpr std::string_view kFolderPrefix = "vorlik-compare-";

// The error_code overload makes a missing or inaccessible path return false instead of throwing;
// an empty path is never a file.
bool IsFile(const std::string& path) {
  std::error_code error;
  return !path.empty() && std::filesystem::is_regular_file(path, error);
}

}  // namespace

bool CompareSession::MakeWorkingCopy(std::string_view bytes, platform::UserPrompt& prompt) {
  // The folder and the copy's path are set up once; later calls overwrite the same file.
  if (!folder_) {
    // Made readable by its owner only, and removed with the session.
    folder_.emplace(TemporaryRoot(), kFolderPrefix);
    // An empty path means the folder could not be made; resetting folder_ lets the next call try
    // again.
    if (folder_->Path().empty()) {
      folder_.reset();
      prompt.Message(std::string(kLoadFileFail) + "\nNo working folder can be made in " +
                         TemporaryRoot().string(),
                     platform::PromptButtons::Ok, platform::PromptIcon::Error);
      return false;
    }
    workingCopy_ = folder_->Path() / "Tmp" / "Current.tmp";
  }
  std::error_code error;
  // The "Tmp" folder is recreated before every write, in case it has gone since the last one.
  std::filesystem::create_directories(workingCopy_.parent_path(), error);
  std::string reason;
  if (error || !platform::ReplaceFileContents(workingCopy_.string(), bytes, &reason,
                                              platform::Durability::kRenameOnly)) {
    prompt.Message(std::string(kLoadFileFail) + "\n" + (error ? error.message() : reason),
                   platform::PromptButtons::Ok, platform::PromptIcon::Error);
    return false;
  }
  return true;
}

bool CompareSession::ChooseCurrentFile(const std::string& path, platform::UserPrompt& prompt) {
  if (!IsFile(path)) {
    prompt.Message(kFileIllegal, platform::PromptButtons::Ok, platform::PromptIcon::Warning);
    return false;
  }
  platform::ReadError error;
  const std::optional<std::string> bytes = platform::ReadWholeFile(path, &error);
  if (!bytes) {
    prompt.Message(std::string(kLoadFileFail) + "\n" + error.text, platform::PromptButtons::Ok,
                   platform::PromptIcon::Error);
    return false;
  }
  // currentPath_ changes only after the copy succeeds, so a failed choice leaves the previous
  // current dump in place.
  if (!MakeWorkingCopy(*bytes, prompt)) return false;
  currentPath_ = path;
  return true;
}

bool CompareSession::SetCurrentText(std::string_view text, platform::UserPrompt& prompt) {
  // The UTF-8 text is converted to the locale code page before it is stored. No file backs it, so
  // the path is cleared.
  if (!MakeWorkingCopy(platform::Utf8ToLocale(text), prompt)) return false;
  currentPath_.clear();
  return true;
}

bool CompareSession::ChooseBackupFile(const std::string& path, platform::UserPrompt& prompt) {
  if (!IsFile(path)) {
    prompt.Message(kFileIllegal, platform::PromptButtons::Ok, platform::PromptIcon::Warning);
    return false;
  }
  // The backup is not copied; Compare reads it from this path each time.
  backupPath_ = path;
  return true;
}

bool CompareSession::FilesChosen(platform::UserPrompt& prompt) const {
  // The working copy must still exist too, not just be named.
  if (IsFile(backupPath_) && !workingCopy_.empty() && IsFile(workingCopy_.string())) return true;
  prompt.Message(kSelectCompareFile, platform::PromptButtons::Ok, platform::PromptIcon::Warning);
  return false;
}

int32_t CompareSession::Compare(platform::UserPrompt& prompt, BatchProgress progress,
                                crypto::CLxAESEncryptComm* aes, const DifferenceCount& showCount) {
  // Cleared first, so any early return leaves no stale rows.
  result_ = {};
  if (!FilesChosen(prompt)) return kResultNotRun;
  platform::ReadError error;
  auto load = [&](const std::string& path) {
    std::optional<std::string> text = LoadDumpFile(path, aes, &error);
    if (!text)
      prompt.Message(std::string(kLoadFileFail) + "\n" + error.text, platform::PromptButtons::Ok,
                     platform::PromptIcon::Error);
    return text;
  };
  // The backup is read first; the first failure shows one message and stops the compare.
  const std::optional<std::string> backup = load(backupPath_);
  if (!backup) return kResultNotRun;
  const std::optional<std::string> current = load(workingCopy_.string());
  if (!current) return kResultNotRun;
  // The working copy is kept as plain text from now on, so that writes can edit it by key.
  if (aes && !MakeWorkingCopy(platform::Utf8ToLocale(*current), prompt)) return kResultNotRun;
  return CompareDumps(info_, map32_, DumpEntries(*current), DumpEntries(*backup), prompt,
                      progress, result_, showCount);
}

int CompareSession::Differences() const {
  // Recomputed on each call from the rows ShownRows gives for `true`, so it follows rows updated
  // by WriteOne.
  return static_cast<int>(ShownRows(result_.rows, true).size());
}

void CompareSession::Written(const std::vector<platform::ProfileEntry>& written) {
  // Best effort: the working copy only spares a later compare the registers just written. One
  // replacement of the file per operation, however many registers it wrote.
  platform::WriteProfileStrings("ReadAll", written, workingCopy_.string());
}

int32_t CompareSession::WriteAll(const RegisterAccess& access, BatchProgress progress,
                                 ResultSink& results, std::vector<WriteOutcome>& outcomes) {
  outcomes.clear();
  // A nonzero ScalerStop result is posted and returned before any register is written.
  if (int32_t stopped = access.Comm().ScalerStop()) {
    results.PostResult(stopped);
    return stopped;
  }
  std::vector<platform::ProfileEntry> written;
  const int32_t result = WriteDifferences(access, map32_, result_.rows, progress, results, outcomes,
                                          [&written](const CompareRow& row) {
                                            // Collects the key and backup value of each row the
                                            // write reports, to be recorded in the working copy
                                            // afterwards.
                                            written.push_back({row.key, row.backup});
                                          });
  // What was written before a failure or a cancel is in the device: the copy follows it too.
  Written(written);
  return result;
}

int32_t CompareSession::WriteOne(const RegisterAccess& access, std::string_view key,
                                 ResultSink& results) {
  for (CompareRow& row : result_.rows) {
    if (row.key != key) continue;
    // A row that no longer differs, or has no backup value, returns 0 without a write or a posted
    // result.
    if (!row.Differs() || row.backup.empty()) return 0;
    int32_t result = access.Comm().ScalerStop();
    if (result == 0) result = WriteBackupValue(access, map32_, row);
    results.PostResult(result);
    if (result == 0) {
      // On success the row's current value takes the backup value, so the row no longer differs
      // and Differences drops by one.
      row.current = row.backup;
      Written({{row.key, row.backup}});
    }
    return result;
  }
  // A key with no row also returns 0, with nothing posted.
  return 0;
}

}  // namespace vorlik::regdesk
