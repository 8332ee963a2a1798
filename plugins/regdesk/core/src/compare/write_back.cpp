// Operations 2 and 14, and the single write of one row: backup values back into the device.
#include "dump_compare.h"

namespace vorlik::regdesk {

int32_t WriteBackupValue(const RegisterAccess& access, bool map32, const CompareRow& row) {
  const std::optional<uint32_t> value =
      DumpValue(row.backup, map32 ? kValueLimit32 : kValueLimit16);
  // A backup value that does not parse, or exceeds 0xFF on a 16-bit map, gives not writable
  // without touching the device.
  if (!value || (!map32 && *value > 0xFF)) return kResultNotWritable;
  if (!map32) {
    uint8_t readBack = 0;
    return access.WriteByKey(row.key, static_cast<uint8_t>(*value), 0, readBack);
  }
  // On the 32-bit map the row key is the address, parsed like the value; a read-back that differs
  // from the written value counts as not writable.
  const std::optional<uint32_t> address = DumpValue(row.key, kValueLimit32);
  if (!address) return kResultNotWritable;
  CLxComm& comm = access.Comm();
  if (int32_t result = comm.Write32BitRegEx(*address, *value)) return result;
  uint32_t readBack = 0;
  if (int32_t result = comm.Read32BitRegEx(*address, &readBack)) return result;
  return readBack == *value ? 0 : kResultNotWritable;
}

int32_t WriteDifferences(const RegisterAccess& access, bool map32, std::vector<CompareRow>& rows,
                         BatchProgress progress, ResultSink& results,
                         std::vector<WriteOutcome>& outcomes,
                         const std::function<void(const CompareRow&)>& written) {
  outcomes.clear();
  ProgressSteps steps(progress.sink, progress.control, static_cast<int>(rows.size()));
  for (CompareRow& row : rows) {
    if (!steps.Step()) return kResultUserCancel;
    // Rows that match or have no backup value still take their progress step.
    if (!row.Differs() || row.backup.empty()) continue;
    const int32_t result = WriteBackupValue(access, map32, row);
    results.PostResult(result);
    outcomes.push_back({row.key, result});
    // Each attempted write is posted and recorded; the first failure stops the run, so later rows
    // stay unwritten and this row keeps its current value.
    if (result != 0) return result;
    row.current = row.backup;
    if (written) written(row);
  }
  steps.Finish();
  return 0;
}

}  // namespace vorlik::regdesk
