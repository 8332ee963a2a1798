// DEDiradAZ.so: the spreadsheet library the register tool writes its check reports through. It
// keeps one workbook in memory, edited through the exports the way a spreadsheet application is
// driven (select a sheet, select cells, set texts and formats), and reads and writes real .xlsx
// files itself, so no spreadsheet application is needed. A workbook opened from a file keeps its
// sheets as the file has them: a save adds the new sheets to the file's package and renames, and
// changes nothing else. Every save replaces the file atomically, through a link to its target,
// keeping its permissions. No exception leaves an export; GetLastErrorText says why one failed.
#include <algorithm>
#include <cctype>
#include <cstring>
#include <cwchar>
#include <mutex>
#include <new>
#include <optional>
#include <vector>

#include "common/files/file_replace.h"
#include "libs/spreadsheet/package_sheets.h"
#include "libs/spreadsheet/workbook.h"
#include "libs/spreadsheet/zip_package.h"
#include "platform/core/code_page.h"

namespace {

using namespace vorlik::spreadsheet;

// Result codes; 8 is the callers' "no sheet of that name".
constexpr int kOk = 0;
// The codes from 1 up are failures; kOk is zero, so callers such as StyleCells can test a result
// with a plain if and pass a nonzero one on unchanged.
constexpr int kNotStarted = 1;
constexpr int kNoWorkbook = 2;
constexpr int kBadArgument = 3;
constexpr int kCannotRead = 4;
constexpr int kCannotWrite = 5;
constexpr int kNoPath = 6;
constexpr int kNoSuchSheet = 8;
constexpr int kKeptSheet = 9;  // a sheet of the opened file, whose cells are not edited
constexpr int kFailed = 10;    // out of memory or another unforeseen failure

// Border indexes of the callers: left, top, bottom, right, inside vertical, inside horizontal.
constexpr int kBorderLeft = 7, kBorderTop = 8, kBorderBottom = 9, kBorderRight = 10,
              kInsideVertical = 11, kInsideHorizontal = 12;
// Only this line style draws a border in SetBorderLine; every other value clears the edges it
// names.
constexpr int kLineContinuous = 1;

// A 1-based block of cells, with first <= last once SelectCells has set it. The default is the
// single cell at row 1, column 1, which NewWorkbook and OpenWorkbook restore.
struct Range {
  int firstRow = 1, firstColumn = 1, lastRow = 1, lastColumn = 1;
};

// The whole state behind the exports: at most one workbook at a time. Guarded holds `lock` while
// an export's body runs, so calls from several threads run one after another.
struct Application {
  std::mutex lock;
  // Set by StartExcel and cleared by ExitExcel; while it is false, the calls that check it return
  // kNotStarted.
  bool started = false;
  // Empty after ExitExcel or CloseWorkbook, so WithBook then answers kNoWorkbook.
  std::optional<Workbook> book;
  std::optional<ZipPackage> opened;  // the file the workbook was opened from
  // Where SaveWorkbook writes. It is empty for a workbook from NewWorkbook until SaveAsWorkbook
  // succeeds, and SaveWorkbook returns kNoPath meanwhile.
  std::string path;
  std::string lastError;
  // Zero-based index into book->sheets of the sheet that the cell, style and width calls edit.
  size_t active = 0;
  Range selection;
};

// Function-local static: it is built on the first call and shared by all exports for the life of
// the library.
Application& App() {
  static Application app;
  return app;
}

// A null pointer is read as an empty text rather than dereferenced.
std::string Utf8(const wchar_t* text) { return text ? vorlik::platform::WideToUtf8(text) : std::string(); }

// Sheet names match regardless of case, byte by byte through std::tolower. std::ranges::equal also
// requires equal lengths, so "sheet1" matches "SHEET1" but not "Sheet1 ".
bool SameName(const std::string& a, const std::string& b) {
  return std::ranges::equal(a, b, [](char x, char y) {
    return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
  });
}

// Returns the zero-based index of the first sheet, in workbook order, whose name matches
// case-insensitively.
std::optional<size_t> FindSheet(const Workbook& book, const std::string& name) {
  for (size_t s = 0; s < book.sheets.size(); ++s)
    if (SameName(book.sheets[s].name, name)) return s;
  return std::nullopt;
}

// Runs `body` with the lock held; what it throws becomes a result and the last error's text.
// Every call but the one that asks for it starts without a last error.
template <typename Body>
int Guarded(Body body, int failed = kFailed, bool keepError = false) {
  Application& app = App();
  // The outer try catches what the inner one does not, including a failure to take the lock. Such
  // a throw returns `failed` without new error text.
  try {
    std::lock_guard guard(app.lock);
    // keepError is set only by GetLastErrorText, so it reads the text the previous call left
    // instead of clearing it.
    if (!keepError) app.lastError.clear();
    try {
      return body(app);
    } catch (const std::bad_alloc&) {
      app.lastError = "out of memory";
    } catch (const std::exception& e) {
      app.lastError = e.what();
    }
  } catch (...) {
  }
  return failed;
}

// Runs `body` on the open workbook with the lock held.
template <typename Body>
int WithBook(Body body) {
  // Both checks run under the lock before `body`, so every body passed here may assume a started
  // application with a workbook.
  return Guarded([&](Application& app) {
    if (!app.started) return kNotStarted;
    if (!app.book) return kNoWorkbook;
    return body(app, *app.book);
  });
}

// Records the reason for a refusal that is not an exception, so GetLastErrorText can explain codes
// such as kKeptSheet. It returns `result`, so a refusal fits in one return statement.
int Refuse(Application& app, int result, std::string why) {
  app.lastError = std::move(why);
  return result;
}

// The active sheet when it may be edited.
int EditableSheet(Application& app, Workbook& book, Sheet*& sheet) {
  // An active index outside the sheets answers kNoWorkbook rather than indexing past the vector.
  if (app.active >= book.sheets.size()) return kNoWorkbook;
  sheet = &book.sheets[app.active];
  // OpenWorkbook gives every sheet of the file a kept index, and their cells are never loaded.
  // WorkbookBytes writes cells only for sheets without one, so edits to a kept sheet are refused
  // here.
  if (sheet->kept)
    return Refuse(app, kKeptSheet, "the sheet \"" + sheet->name + "\" is kept as the file has it");
  return kOk;
}

int Save(Application& app, const Workbook& book, const std::string& path) {
  std::string why;
  // With an opened package, the kept sheets are taken from the file. Without one, the whole
  // workbook is written from memory.
  const std::optional<std::string> bytes = WorkbookBytes(book, app.opened ? &*app.opened : nullptr, why);
  if (!bytes) return Refuse(app, kCannotWrite, "The workbook cannot be written: " + why);
  // When the bytes cannot be built, nothing is written, so the existing file stays as it was.
  if (!vorlik::files::ReplaceFile(path, *bytes, why)) return Refuse(app, kCannotWrite, why);
  return kOk;
}

// Applies `change` to the style of every cell of the selection on the active sheet.
template <typename Change>
int StyleCells(Application& app, Workbook& book, Change change) {
  Sheet* sheet = nullptr;
  // A refusal from EditableSheet is nonzero and goes back to the caller unchanged.
  if (int refused = EditableSheet(app, book, sheet)) return refused;
  const Range& r = app.selection;
  // Rows are outer and columns inner. The callback also gets the position and the range, so
  // SetBorderLine can tell edge cells from inner ones.
  for (int row = r.firstRow; row <= r.lastRow; ++row)
    for (int column = r.firstColumn; column <= r.lastColumn; ++column)
      change(sheet->cells[{row, column}].style, row, column, r);
  return kOk;
}

template <typename Change>
int StyleSelection(Change change) {
  // `change` is captured by reference; WithBook runs the lambda before returning, so the reference
  // stays valid.
  return WithBook([&](Application& app, Workbook& book) { return StyleCells(app, book, change); });
}

// Counts up from the sheet count plus one, past names already used, compared without case. With
// "Sheet1" and "Sheet3" it tries "Sheet3", finds it taken, and returns "Sheet4".
std::string UnusedSheetName(const Workbook& book) {
  for (int n = static_cast<int>(book.sheets.size()) + 1;; ++n) {
    std::string name = "Sheet" + std::to_string(n);
    if (!FindSheet(book, name)) return name;
  }
}

// Callers' positions are 1-based: 1 up to the number of sheets.
bool ValidPosition(const Workbook& book, int position) {
  return position >= 1 && static_cast<size_t>(position) <= book.sheets.size();
}

// Rows and columns as a spreadsheet application has them.
bool ValidCell(int row, int column) {
  return row >= 1 && row <= kMaxRows && column >= 1 && column <= kMaxColumns;
}

// Counts UTF-8 characters by skipping continuation bytes (10xxxxxx). For example, "é", stored as
// 0xC3 0xA9, counts as one.
size_t Characters(const std::string& utf8) {
  size_t count = 0;
  for (unsigned char c : utf8) count += (c & 0xC0) != 0x80;
  return count;
}

}  // namespace

