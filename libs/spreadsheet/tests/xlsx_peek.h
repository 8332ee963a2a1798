// A reader of .xlsx files for the tests, written apart from the library's own: the sheet names in
// order, each cell's text, and each cell's fill colour, font name and size, number format and
// borders as the sheet and style parts say them.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace vorlik::spreadsheet::testing {

struct PeekCell {
  std::string text;
  std::string fill;      // "FFFFC000", empty for none
  std::string fontName;
  std::string fontSize;  // as written, "9"
  bool textFormat = false;
  bool bordered = false;  // a thin left, top, bottom or right border
};

struct PeekSheet {
  std::string name;
  std::map<std::pair<int, int>, PeekCell> cells;  // (row, column) from 1
  std::map<int, std::string> widths;               // column -> width as written

  // The texts of a row, columns 1 .. `columns`.
  std::vector<std::string> Row(int row, int columns) const;
  int LastRow() const;
};

// The bytes of one part; no value when the file is no zip or has no such part.
std::optional<std::string> PeekPart(const std::string& path, const std::string& name);

// No value when the file is no zip or lacks the workbook part.
std::optional<std::vector<PeekSheet>> PeekWorkbook(const std::string& path);

}  // namespace vorlik::spreadsheet::testing
