// The check window's rules that need no widget: its grid's columns per check, which count labels
// it shows, and what choosing another check clears.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "plugins/regdesk/core/checks/reg_info_file.h"
#include "plugins/regdesk/core/checks/register_check.h"

namespace vorlik::regdesk {

// The file chooser's filter.
inline constexpr char kInfoFileFilter[] = ".bin |*.bin||";

// The grid's header row: "Addr", "Valid bits" (dummy, DDR, reserve) or "Addr", "Bits", "Read",
// "Default", "PIC" (default check).
std::vector<std::string_view> CheckGridColumns(CheckKind kind);
// A row of the grid: its cells in the columns above; a failing row's bits cell is drawn red.
struct CheckGridRow {
  std::vector<std::string> cells;
  bool failed = false;
  bool operator==(const CheckGridRow&) const = default;
};

// The grid's rows after a run, finished or not: every record the dummy, default and DDR checks
// tested (the default check's "Read" column "%02X" of the value read), or with `failingOnly` the
// failing ones alone. The reserve check lists ReserveErrorR, then ReserveErrorW, each row naming
// its list in the second column.
std::vector<CheckGridRow> CheckGridRows(CheckKind kind, const CheckOutcome& outcome,
                                        bool failingOnly);
// "Total count:" after a run: the records of the file, and how many the default check did not
// check because their pages were not read, as "N (M not checked)".
std::string TotalCountText(const CheckOutcome& outcome);

// The number beside the count label the check shows: its errors (dummy, DDR), its differences
// (default), or the entries of both lists (reserve).
int CheckFailureCount(CheckKind kind, const CheckOutcome& outcome);

// "Error count:" shows for the dummy and DDR checks, "Different count:" for the default and
// reserve checks.
constexpr bool ShowsErrorCount(CheckKind kind) {
  return kind == CheckKind::kDummy || kind == CheckKind::kDdr;
}
constexpr bool ShowsDifferentCount(CheckKind kind) { return !ShowsErrorCount(kind); }

// The window's choice: the check and its information file (settings "enumRegCheckType" and
// "strDummyInfoOrDefaultRegPath").
struct CheckChoice {
  CheckKind kind = CheckKind::kDefault;
  std::string path;
};

// Choosing another check clears the file (a file of one check does not suit another); true when
// the choice changed, so the window clears its path edit and count labels.
bool ChooseCheck(CheckChoice& choice, CheckKind kind);

// The information file the window shows: the one chosen, or, while none is, the current
// controller's own file of the check (in `controllerFolder`) when it exists.
std::string PreselectedInfoFile(const CheckChoice& choice, const std::string& controllerFolder);

// The check kind a stored "enumRegCheckType" stands for; the default check for a value out of
// range.
CheckKind CheckKindOf(int storedValue);

}  // namespace vorlik::regdesk