#define VORLIK_EXPORT extern "C" __attribute__((visibility("default")))

// Only marks the application as started; there is no workbook until NewWorkbook or OpenWorkbook.
VORLIK_EXPORT int StartExcel() {
  return Guarded([](Application& app) {
    app.started = true;
    return kOk;
  });
}

// Drops the workbook and the opened package without saving.
VORLIK_EXPORT int ExitExcel() {
  return Guarded([](Application& app) {
    app.started = false;
    app.book.reset();
    app.opened.reset();
    app.path.clear();
    return kOk;
  });
}

// Replaces any open workbook without saving it. The new one has a single sheet with no kept index,
// so that sheet can be edited.
VORLIK_EXPORT int NewWorkbook() {
  return Guarded([](Application& app) {
    if (!app.started) return kNotStarted;
    app.book = Workbook{};
    app.book->sheets.push_back({"Sheet1", {}, {}, {}});
    app.opened.reset();
    app.path.clear();
    app.active = 0;
    app.selection = {};
    return kOk;
  });
}

// Reads only the list of sheets; the sheets themselves stay in the package as they are.
VORLIK_EXPORT int OpenWorkbook(const wchar_t* path) {
  return Guarded([path](Application& app) {
    if (!app.started) return kNotStarted;
    const std::string file = Utf8(path);
    std::string why;
    // A package that fails to load leaves `why` set and `sheets` empty, so both failures reach the
    // same refusal. The open workbook is replaced only after every read succeeds.
    std::optional<ZipPackage> package = ZipPackage::FromFile(file, why);
    InflateBudget budget;
    const auto sheets = package ? PackageSheets(*package, budget, why) : std::nullopt;
    if (!sheets) return Refuse(app, kCannotRead, "The workbook " + file + " cannot be opened: " + why);
    Workbook book;
    // Each sheet gets its name and its index k in the package. That index marks it as kept, so its
    // cells stay in the package.
    for (size_t k = 0; k < sheets->size(); ++k) book.sheets.push_back({(*sheets)[k].name, {}, {}, k});
    app.book = std::move(book);
    // The package must stay with the workbook, because Save copies the kept sheets from it.
    app.opened = std::move(package);
    app.path = file;
    app.active = 0;
    app.selection = {};
    return kOk;
  });
}

