/*
 * Maps a check's kind and outcome onto the check window: its column headers, a row of cells per
 * entry, its failure count and the stored choice of check.
 */
#include "check_window_rules.h"

#include "check_report.h"

namespace vorlik::regdesk {

std::vector<std::string_view> CheckGridColumns(CheckKind kind) {
  if (kind == CheckKind::kDefault) return {"Addr", "Bits", "Read", "Default", "PIC"};
  return {"Addr", "Valid bits"};
}

std::vector<std::string> CheckGridRow(CheckKind kind, const CheckEntry& entry) {
  if (kind == CheckKind::kDefault) return {entry.key, entry.bits, entry.read, entry.expected, ""};
  return {entry.key, entry.bits};
}

std::vector<std::vector<std::string>> CheckGridRows(CheckKind kind, const CheckOutcome& outcome) {
  std::vector<std::vector<std::string>> rows;
  if (kind == CheckKind::kReserve) {
    // Reserve rows list the reads, then the writes, and each names its sheet in the second column,
    // where other kinds show bits.
    for (const CheckEntry& e : outcome.results) rows.push_back({e.key, kReserveReadSheet});
    for (const CheckEntry& e : outcome.writes) rows.push_back({e.key, kReserveWriteSheet});
    return rows;
  }
  for (const CheckEntry& e : outcome.results) rows.push_back(CheckGridRow(kind, e));
  return rows;
}

int CheckFailureCount(CheckKind kind, const CheckOutcome& outcome) {
  switch (kind) {
    case CheckKind::kDummy:
    case CheckKind::kDdr: return outcome.errors;
    case CheckKind::kDefault: return outcome.differences;
    // Reserve counts every listed read and write as a failure.
    case CheckKind::kReserve: return static_cast<int>(outcome.results.size() + outcome.writes.size());
  }
  return 0;
}

bool ChooseCheck(CheckChoice& choice, CheckKind kind) {
  // Picking the kind already chosen keeps its path and returns false; a new kind clears the path.
  if (choice.kind == kind) return false;
  choice.kind = kind;
  choice.path.clear();
  return true;
}

CheckKind CheckKindOf(int storedValue) {
  // A stored value outside 0 .. 3, such as -1 or 7, falls back to the default check.
  return storedValue >= 0 && storedValue <= 3 ? static_cast<CheckKind>(storedValue)
                                              : CheckKind::kDefault;
}

}  // namespace vorlik::regdesk
