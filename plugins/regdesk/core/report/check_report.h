// The check reports: the results of a register check written as sheets of a workbook through the
// spreadsheet library (spreadsheet_binding.h), beside the sheets the workbook already holds.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/user_prompt.h"
#include "plugins/regdesk/core/checks/register_check.h"
#include "plugins/regdesk/core/operations/batch_operation.h"

namespace vorlik::regdesk {

inline constexpr int32_t kResultInitExcelFail = 0x020F;       // "Init excel fail!"
inline constexpr int32_t kResultCreateReportFail = 0x1801;    // "Create Report File Fail!"
inline constexpr char kNeedLibraryQuestion[] =
    "Need DEDiradAZ.dll, put it then click OK to continue?";
inline constexpr char kInitExcelFailText[] = "Init excel fail!";
inline constexpr char kReportFilter[] = "Excel file|*.xlsx||";

inline constexpr char kDummySheet[] = "DummyCheck";
inline constexpr char kDefaultSheet[] = "DefaultCheck";
inline constexpr char kDdrSheet[] = "DDRCheck";
inline constexpr char kManualSheet[] = "Manually";
inline constexpr char kReserveReadSheet[] = "ReserveErrorR";
inline constexpr char kReserveWriteSheet[] = "ReserveErrorW";
// The column reviewers fill in.
inline constexpr char kConfirmedHeader[] = "已确认";
inline constexpr char kReportFont[] = "微软雅黑";

struct ReportRequest {
  std::string path;              // the workbook, kept with its sheets when it exists
  std::string programFolder;     // where DLL/DEDiradAZ.so is, ending in "/"
  std::string controllerFolder;  // for IPDB.bin, ending in "/"
};

// The sheet name of a check's results.
std::string CheckSheetName(CheckKind kind);

// Writes the results of a dummy, default or DDR check and its manual list as the sheets
// `sheetName` and "Manually"; a sheet of either name already in the workbook is kept, renamed
// with "_Backup", and every other sheet of an existing workbook stays exactly as it was. Returns 0,
// kResultInitExcelFail when the library cannot be loaded (after the question, answered through
// `prompt`), or kResultCreateReportFail when the workbook cannot be made, opened or saved, after
// telling why through `prompt`. A workbook that may not be written, a folder, a pipe or a device
// is refused ("Save file fail!" and the reason) before anything is read; any failure leaves an
// existing workbook as it was.
int32_t WriteCheckReport(const ReportRequest& request, CheckKind kind, const CheckOutcome& outcome,
                         platform::UserPrompt& prompt, ProgressSink& progress);

}  // namespace vorlik::regdesk
