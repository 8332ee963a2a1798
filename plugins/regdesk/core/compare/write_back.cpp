// Operations 2 and 14, and the single write of one row: backup values back into the device.

#include "platform/core/text_format.h"
#include "plugins/regdesk/core/compare/dump_compare.h"
#include "plugins/regdesk/core/operations/page_read.h"

namespace vorlik::regdesk {

namespace {

// A plain or 32-bit register's key: no '_' parts.
bool IsPlainKey(std::string_view key) { return key.find('_') == std::string_view::npos; }

}  // namespace

int32_t WriteBackupValue(const RegisterAccess& access, bool map32, const CompareRow& row) {
  const std::optional<uint32_t> value =
      DumpValue(row.backup, map32 ? kValueLimit32 : kValueLimit16);
  // A 16-bit map register holds one byte, so a larger backup value is refused before any access.
  // Example: "1FF" parses to 511, which is above 0xFF and gives kResultNotWritable.
  if (!value || (!map32 && *value > 0xFF)) return kResultNotWritable;
  if (!map32) {
    uint8_t readBack = 0;
    // The result of WriteByKey is returned as it stands; the value it reads back is not looked at
    // here.
    return access.WriteByKey(row.key, static_cast<uint8_t>(*value), 0, readBack);
  }
  // A 32-bit row's key is its address text, parsed by the same rules as a value, so a key with '_'
  // parts or other non-hex text gives no address.
  const std::optional<uint32_t> address = DumpValue(row.key, kValueLimit32);
  if (!address) return kResultNotWritable;
  CLxComm& comm = access.Comm();
  if (int32_t result = comm.Write32BitRegEx(*address, *value)) return result;
  uint32_t readBack = 0;
  // The write alone is not trusted: the register is read back, and a differing value gives
  // kResultNotWritable while a device error is returned as is.
  if (int32_t result = comm.Read32BitRegEx(*address, &readBack)) return result;
  return readBack == *value ? 0 : kResultNotWritable;
}

int32_t WriteDifferences(const RegisterAccess& access, bool map32, std::vector<CompareRow>& rows,
                         BatchProgress progress, ResultSink& results,
                         std::vector<WriteOutcome>& outcomes,
                         const std::function<void(const CompareRow&)>& written) {
  outcomes.clear();
  // Sized by the row count; each row takes exactly one step, in whichever pass matches its key.
  ProgressSteps steps(progress.sink, progress.control, static_cast<int>(rows.size()));
  int32_t failure = 0;
  // Ports, OSD and USB entries first: reaching them moves index, page and address registers,
  // which the plain registers' rows then put back to their backup values.
  for (bool plainPass : {false, true}) {
    for (CompareRow& row : rows) {
      if (IsPlainKey(row.key) != plainPass) continue;
      // The step comes before the skip of equal rows so the progress covers every row, and a
      // cancel ends the run between two rows.
      if (!steps.Step()) return kResultUserCancel;
      if (!row.Differs() || row.backup.empty()) continue;
      const int32_t result = WriteBackupValue(access, map32, row);
      results.PostResult(result);
      outcomes.push_back({row.key, row.current, row.backup, result});
      if (result == kResultNotWritable) {
        // The register did not take the value (read-only bits that moved): the next ones may.
        if (failure == 0) failure = result;
        continue;
      }
      // A device error stops both passes; the rows after it keep their current values and get no
      // outcome.
      if (result != 0) return result;
      row.current = row.backup;
      if (written) written(row);
    }
  }
  steps.Finish();
  return failure;
}

int32_t RefreshPlainRows(const RegisterAccess& access, std::vector<CompareRow>& rows) {
  // The image is indexed by the full register address. Example: address 0x1234 reads page 0x12,
  // offset 0x34, and the byte lands at image[0x1234].
  std::vector<uint8_t> image(kImageSize);
  for (CompareRow& row : rows) {
    const std::optional<RegisterKey> key = ParseRegisterKey(row.key);
    if (!key || key->form != KeyForm::kPlain) continue;
    if (int32_t result = ReadPagePart(access, key->address >> 8, key->address & 0xFF, 1,
                                      std::span<uint8_t, kImageSize>(image), nullptr))
      return result;
    row.current = platform::HexDigits(image[key->address], 2);
  }
  return 0;
}

int32_t RestoreDevice(const RegisterAccess& access, bool map32, std::vector<CompareRow>& rows,
                      BatchProgress progress, ResultSink& results,
                      std::vector<WriteOutcome>& outcomes) {
  const int32_t first = WriteDifferences(access, map32, rows, progress, results, outcomes);
  // A device error or a cancel ends the restore after the first pass, and so does the 32-bit map,
  // whose reads move nothing.
  if ((first != 0 && first != kResultNotWritable) || map32) return first;
  // The second pass gets a list of its own because WriteDifferences clears the list it is given.
  std::vector<WriteOutcome> moved;
  int32_t result = RefreshPlainRows(access, rows);
  if (result == 0) result = WriteDifferences(access, map32, rows, progress, results, moved);
  outcomes.insert(outcomes.end(), moved.begin(), moved.end());
  // The first pass's read-back failure is kept unless the second pass or the refresh ends in a
  // device error or a cancel, which then wins. Example: first gives kResultNotWritable and the
  // second 0, so kResultNotWritable is returned.
  return first != 0 && (result == 0 || result == kResultNotWritable) ? first : result;
}

}  // namespace vorlik::regdesk
