// One run of a register check as the check window makes it: the information file loaded for the
// chosen check, the check on the progress window's worker, and the report offered afterwards.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "plugins/regdesk/core/checks/reg_info_file.h"
#include "plugins/regdesk/core/checks/register_check.h"
#include "plugins/regdesk/core/report/check_report.h"

namespace vorlik::regdesk {

// The progress window's title while the report is written.
inline constexpr std::string_view kSavingTitle = "Sav...";

struct CheckInput {
  CheckKind kind = CheckKind::kDummy;
  std::vector<CheckRecord> records;          // dummy, default and DDR checks
  std::vector<ReserveRecord> reserveRecords;  // reserve check
  // "Total count:" before the check has run.
  int Count() const;
};

// Loads the information file at `path` for `kind`. None when it can be used, otherwise the message
// to show (InfoFileMessage): the check's own text for a missing file, "This file is illegal!" for
// records out of order, what is wrong with a damaged one.
std::optional<std::string> LoadCheckInput(CheckKind kind, const std::string& path,
                                          CheckInput& input);

// The progress operation a check runs as: 4 dummy, 5 default, 7 DDR, 9 reserve.
OperationCode CheckOperation(CheckKind kind);

// The worker's part: the check of `input.kind`, then, when it visited every record (the reserve
// check also after a cancel), the question for a workbook ("Excel file|*.xlsx||", through
// `context.prompt`) and, with one, the report written there under the title "Sav...". The
// result is the check's; a report that fails replaces a result of 0 (and the reserve check's
// cancel) with its own code, so a lost report is never reported as success. `selection` and
// `saved` serve the default check only.
int32_t RunCheckAndReport(const CheckContext& context, const CheckInput& input,
                          std::span<const uint8_t> selection, SavedRegisters& saved,
                          const std::string& programFolder, CheckOutcome& outcome);

}  // namespace vorlik::regdesk