VORLIK_EXPORT int SaveWorkbook() {
  return WithBook([](Application& app, Workbook& book) {
    // A workbook from NewWorkbook has no path until SaveAsWorkbook succeeds.
    if (app.path.empty()) return kNoPath;
    return Save(app, book, app.path);
  });
}

VORLIK_EXPORT int SaveAsWorkbook(const wchar_t* path) {
  return WithBook([path](Application& app, Workbook& book) {
    const std::string target = Utf8(path);
    // A null or empty path is refused before anything is written.
    if (target.empty()) return kBadArgument;
    // The path changes only after the save succeeds, so after a failed SaveAs, SaveWorkbook still
    // writes to the old file.
    if (int result = Save(app, book, target)) return result;
    app.path = target;
    return kOk;
  });
}

// The argument is ignored. Unlike ExitExcel, the application stays started, so NewWorkbook or
// OpenWorkbook can follow at once. The workbook is dropped without saving.
VORLIK_EXPORT int CloseWorkbook(int) {
  return Guarded([](Application& app) {
    app.book.reset();
    app.opened.reset();
    app.path.clear();
    return kOk;
  });
}

// The text of the last failure (empty when none), cut to the buffer.
VORLIK_EXPORT int GetLastErrorText(wchar_t* buffer, int capacity) {
  // The copy stops at capacity - 1 characters plus the terminator, and the call still returns kOk.
  // With capacity 5, "out of memory" comes back as "out ".
  return Guarded([&](Application& app) {
    if (!buffer || capacity < 1) return kBadArgument;
    const std::wstring text = vorlik::platform::Utf8ToWide(app.lastError);
    // capacity >= 1 was checked above, so capacity - 1 never goes below zero.
    const size_t count = std::min(text.size(), static_cast<size_t>(capacity - 1));
    std::wmemcpy(buffer, text.data(), count);
    buffer[count] = L'\0';
    return kOk;
  }, kFailed, true);
}

