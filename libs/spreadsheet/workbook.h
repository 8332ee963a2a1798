// The workbook the spreadsheet library edits: the sheets of the file it was opened from, kept as
// they are, and new sheets of text cells with the styles the register check reports use (font,
// fill, alignment, borders, text format) and column widths. xlsx_write.cpp writes the new sheets
// and package_edit.cpp adds them to the opened file.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace vorlik::spreadsheet {

// The alignment codes of the callers.
inline constexpr int kAlignNone = 0;
inline constexpr int kAlignCentre = -4108;
inline constexpr int kAlignLeft = -4131;
inline constexpr int kAlignRight = -4152;
inline constexpr int kAlignTop = -4160;
inline constexpr int kAlignBottom = -4107;

// Cell edges with a thin border.
enum Edge : uint8_t { kEdgeLeft = 1, kEdgeTop = 2, kEdgeBottom = 4, kEdgeRight = 8 };

struct CellStyle {
  std::optional<uint32_t> fill;       // 0xRRGGBB
  std::string fontName;               // empty: the workbook's default
  float fontSize = 0;                 // 0: the default
  std::optional<uint32_t> fontColor;  // 0xRRGGBB
  int horizontal = kAlignNone;
  int vertical = kAlignNone;
  uint8_t borders = 0;
  bool text = false;  // number format "@"

  bool operator==(const CellStyle&) const = default;
  bool operator<(const CellStyle& o) const {
    return std::tie(fill, fontName, fontSize, fontColor, horizontal, vertical, borders, text) <
           std::tie(o.fill, o.fontName, o.fontSize, o.fontColor, o.horizontal, o.vertical,
                    o.borders, o.text);
  }
};

struct Cell {
  std::string text;  // UTF-8
  CellStyle style;
};

// Rows and columns count from 1.
using CellPosition = std::pair<int, int>;  // (row, column)

struct Sheet {
  std::string name;
  std::map<CellPosition, Cell> cells;
  std::map<int, float> columnWidths;  // by column
  // The sheet's position in the workbook file it was opened from. Such a sheet stays in the file
  // as it is (only its name may change) and holds no cells here.
  std::optional<size_t> kept;
};

struct Workbook {
  std::vector<Sheet> sheets;
};

class ZipPackage;

// Excel's limits, which files and callers are held to.
inline constexpr int kMaxRows = 1048576;
inline constexpr int kMaxColumns = 16384;
inline constexpr size_t kMaxCellCharacters = 32767;

// The workbook file's bytes: a whole new package when `opened` is null; otherwise the package
// `opened` with the sheets that are not kept added and the kept ones renamed, every other part
// copied as it is stored. No value (and `why`) when that cannot be done.
std::optional<std::string> WorkbookBytes(const Workbook& workbook, const ZipPackage* opened,
                                         std::string& why);
// Whether `name` can name a sheet: 1 to 31 characters, none of []:*?/\, not starting or ending
// with an apostrophe.
bool ValidSheetName(const std::string& name);

}  // namespace vorlik::spreadsheet
