// CLxExcelComm: the binding of the spreadsheet library DLL/DEDiradAZ.so through which the check
// reports are written. One object per report run; each export is looked up on first use.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/dynamic_library.h"

namespace vorlik::regdesk {

// The library's path below the program folder.
inline constexpr char kSpreadsheetLibrary[] = "DLL/DEDiradAZ.so";

// Results of the binding itself (the library's own results pass through).
inline constexpr int kExcelMissingExport = 20;  // the library lacks the export
inline constexpr int kExcelBadCells = 11;       // SetCellsText bounds or texts do not fit
inline constexpr int kExcelNoSuchSheet = 8;     // SelectWorksheetByName found none

// The callers' constants.
inline constexpr int kExcelCentre = -4108;
inline constexpr int kExcelHeaderColour = 0xC0FF;  // 0x00BBGGRR: red 255, green 192, blue 0
inline constexpr int kExcelBlack = 0;
inline constexpr char kExcelTextFormat[] = "@";
inline constexpr size_t kExcelSheetNameLimit = 31;

class CLxExcelComm {
 public:
  CLxExcelComm() = default;
  // Calls ExitExcel when it was looked up, then unloads the library.
  ~CLxExcelComm();
  CLxExcelComm(const CLxExcelComm&) = delete;
  CLxExcelComm& operator=(const CLxExcelComm&) = delete;

  // Loads the library once from `path` (absolute; empty keeps the path given before). True when
  // it is loaded.
  bool Load(const std::string& path = {});
  bool IsLoaded() const { return library_.IsOpen(); }

  int StartExcel();
  int NewWorkbook();
  int OpenWorkbook(const std::string& path);
  int SaveWorkbook();
  int SaveAsWorkbook(const std::string& path);
  int InsertWorksheet(int position);
  int SelectWorksheetByIndex(int position);
  int SelectWorksheetByName(const std::string& name);
  // The name of the sheet at `position`; empty when there is none.
  std::string GetWorksheetName(int position);
  int SetWorksheetName(int position, const std::string& name);
  int GetWorksheetCount();
  int CloseWorkbook();
  int ExitExcel();
  // Why the library's last call failed, in its words; empty when it does not say.
  std::string LastError();
  int SelectCells(int firstRow, int lastRow, int lastColumn);  // from column 1
  // Texts column after column; kExcelBadCells unless every bound is positive and there is a text
  // for every cell. Reversed bounds are swapped.
  int SetCellsText(int firstRow, int firstColumn, int lastRow, int lastColumn,
                   const std::vector<std::string>& texts);
  int SetHorAlign(int align);
  int SetVerAlign(int align);
  int SetBackGroundColor(int colour);
  int SetFontName(const std::string& name);
  int SetFontSize(float size);
  int SetFontColor(int colour);
  int SetColsWidth(int firstColumn, int lastColumn, float width);
  int SetBorderLine(int index, int lineStyle, int colourIndex, int weight);
  int SetCellFormat(const std::string& format);

  // Rows 1 .. lastRow of `columns` columns from a list row after row; kExcelBadCells when the
  // list has another size.
  int WriteBlock(int lastRow, int columns, const std::vector<std::string>& rowMajor);
  // Names the sheet at `position`: a name longer than 31 characters becomes its first 29 and "~";
  // while another sheet has the name, a counter 1, 2, ... is appended.
  int NameWorksheet(int position, const std::string& name);

 private:
  void* Export(const char* name);
  template <typename Function, typename... Arguments>
  int Call(const char* name, Arguments... arguments) {
    auto function = reinterpret_cast<Function>(Export(name));
    return function ? function(arguments...) : kExcelMissingExport;
  }

  std::string path_;
  platform::DynamicLibrary library_;
  std::vector<std::pair<std::string, void*>> exports_;
  bool exitResolved_ = false;
};

// The sheet name the wrapper gives for a wanted name before any counter: cut to 29 characters and
// "~" when longer than 31 (characters, not bytes).
std::string CutSheetName(const std::string& name);

}  // namespace vorlik::regdesk