VORLIK_EXPORT int InsertWorksheet(int position) {
  return WithBook([position](Application& app, Workbook& book) {
    // The position may be one past the last sheet, which appends. The new sheet becomes active,
    // and the selection is left as it was.
    if (position < 1 || static_cast<size_t>(position) > book.sheets.size() + 1) return kBadArgument;
    book.sheets.insert(book.sheets.begin() + (position - 1), Sheet{UnusedSheetName(book), {}, {}, {}});
    app.active = static_cast<size_t>(position - 1);
    return kOk;
  });
}

VORLIK_EXPORT int SelectWorksheetByIndex(int position) {
  return WithBook([position](Application& app, Workbook& book) {
    if (!ValidPosition(book, position)) return kBadArgument;
    app.active = static_cast<size_t>(position - 1);
    return kOk;
  });
}

VORLIK_EXPORT int SelectWorksheetByName(const wchar_t* name) {
  return WithBook([name](Application& app, Workbook& book) {
    const std::optional<size_t> found = FindSheet(book, Utf8(name));
    // Returns without setting an error text; the callers read 8 as "no sheet of that name".
    if (!found) return kNoSuchSheet;
    app.active = *found;
    return kOk;
  });
}

VORLIK_EXPORT int GetWorksheetName(int position, wchar_t* buffer, int capacity) {
  return WithBook([&](Application&, Workbook& book) {
    // Truncates the same way as GetLastErrorText: a short buffer gets the start of the name and
    // kOk.
    if (!ValidPosition(book, position) || !buffer || capacity < 1) return kBadArgument;
    const std::wstring name = vorlik::platform::Utf8ToWide(book.sheets[position - 1].name);
    const size_t count = std::min(name.size(), static_cast<size_t>(capacity - 1));
    std::wmemcpy(buffer, name.data(), count);
    buffer[count] = L'\0';
    return kOk;
  });
}

