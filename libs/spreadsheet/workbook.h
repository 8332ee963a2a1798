// The workbook the spreadsheet library edits: sheets of text cells with the styles the register
// check reports use (font, fill, alignment, borders, text format) and column widths. Plain data;
// xlsx_read.cpp fills it from a workbook file and xlsx_write.cpp writes it as one.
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
};

struct Workbook {
  std::vector<Sheet> sheets;
};

// Reads a workbook file; no value (and `why`) when it cannot be read or is not a workbook.
std::optional<Workbook> ReadWorkbook(const std::string& path, std::string& why);
// Writes the workbook to `path` through a temporary file beside it, renamed over the old file
// only when whole; false (and `why`) when that failed, with any old file untouched.
bool WriteWorkbook(const Workbook& workbook, const std::string& path, std::string& why);
// Whether `name` can name a sheet: 1 to 31 characters, none of []:*?/\, not starting or ending
// with an apostrophe.
bool ValidSheetName(const std::string& name);

}  // namespace vorlik::spreadsheet
