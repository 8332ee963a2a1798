// Compare with backup: a "Current" Read All dump beside a "Backup" dump, key by key over the
// description's Read All walk (dump_keys.h), the compare report, and the backup values written
// back into the device, each write verified by reading the register back.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/profile_section.h"
#include "platform/core/user_prompt.h"
#include "plugins/regdesk/core/access/register_access.h"
#include "plugins/regdesk/core/operations/batch_reads.h"

namespace vorlik::regdesk {

inline constexpr std::string_view kCurrentFileIllegal = "Current file is illegal!";
inline constexpr std::string_view kBackupFileIllegal = "Backup file is illegal!";
inline constexpr std::string_view kCurrentIdDiffers =
    "Current scaler ID is diffrent from current file's, do you want to continue?";
inline constexpr std::string_view kFileIdsDiffer =
    "Their scaler ID is diffrent, do you want to continue?";

// The longest value text a compare takes. A 16-bit dump value is "%02X"; a 32-bit one "%08X",
// which must fit whole (with an "0x" prefix too), or the last digit would go unseen.
inline constexpr size_t kValueLimit16 = 7;
inline constexpr size_t kValueLimit32 = 10;

// The "[ReadAll]" section of a dump's text, as the compare reads it (settings-file rules: keys
// without regard to case, the first of a repeated key wins).
class DumpEntries {
 public:
  // `text`: the dump's text in UTF-8, up to its terminating zero.
  explicit DumpEntries(std::string_view text);

  // "ScalerID" (at most 7 characters, default "0") as a hexadecimal number; 0 when missing.
  int32_t ScalerId() const;
  // The value of `key`; empty when the key is missing.
  std::string Value(std::string_view key) const;
  // The keys of the section in file order.
  const std::vector<std::string>& Keys() const { return section_.Keys(); }
  // False when the text stops inside a line: a file cut short.
  bool Complete() const { return complete_; }

 private:
  platform::ProfileSection section_;
  bool complete_;
};

struct CompareRow {
  std::string key, current, backup;
  bool Differs() const { return current != backup; }
};

struct CompareResult {
  std::vector<CompareRow> rows;  // every key both walked and present in the current file
  std::string report;
  int differences = 0;
  // Keys of each file that no register of the description has: never compared nor written.
  std::vector<std::string> unknownCurrentKeys, unknownBackupKeys;
  // Registers with a backup value that the current dump lacks: not compared, never written.
  std::vector<std::string> backupOnlyKeys;
  // Reserved registers (type code 0) of ordinary pages that either dump holds: not compared.
  std::vector<std::string> reservedKeys;
};

// One line of the compare report: "%-15s%-15s%-15s%-15s\r\n".
std::string CompareReportLine(std::string_view key, std::string_view current,
                              std::string_view backup, std::string_view status);

// Where a compare shows its difference count after each page.
using DifferenceCount = std::function<void(int)>;

// Operations 3 (16-bit) and 13 (32-bit). The scaler IDs are checked first (a question answered
// Cancel, or an illegal file, ends it with kResultNotRun after the message); then every key of the
// walk (CompareKeys: every offset of a reserved page, no reserved register of an ordinary one)
// present in the current file becomes a row, and the differing ones a report line. A value
// that is no hexadecimal number of the register's width within the length limit makes its file
// illegal (the message names the key). Returns 0, kResultUserCancel or kResultNotRun.
int32_t CompareDumps(const ScalerInfo& info, bool map32, const DumpEntries& current,
                     const DumpEntries& backup, platform::UserPrompt& prompt,
                     BatchProgress progress, CompareResult& result,
                     const DifferenceCount& showCount = {});

// The rows "Just show difference" shows: all, or only those that differ.
std::vector<const CompareRow*> ShownRows(const std::vector<CompareRow>& rows, bool justDifferences);

// The number the value text of a backup stands for: hexadecimal, "0x" optional. None for an
// empty text, a character that is no hexadecimal digit, or more than `limit` characters.
std::optional<uint32_t> DumpValue(std::string_view text, size_t limit);

// Writes the backup value of `row` and verifies it: the 16-bit map through WriteByKey, the 32-bit
// map with Write32BitRegEx and a read-back (kResultNotWritable when it differs). A row whose backup
// value is empty or no number writes nothing and gives kResultNotWritable.
int32_t WriteBackupValue(const RegisterAccess& access, bool map32, const CompareRow& row);

// How one row of a write of all differences ended.
struct WriteOutcome {
  std::string key;
  std::string from, to;  // the value the row had, and the backup value written
  int32_t result = 0;
};

// Operations 2 and 14: the differing rows with a backup value, each written and verified and
// its result posted: first the ports', OSD and USB entries' rows, then the plain registers', so
// that index and address registers the entries' accesses move end at their backup values. A
// success makes the row's current value the backup's and calls `written` with it. A register
// that does not read back what was written is listed and the run goes on; a device error stops
// it, so that nothing after it is taken for written. The outcomes list every write. Returns 0,
// the device error, the first read-back failure (kResultNotWritable) or kResultUserCancel.
int32_t WriteDifferences(const RegisterAccess& access, bool map32, std::vector<CompareRow>& rows,
                         BatchProgress progress, ResultSink& results,
                         std::vector<WriteOutcome>& outcomes,
                         const std::function<void(const CompareRow&)>& written = {});

// Reads every plain register of the rows again as Read All reads it, into the row's current
// value. A Read All, and every access to a port or an entry, moves index and address registers
// after their values were read; this says what the device holds now. 32-bit rows are left alone:
// their reads move nothing.
int32_t RefreshPlainRows(const RegisterAccess& access, std::vector<CompareRow>& rows);

// A restore of the device from the rows of a compare with the device just read: the differences
// written (WriteDifferences), then the plain registers read again and those that the accesses
// moved written back too, so that the device ends holding every backup value. The outcomes of
// both passes are appended in order.
int32_t RestoreDevice(const RegisterAccess& access, bool map32, std::vector<CompareRow>& rows,
                      BatchProgress progress, ResultSink& results,
                      std::vector<WriteOutcome>& outcomes);

}  // namespace vorlik::regdesk
