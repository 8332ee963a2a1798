// The report routine of the checks over the spreadsheet binding.
#include <filesystem>

#include "common/files/file_replace.h"
#include "plugins/regdesk/core/database/ip_db.h"
#include "plugins/regdesk/core/report/check_report.h"
#include "plugins/regdesk/core/report/spreadsheet_binding.h"

namespace vorlik::regdesk {

namespace {

constexpr int kAreaExtraRows = 10;
constexpr int kCheckAreaColumns = 10;  // the register checks' sheets format ten columns
constexpr int kReserveColumns = 4;     // the reserve check's sheets only their four
constexpr float kHeaderFontSize = 12.0f;
constexpr float kBodyFontSize = 9.0f;
constexpr float kWideColumn = 30.0f;
constexpr int kBorderIndexes[] = {7, 8, 10, 9, 11, 12};

struct SheetLayout {
  std::string name;
  std::vector<std::string> headers;
  int wideColumn;   // the column 30 wide
  int areaColumns;  // the columns given the font and the text format
};

// Loads the library, asking once for it to be put in place.
bool LoadLibrary(CLxExcelComm& excel, const ReportRequest& request, platform::UserPrompt& prompt) {
  const std::string path = request.programFolder + kSpreadsheetLibrary;
  if (excel.Load(path)) return true;
  if (prompt.Message(kNeedLibraryQuestion, platform::PromptButtons::OkCancel,
                     platform::PromptIcon::Question) == platform::PromptAnswer::Ok &&
      excel.Load(path))
    return true;
  prompt.Message(kInitExcelFailText, platform::PromptButtons::Ok, platform::PromptIcon::Error);
  return false;
}

// Shows why the library failed, after `what` when given; `result` back.
int Explain(CLxExcelComm& excel, platform::UserPrompt& prompt, int result, const std::string& what = {}) {
  const std::string why = excel.LastError();
  const std::string text = what.empty() ? why : why.empty() ? what : what + ": " + why;
  if (!text.empty()) prompt.Message(text, platform::PromptButtons::Ok, platform::PromptIcon::Warning);
  return result;
}

// Steps 4 to 10 for one sheet: the old sheet of the name kept as "_Backup", the new sheet at the
// end with its header, body, fonts, alignment and borders, then the workbook saved.
int WriteSheet(CLxExcelComm& excel, const SheetLayout& layout,
               const std::vector<std::vector<std::string>>& rows, platform::UserPrompt& prompt,
               ProgressSink& progress, int& step, int steps) {
  excel.SelectWorksheetByIndex(1);
  const int count = excel.GetWorksheetCount();
  const std::string backup = layout.name + "_Backup";
  for (int position = 1; position <= count; ++position)
    if (excel.GetWorksheetName(position) == layout.name)
      if (int result = excel.NameWorksheet(position, backup))
        return Explain(excel, prompt, result, "The sheet \"" + layout.name + "\" cannot be renamed \"" + backup + "\"");
  if (int result = excel.InsertWorksheet(count + 1)) return Explain(excel, prompt, result);
  if (int result = excel.NameWorksheet(count + 1, layout.name))
    return Explain(excel, prompt, result, "The sheet \"" + layout.name + "\" cannot be named");
  excel.SelectWorksheetByIndex(count + 1);

  const int columns = static_cast<int>(layout.headers.size());
  const int entries = static_cast<int>(rows.size());
  excel.SelectCells(1, 1, columns);
  excel.SetBackGroundColor(kExcelHeaderColour);
  excel.SetFontSize(kHeaderFontSize);
  excel.SetColsWidth(layout.wideColumn, layout.wideColumn, kWideColumn);
  excel.SelectCells(1, entries + kAreaExtraRows, layout.areaColumns);
  excel.SetFontColor(kExcelBlack);
  excel.SetFontName(kReportFont);
  excel.SetCellFormat(kExcelTextFormat);

  std::vector<std::string> cells = layout.headers;
  for (const std::vector<std::string>& row : rows) {
    cells.insert(cells.end(), row.begin(), row.end());
    progress.SetPosition(++step > steps ? steps : step);
  }
  const int lastRow = entries + 1;
  if (int result = excel.WriteBlock(lastRow, columns, cells)) return Explain(excel, prompt, result);
  if (lastRow >= 2) {
    excel.SelectCells(2, lastRow, columns);
    excel.SetFontSize(kBodyFontSize);
  }
  excel.SelectCells(1, lastRow, columns);
  excel.SetHorAlign(kExcelCentre);
  excel.SetVerAlign(kExcelCentre);
  for (int index : kBorderIndexes) excel.SetBorderLine(index, 1, 0, 2);
  if (int result = excel.SaveWorkbook()) return Explain(excel, prompt, result);
  return 0;
}

std::vector<CLxIp> ControllerIps(const std::string& controllerFolder) {
  std::vector<CLxIp> ips;
  CLxDBIP().Load(controllerFolder + "IPDB.bin", ips);
  return ips;
}

const CLxIp* IpAt(const std::vector<CLxIp>& ips, uint32_t position) {
  return position < ips.size() ? &ips[position] : nullptr;
}

std::vector<std::vector<std::string>> CheckRows(const std::vector<CheckEntry>& entries,
                                                const std::vector<CLxIp>& ips) {
  std::vector<std::vector<std::string>> rows;
  for (const CheckEntry& e : entries) {
    const CLxIp* ip = IpAt(ips, e.reference);
    rows.push_back({e.key, e.bits, e.expected, e.read, ip ? ip->ipTextB : "", "", e.status});
  }
  return rows;
}

std::vector<std::vector<std::string>> ReserveRows(const std::vector<CheckEntry>& entries,
                                                  const std::vector<CLxIp>& ips) {
  std::vector<std::vector<std::string>> rows;
  for (const CheckEntry& e : entries) {
    const CLxIp* ip = IpAt(ips, e.reference);
    rows.push_back({e.key, ip ? ip->ipTextB : "", ip ? ip->ipTextC : "", e.status});
  }
  return rows;
}

}  // namespace

std::string CheckSheetName(CheckKind kind) {
  switch (kind) {
    case CheckKind::kDummy: return kDummySheet;
    case CheckKind::kDefault: return kDefaultSheet;
    case CheckKind::kDdr: return kDdrSheet;
    case CheckKind::kReserve: return kReserveReadSheet;
  }
  return {};
}

int32_t WriteCheckReport(const ReportRequest& request, CheckKind kind, const CheckOutcome& outcome,
                         platform::UserPrompt& prompt, ProgressSink& progress) {
  const bool reserve = kind == CheckKind::kReserve;
  // Every failure to set up the workbook is reported: the reserve check's code for all of them,
  // "Create Report File Fail!" for the others.
  const int32_t setupFailure = reserve ? kResultInitExcelFail : kResultCreateReportFail;
  // A workbook that may not be written, or a pipe or device that would block the reader, is
  // refused before anything is read or made.
  if (const std::optional<std::string> refusal = files::ReplaceRefusal(request.path)) {
    prompt.Message(*refusal, platform::PromptButtons::Ok, platform::PromptIcon::Warning);
    return setupFailure;
  }
  CLxExcelComm excel;
  if (!LoadLibrary(excel, request, prompt)) return kResultInitExcelFail;
  if (excel.StartExcel() != 0 || excel.NewWorkbook() != 0) return Explain(excel, prompt, setupFailure);
  // A workbook already there keeps its sheets: it is opened, never saved over first.
  std::error_code error;
  if (!std::filesystem::exists(request.path, error) && excel.SaveAsWorkbook(request.path) != 0)
    return Explain(excel, prompt, setupFailure);
  if (excel.OpenWorkbook(request.path) != 0) {
    Explain(excel, prompt, setupFailure);
    excel.CloseWorkbook();
    excel.ExitExcel();
    return setupFailure;
  }

  const std::vector<CLxIp> ips = ControllerIps(request.controllerFolder);
  std::vector<std::pair<SheetLayout, std::vector<std::vector<std::string>>>> sheets;
  if (reserve) {
    const std::vector<std::string> headers = {"Addr", "PIC_SD", "PIC_DIC", "Comments"};
    const SheetLayout read{kReserveReadSheet, headers, kReserveColumns, kReserveColumns};
    const SheetLayout write{kReserveWriteSheet, headers, kReserveColumns, kReserveColumns};
    sheets.push_back({read, ReserveRows(outcome.results, ips)});
    sheets.push_back({write, ReserveRows(outcome.writes, ips)});
  } else {
    std::vector<std::string> headers = {"Addr", "Bits", kind == CheckKind::kDefault ? "Default" : "Write",
                                        "Read", "PIC", kConfirmedHeader, "Comments"};
    sheets.push_back({{CheckSheetName(kind), headers, 7, kCheckAreaColumns}, CheckRows(outcome.results, ips)});
    sheets.push_back({{kManualSheet, headers, 7, kCheckAreaColumns}, CheckRows(outcome.manual, ips)});
  }
  int steps = 0;
  for (const auto& sheet : sheets) steps += static_cast<int>(sheet.second.size());
  progress.SetRange(steps);
  int step = 0;
  int32_t result = 0;
  for (size_t sheet = 0; sheet < sheets.size(); ++sheet) {
    const auto& [layout, rows] = sheets[sheet];
    if (reserve) {
      // "1/2: Save ReserveErrorR", then "2/2: Save ReserveErrorW".
      progress.ShowTitle(std::to_string(sheet + 1) + "/" + std::to_string(sheets.size()) +
                         ": Save " + layout.name);
      step = 0;
      progress.SetRange(static_cast<int>(rows.size()));
      progress.SetPosition(0);
    }
    if (WriteSheet(excel, layout, rows, prompt, progress, step,
                   reserve ? static_cast<int>(rows.size()) : steps) != 0) {
      result = reserve ? kResultInitExcelFail : kResultCreateReportFail;
      break;
    }
  }
  excel.CloseWorkbook();
  excel.ExitExcel();
  return result;
}

}  // namespace vorlik::regdesk
