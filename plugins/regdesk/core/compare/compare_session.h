// The compare window's model, which the command line drives too: the chosen current and backup
// dumps, the working copy of the current dump, the rows of the last compare and the writes back.
//
// The working copy ("Current.tmp" in a "Tmp" folder) lives in a private folder of the user's
// temporary folder, never beside the program (an installed program folder is read-only): it is
// made when a current dump is chosen, follows every successful write, and is removed with the
// session, however the session ends; what a killed process left is removed by the next session
// that makes a working copy. The file the user chose is never written.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/crypto/lx_aes_encrypt_comm.h"
#include "platform/core/profile.h"
#include "platform/core/work_folder.h"
#include "plugins/regdesk/core/compare/dump_compare.h"

namespace vorlik::regdesk {

inline constexpr std::string_view kFileIllegal = "File is illegal!";
inline constexpr std::string_view kSelectCompareFile = "Select compare file first!";
inline constexpr std::string_view kLoadFileFail = "Load file fail!";

class CompareSession {
 public:
  CompareSession(const ScalerInfo& info, bool map32) : info_(info), map32_(map32) {}
  CompareSession(const CompareSession&) = delete;
  CompareSession& operator=(const CompareSession&) = delete;

  // The current dump: an existing file ("File is illegal!" otherwise), copied into the working
  // copy; or the Read All text of the live device. False (after a message) when it cannot be.
  bool ChooseCurrentFile(const std::string& path, platform::UserPrompt& prompt);
  bool SetCurrentText(std::string_view text, platform::UserPrompt& prompt);
  // The backup dump: an existing file ("File is illegal!" otherwise).
  bool ChooseBackupFile(const std::string& path, platform::UserPrompt& prompt);

  const std::string& CurrentPath() const { return currentPath_; }
  const std::string& BackupPath() const { return backupPath_; }
  // Empty until a current dump has been chosen.
  const std::filesystem::path& WorkingCopy() const { return workingCopy_; }

  // Both dumps chosen and still there; otherwise "Select compare file first!" and false. The
  // window asks before it opens its progress window.
  bool FilesChosen(platform::UserPrompt& prompt) const;
  // "Compare": both dumps read (an encrypted one decrypted through `aes` when given, and then kept
  // decrypted in the working copy) and compared (CompareDumps). "Select compare file first!" when
  // one is missing, "Load file fail!" when one cannot be read; both give kResultNotRun.
  int32_t Compare(platform::UserPrompt& prompt, BatchProgress progress,
                  crypto::CLxAESEncryptComm* aes, const DifferenceCount& showCount = {});
  const CompareResult& Result() const { return result_; }
  // Differences left in the rows (a successful write removes one).
  int Differences() const;

  // "Write all difference": ScalerStop (its failure is posted and ends it), then WriteDifferences;
  // each write also goes into the working copy.
  int32_t WriteAll(const RegisterAccess& access, BatchProgress progress, ResultSink& results,
                   std::vector<WriteOutcome>& outcomes);
  // The write of one row (a double click on its backup value): nothing unless the row differs
  // and has a backup value; then ScalerStop and the verified write, its result posted.
  int32_t WriteOne(const RegisterAccess& access, std::string_view key, ResultSink& results);

 private:
  bool MakeWorkingCopy(std::string_view bytes, platform::UserPrompt& prompt);
  // The working copy takes the backup values of the registers written.
  void Written(const std::vector<platform::ProfileEntry>& written);

  const ScalerInfo& info_;
  const bool map32_;
  std::string currentPath_, backupPath_;
  std::optional<platform::WorkFolder> folder_;
  std::filesystem::path workingCopy_;
  CompareResult result_;
};

}  // namespace vorlik::regdesk