VORLIK_EXPORT int SetWorksheetName(int position, const wchar_t* name) {
  return WithBook([&](Application& app, Workbook& book) {
    // Kept sheets may be renamed too, since the package edit renames them on save.
    const std::string text = Utf8(name);
    if (!ValidPosition(book, position)) return kBadArgument;
    if (!ValidSheetName(text))
      return Refuse(app, kBadArgument, "\"" + text + "\" cannot name a sheet (1 to 31 characters, "
                                       "none of []:*?/\\, no apostrophe first or last)");
    // A name held by the same sheet, in any case, is allowed, so "data" can be renamed "Data".
    const std::optional<size_t> holder = FindSheet(book, text);
    if (holder && *holder != static_cast<size_t>(position - 1))
      return Refuse(app, kBadArgument, "another sheet is named \"" + text + "\"");
    book.sheets[position - 1].name = text;
    return kOk;
  });
}

VORLIK_EXPORT int GetWorksheetCount() {
  // There is no started check. With no workbook, and on any failure, the count is 0.
  return Guarded([](Application& app) { return app.book ? static_cast<int>(app.book->sheets.size()) : 0; },
                 0);
}

VORLIK_EXPORT int SelectCells(int firstRow, int firstColumn, int lastRow, int lastColumn) {
  return WithBook([&](Application& app, Workbook&) {
    if (!ValidCell(firstRow, firstColumn) || !ValidCell(lastRow, lastColumn)) return kBadArgument;
    // Corners may come in any order. For example, (5, 3, 2, 1) selects rows 2 to 5 and columns 1
    // to 3.
    app.selection = {std::min(firstRow, lastRow), std::min(firstColumn, lastColumn),
                     std::max(firstRow, lastRow), std::max(firstColumn, lastColumn)};
    return kOk;
  });
}

// `texts` holds one text per cell of the range, column after column.
VORLIK_EXPORT int SetCellsText(int firstRow, int firstColumn, int lastRow, int lastColumn,
                               const wchar_t* const* texts) {
  return WithBook([&](Application& app, Workbook& book) {
    // Unlike SelectCells, the corners must already be in order. The selection is neither used nor
    // changed.
    if (!texts || !ValidCell(firstRow, firstColumn) || !ValidCell(lastRow, lastColumn) ||
        firstRow > lastRow || firstColumn > lastColumn)
      return kBadArgument;
    Sheet* sheet = nullptr;
    if (int refused = EditableSheet(app, book, sheet)) return refused;
    // The index is column-major. For rows 2 to 4 and columns 1 to 2, rows is 3, and row 3, column
    // 2 reads texts[1 * 3 + 1], the fifth text.
    const size_t rows = static_cast<size_t>(lastRow - firstRow + 1);
    // Every text is converted and checked before any cell changes, so one text that is too long
    // leaves the whole range untouched.
    std::vector<std::pair<CellPosition, std::string>> cells;
    for (int column = firstColumn; column <= lastColumn; ++column)
      for (int row = firstRow; row <= lastRow; ++row) {
        std::string text = Utf8(texts[static_cast<size_t>(column - firstColumn) * rows +
                                      static_cast<size_t>(row - firstRow)]);
        if (Characters(text) > kMaxCellCharacters)
          return Refuse(app, kBadArgument, "a text of more than " +
                                               std::to_string(kMaxCellCharacters) +
                                               " characters does not fit a cell");
        cells.emplace_back(CellPosition{row, column}, std::move(text));
      }
    for (auto& [position, text] : cells) sheet->cells[position].text = std::move(text);
    return kOk;
  });
}

VORLIK_EXPORT int SetHorAlign(int align) {
  // The alignment value is stored as the caller passes it, without checking.
  return StyleSelection([align](CellStyle& s, int, int, const Range&) { s.horizontal = align; });
}

VORLIK_EXPORT int SetVerAlign(int align) {
  return StyleSelection([align](CellStyle& s, int, int, const Range&) { s.vertical = align; });
}

// Colours come as 0x00BBGGRR.
static uint32_t RgbOf(int colour) {
  // Swaps the low and high bytes. For example, 0x000000FF (red in the callers' order) becomes
  // 0xFF0000: the low byte moves up 16 bits, and the green byte stays.
  const uint32_t c = static_cast<uint32_t>(colour);
  return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
}

