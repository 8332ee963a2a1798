// A workbook's sheets as text, for looking at a check report without an office suite: the cell
// texts of every sheet, read within limits that hold whatever the file claims, and each sheet
// printed as tab-separated lines within a limit of its own.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "libs/spreadsheet/workbook.h"

namespace vorlik::spreadsheet {

inline constexpr size_t kMaxReadCells = 1000000;
inline constexpr uint64_t kMaxSheetTextBytes = 64ull << 20;

struct TextCell {
  static constexpr uint32_t kOwnText = UINT32_MAX;
  int row = 0, column = 0;
  uint32_t shared = kOwnText;  // a shared string, which is kept once whatever uses it
  std::string text;            // the cell's own text (a number, an inline string)
};

struct TextSheet {
  std::string name;
  std::vector<TextCell> cells;  // row after row, one per position
};

struct TextWorkbook {
  std::vector<std::string> sharedStrings;
  std::vector<TextSheet> sheets;

  const std::string& TextOf(const TextCell& cell) const;
};

class ZipPackage;

// No value (and `why`) when the file is no workbook or goes beyond the limits.
std::optional<TextWorkbook> ReadWorkbookText(const std::string& path, std::string& why);
std::optional<TextWorkbook> ReadWorkbookText(const ZipPackage& package, std::string& why);

// "B12" -> (12, 2); no value for anything else, or beyond 1,048,576 rows and 16,384 columns.
std::optional<CellPosition> ParseCellReference(std::string_view reference);

// The sheet as "[NAME]" and one line per row up to the last row with text, each with the cells
// up to the sheet's last column with text separated by tabs; no value (and `why`) when that would
// be more than kMaxSheetTextBytes.
std::optional<std::string> SheetAsText(const TextWorkbook& book, const TextSheet& sheet,
                                       std::string& why);

}  // namespace vorlik::spreadsheet
