/*
 * Wraps the spreadsheet library loaded at run time: each public method resolves one export by name
 * through Export, converts UTF-8 text to wide strings and passes the library's result through. A
 * missing export gives kExcelMissingExport instead of a call. WriteBlock, SetCellsText and
 * NameWorksheet add bounds checks, the row-to-column reordering and unique sheet naming on top of
 * the raw exports. Load must find the library first, either directly or through the first Export.
 */
#include "plugins/regdesk/core/report/spreadsheet_binding.h"

#include <algorithm>
#include <cwchar>
#include <utility>

#include "platform/core/code_page.h"

namespace vorlik::regdesk {

namespace {

// 29 characters plus "~" make 30, which stays within the 31-character limit.
constexpr size_t kCutLength = 29;
constexpr size_t kNameBuffer = 100000;
constexpr size_t kErrorBuffer = 4096;

using NoArguments = int (*)();
using OneInt = int (*)(int);
using OneText = int (*)(const wchar_t*);
using TextOut = int (*)(wchar_t*, int);
using FourInts = int (*)(int, int, int, int);
using Texts = int (*)(int, int, int, int, const wchar_t* const*);
using NameAt = int (*)(int, const wchar_t*);
using NameOut = int (*)(int, wchar_t*, int);
using OneFloat = int (*)(float);
using Width = int (*)(int, int, float);

// Every text handed to the library goes through this conversion, and every text it returns comes
// back through WideToUtf8.
std::wstring Wide(const std::string& text) { return platform::Utf8ToWide(text); }

}  // namespace

// Length is counted in wide characters. A 31-character name is kept as given, and a 40-character
// one becomes its first 29 characters and "~".
std::string CutSheetName(const std::string& name) {
  const std::wstring wide = Wide(name);
  if (wide.size() <= kExcelSheetNameLimit) return name;
  return platform::WideToUtf8(wide.substr(0, kCutLength)) + "~";
}

// ExitExcel is called here only when its export was resolved, so a run that never reached it does
// not resolve it now.
CLxExcelComm::~CLxExcelComm() {
  if (exitResolved_) ExitExcel();
  library_.Close();
}

// A non-empty path is remembered even when opening fails, so a later Load() or Export retries the
// same file.
bool CLxExcelComm::Load(const std::string& path) {
  if (!path.empty()) path_ = path;
  if (library_.IsOpen()) return true;
  if (path_.empty()) return false;
  return library_.Open(path_);
}

// Found exports are cached by name. A missing one is not cached, so each call for it tries Load
// and the lookup again.
void* CLxExcelComm::Export(const char* name) {
  for (const auto& [known, address] : exports_)
    if (known == name) return address;
  if (!Load()) return nullptr;
  void* address = library_.Symbol(name);
  if (address) exports_.emplace_back(name, address);
  if (address && std::string_view(name) == "ExitExcel") exitResolved_ = true;
  return address;
}

int CLxExcelComm::StartExcel() { return Call<NoArguments>("StartExcel"); }
int CLxExcelComm::NewWorkbook() { return Call<NoArguments>("NewWorkbook"); }
int CLxExcelComm::OpenWorkbook(const std::string& path) {
  return Call<OneText>("OpenWorkbook", Wide(path).c_str());
}
int CLxExcelComm::SaveWorkbook() { return Call<NoArguments>("SaveWorkbook"); }
int CLxExcelComm::SaveAsWorkbook(const std::string& path) {
  return Call<OneText>("SaveAsWorkbook", Wide(path).c_str());
}
int CLxExcelComm::InsertWorksheet(int position) { return Call<OneInt>("InsertWorksheet", position); }
int CLxExcelComm::SelectWorksheetByIndex(int position) {
  return Call<OneInt>("SelectWorksheetByIndex", position);
}
int CLxExcelComm::SelectWorksheetByName(const std::string& name) {
  return Call<OneText>("SelectWorksheetByName", Wide(name).c_str());
}
// One extra wide character beyond the size given to the library keeps the buffer terminated. A
// non-zero result gives an empty text.
std::string CLxExcelComm::LastError() {
  std::wstring buffer(kErrorBuffer + 1, L'\0');
  if (Call<TextOut>("GetLastErrorText", buffer.data(), static_cast<int>(kErrorBuffer)) != 0) return {};
  // This trims the buffer at the first terminator, dropping the unused padding.
  buffer.resize(std::wcslen(buffer.c_str()));
  return platform::WideToUtf8(buffer);
}

std::string CLxExcelComm::GetWorksheetName(int position) {
  std::wstring buffer(kNameBuffer + 1, L'\0');
  if (Call<NameOut>("GetWorksheetName", position, buffer.data(), static_cast<int>(kNameBuffer)) != 0)
    return {};
  buffer.resize(std::wcslen(buffer.c_str()));
  return platform::WideToUtf8(buffer);
}
int CLxExcelComm::SetWorksheetName(int position, const std::string& name) {
  return Call<NameAt>("SetWorksheetName", position, Wide(name).c_str());
}
int CLxExcelComm::GetWorksheetCount() { return Call<NoArguments>("GetWorksheetCount"); }
int CLxExcelComm::CloseWorkbook() { return Call<OneInt>("CloseWorkbook", 0); }
int CLxExcelComm::ExitExcel() { return Call<NoArguments>("ExitExcel"); }
// Selections always start at column 1. For example, SelectCells(2, 5, 7) selects rows 2 to 5,
// columns 1 to 7.
int CLxExcelComm::SelectCells(int firstRow, int lastRow, int lastColumn) {
  return Call<FourInts>("SelectCells", firstRow, 1, lastRow, lastColumn);
}
int CLxExcelComm::SetHorAlign(int align) { return Call<OneInt>("SetHorAlign", align); }
int CLxExcelComm::SetVerAlign(int align) { return Call<OneInt>("SetVerAlign", align); }
int CLxExcelComm::SetBackGroundColor(int colour) { return Call<OneInt>("SetBackGroundColor", colour); }
int CLxExcelComm::SetFontName(const std::string& name) {
  return Call<OneText>("SetFontName", Wide(name).c_str());
}
int CLxExcelComm::SetFontSize(float size) { return Call<OneFloat>("SetFontSize", size); }
int CLxExcelComm::SetFontColor(int colour) { return Call<OneInt>("SetFontColor", colour); }
int CLxExcelComm::SetColsWidth(int firstColumn, int lastColumn, float width) {
  return Call<Width>("SetColsWidth", firstColumn, lastColumn, width);
}
int CLxExcelComm::SetBorderLine(int index, int lineStyle, int colourIndex, int weight) {
  return Call<FourInts>("SetBorderLine", index, lineStyle, colourIndex, weight);
}
int CLxExcelComm::SetCellFormat(const std::string& format) {
  return Call<OneText>("SetCellFormat", Wide(format).c_str());
}

int CLxExcelComm::SetCellsText(int firstRow, int firstColumn, int lastRow, int lastColumn,
                               const std::vector<std::string>& texts) {
  if (firstRow <= 0 || firstColumn <= 0 || lastRow <= 0 || lastColumn <= 0) return kExcelBadCells;
  if (firstRow > lastRow) std::swap(firstRow, lastRow);
  if (firstColumn > lastColumn) std::swap(firstColumn, lastColumn);
  // For rows 1 to 3 and columns 1 to 2 this is 6 cells. Texts beyond that count are ignored.
  const size_t cells = size_t(lastRow - firstRow + 1) * size_t(lastColumn - firstColumn + 1);
  if (texts.size() < cells) return kExcelBadCells;
  std::vector<std::wstring> wide;
  wide.reserve(cells);
  for (size_t k = 0; k < cells; ++k) wide.push_back(Wide(texts[k]));
  std::vector<const wchar_t*> pointers;
  // The pointers are taken only after every wide string exists, so they stay valid for the whole
  // call.
  for (const std::wstring& text : wide) pointers.push_back(text.c_str());
  return Call<Texts>("SetCellsText", firstRow, firstColumn, lastRow, lastColumn, pointers.data());
}

int CLxExcelComm::WriteBlock(int lastRow, int columns, const std::vector<std::string>& rowMajor) {
  if (lastRow <= 0 || columns <= 0 || rowMajor.size() != size_t(lastRow) * size_t(columns))
    return kExcelBadCells;
  std::vector<std::string> columnMajor;
  columnMajor.reserve(rowMajor.size());
  // This transposes the list because SetCellsText takes texts column after column. Two rows a b c
  // and d e f become a d b e c f.
  for (int c = 0; c < columns; ++c)
    for (int r = 0; r < lastRow; ++r) columnMajor.push_back(rowMajor[size_t(r) * columns + c]);
  return SetCellsText(1, 1, lastRow, columns, columnMajor);
}

int CLxExcelComm::NameWorksheet(int position, const std::string& name) {
  const std::string cut = CutSheetName(name);
  // If "Data" already names a sheet, the candidates tried are "Data1", then "Data2", and so on.
  std::string candidate = cut;
  // Only a sheet found (0) asks for another name: a library that cannot answer must not loop.
  for (int counter = 1; SelectWorksheetByName(candidate) == 0; ++counter)
    candidate = cut + std::to_string(counter);
  // The target sheet is selected again after the name probes, before it is renamed.
  SelectWorksheetByIndex(position);
  return SetWorksheetName(position, candidate);
}

}  // namespace vorlik::regdesk