VORLIK_EXPORT int SetBackGroundColor(int colour) {
  return StyleSelection([colour](CellStyle& s, int, int, const Range&) { s.fill = RgbOf(colour); });
}

VORLIK_EXPORT int SetFontName(const wchar_t* name) {
  return WithBook([name](Application& app, Workbook& book) {
    const std::string text = Utf8(name);
    // The name is converted once, outside the per-cell callback, and captured by reference.
    return StyleCells(app, book, [&text](CellStyle& s, int, int, const Range&) { s.fontName = text; });
  });
}

VORLIK_EXPORT int SetFontSize(float size) {
  // Checked before Guarded, so this refusal neither clears nor sets the last error. A NaN size
  // also fails the test.
  if (!(size > 0 && size <= 409)) return kBadArgument;
  return StyleSelection([size](CellStyle& s, int, int, const Range&) { s.fontSize = size; });
}

VORLIK_EXPORT int SetFontColor(int colour) {
  return StyleSelection([colour](CellStyle& s, int, int, const Range&) { s.fontColor = RgbOf(colour); });
}

VORLIK_EXPORT int SetColsWidth(int firstColumn, int lastColumn, float width) {
  return WithBook([&](Application& app, Workbook& book) {
    // Columns are checked through ValidCell with row 1. Widths outside 0 to 255, and NaN, are
    // refused.
    if (!ValidCell(1, firstColumn) || !ValidCell(1, lastColumn) || !(width >= 0 && width <= 255))
      return kBadArgument;
    Sheet* sheet = nullptr;
    if (int refused = EditableSheet(app, book, sheet)) return refused;
    // The two columns may come in either order.
    for (int c = std::min(firstColumn, lastColumn); c <= std::max(firstColumn, lastColumn); ++c)
      sheet->columnWidths[c] = width;
    return kOk;
  });
}

VORLIK_EXPORT int SetBorderLine(int index, int lineStyle, int /*colourIndex*/, int /*weight*/) {
  // Checked before any lock, like SetFontSize.
  if (index < kBorderLeft || index > kInsideHorizontal) return kBadArgument;
  const bool on = lineStyle == kLineContinuous;
  // Captures by reference; StyleSelection runs the callback for every cell before returning.
  return StyleSelection([&](CellStyle& s, int row, int column, const Range& r) {
    uint8_t edges = 0;
    switch (index) {
      // An outer edge is set only on the cells along that side of the selection.
      case kBorderLeft: edges = column == r.firstColumn ? kEdgeLeft : 0; break;
      case kBorderTop: edges = row == r.firstRow ? kEdgeTop : 0; break;
      case kBorderBottom: edges = row == r.lastRow ? kEdgeBottom : 0; break;
      case kBorderRight: edges = column == r.lastColumn ? kEdgeRight : 0; break;
      // Each inside line is recorded on both cells it separates. For columns 1 to 3, column 1 gets
      // a right edge, column 2 gets both, and column 3 gets a left edge.
      case kInsideVertical:
        edges = static_cast<uint8_t>((column > r.firstColumn ? kEdgeLeft : 0) |
                                     (column < r.lastColumn ? kEdgeRight : 0));
        break;
      case kInsideHorizontal:
        edges = static_cast<uint8_t>((row > r.firstRow ? kEdgeTop : 0) |
                                     (row < r.lastRow ? kEdgeBottom : 0));
        break;
    }
    // Only the named edges change; the cell's other border bits stay.
    s.borders = on ? (s.borders | edges) : (s.borders & ~edges);
  });
}

VORLIK_EXPORT int SetCellFormat(const wchar_t* format) {
  return WithBook([format](Application& app, Workbook& book) {
    // Only the text format "@" sets the flag; any other format string, including a null one,
    // clears it.
    const bool text = Utf8(format) == "@";
    return StyleCells(app, book, [text](CellStyle& s, int, int, const Range&) { s.text = text; });
  });
}
