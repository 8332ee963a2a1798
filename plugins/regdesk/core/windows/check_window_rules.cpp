/*
 * Turns a check's outcome into what the check window shows: the grid's headers and rows for each
 * check kind, and the total and failure counts. It also keeps the chosen check and its information
 * file consistent, and works out which file to preselect.
 */
#include "plugins/regdesk/core/windows/check_window_rules.h"

#include <filesystem>

#include "plugins/regdesk/core/report/check_report.h"

namespace vorlik::regdesk {

std::vector<std::string_view> CheckGridColumns(CheckKind kind) {
  if (kind == CheckKind::kDefault) return {"Addr", "Bits", "Read", "Default", "PIC"};
  return {"Addr", "Valid bits"};
}

std::vector<CheckGridRow> CheckGridRows(CheckKind kind, const CheckOutcome& outcome,
                                        bool failingOnly) {
  std::vector<CheckGridRow> rows;
  // Reserve rows ignore failingOnly. Every entry of both lists is listed and marked failed, so
  // each one is drawn red.
  if (kind == CheckKind::kReserve) {
    for (const CheckEntry& e : outcome.results) rows.push_back({{e.key, kReserveReadSheet}, true});
    for (const CheckEntry& e : outcome.writes) rows.push_back({{e.key, kReserveWriteSheet}, true});
    return rows;
  }
  for (const CheckRow& r : outcome.rows) {
    if (failingOnly && !r.failed) continue;
    if (kind == CheckKind::kDefault)
      rows.push_back({{r.key, r.bits, r.read, r.expected, ""}, r.failed});
    else
      rows.push_back({{r.key, r.bits}, r.failed});
  }
  return rows;
}

std::string TotalCountText(const CheckOutcome& outcome) {
  std::string text = std::to_string(outcome.total);
  // For example, a total of 120 with 8 not checked gives "120 (8 not checked)", and with none not
  // checked it gives just "120".
  if (outcome.notChecked > 0) text += " (" + std::to_string(outcome.notChecked) + " not checked)";
  return text;
}

int CheckFailureCount(CheckKind kind, const CheckOutcome& outcome) {
  switch (kind) {
    case CheckKind::kDummy:
    case CheckKind::kDdr: return outcome.errors;
    case CheckKind::kDefault: return outcome.differences;
    case CheckKind::kReserve: return static_cast<int>(outcome.results.size() + outcome.writes.size());
  }
  return 0;
}

bool ChooseCheck(CheckChoice& choice, CheckKind kind) {
  // Choosing the check already chosen returns false and keeps the path.
  if (choice.kind == kind) return false;
  choice.kind = kind;
  choice.path.clear();
  return true;
}

std::string PreselectedInfoFile(const CheckChoice& choice, const std::string& controllerFolder) {
  // A chosen path always wins. The error_code form of is_regular_file keeps a file system failure
  // from throwing, and such a failure counts as no file.
  if (!choice.path.empty() || controllerFolder.empty()) return choice.path;
  const std::string own = BuiltInInfoFile(controllerFolder, choice.kind);
  std::error_code error;
  return std::filesystem::is_regular_file(own, error) ? own : std::string();
}

CheckKind CheckKindOf(int storedValue) {
  // The values 0 to 3 are cast straight to CheckKind. For example, -1 or 4 gives kDefault.
  return storedValue >= 0 && storedValue <= 3 ? static_cast<CheckKind>(storedValue)
                                              : CheckKind::kDefault;
}

}  // namespace vorlik::regdesk
