// Reading a workbook's cell texts: the parts come out of the package within one budget, shared
// strings are kept once, and cells are counted across the whole workbook.
#include <algorithm>

#include "libs/spreadsheet/package_sheets.h"
#include "libs/spreadsheet/workbook_text.h"

namespace vorlik::spreadsheet {

namespace {

// Joins the item's plain <t> with the <t> of each rich-text run, in order, so run formatting is
// dropped and only the characters remain; an item with neither gives an empty string.
std::string ItemText(const pugi::xml_node& item) {
  std::string text = item.child("t").text().get();
  for (const pugi::xml_node run : item.children("r")) text += run.child("t").text().get();
  return text;
}

// `cells` is a running count shared across all sheets, so kMaxReadCells bounds the whole workbook.
// Every <c> is counted, even one whose reference cannot be parsed and is then skipped.
bool ReadSheet(const pugi::xml_document& xml, const TextWorkbook& book, size_t& cells,
               TextSheet& sheet, std::string& why) {
  for (const pugi::xml_node row : xml.child("worksheet").child("sheetData").children("row")) {
    for (const pugi::xml_node c : row.children("c")) {
      if (++cells > kMaxReadCells) {
        why = "it holds more than " + std::to_string(kMaxReadCells) + " cells";
        return false;
      }
      const std::optional<CellPosition> position = ParseCellReference(c.attribute("r").value());
      if (!position) continue;
      TextCell cell;
      cell.row = position->first;
      cell.column = position->second;
      const std::string_view type = c.attribute("t").value();
      // A shared-string cell keeps only its index. An empty or out-of-range index leaves kOwnText
      // with empty text, so such a cell reads as empty instead of failing the read.
      if (type == "s") {
        const pugi::xml_text index = c.child("v").text();
        if (!index.empty() && index.as_ullong() < book.sharedStrings.size())
          cell.shared = static_cast<uint32_t>(index.as_ullong());
      } else if (type == "inlineStr") {
        cell.text = ItemText(c.child("is"));
      } else {
        // Every other type keeps its raw <v> text, unformatted; a cell with no <v> gets empty
        // text.
        cell.text = c.child("v").text().get();
      }
      sheet.cells.push_back(std::move(cell));
    }
  }
  // Row after row; of two cells at one position the later one counts.
  std::stable_sort(sheet.cells.begin(), sheet.cells.end(), [](const TextCell& a, const TextCell& b) {
    return std::tie(a.row, a.column) < std::tie(b.row, b.column);
  });
  const auto same = [](const TextCell& a, const TextCell& b) {
    return a.row == b.row && a.column == b.column;
  };
  // The stable sort keeps file order among equal positions, so replacing the back keeps the last
  // one: A1 "x" then A1 "y" leaves a single A1 "y".
  std::vector<TextCell> unique;
  for (TextCell& cell : sheet.cells) {
    if (!unique.empty() && same(unique.back(), cell)) unique.back() = std::move(cell);
    else unique.push_back(std::move(cell));
  }
  sheet.cells = std::move(unique);
  return true;
}

}  // namespace

// A shared index was checked against sharedStrings when ReadSheet built the cell, so indexing
// stays in range for cells read into this same book.
const std::string& TextWorkbook::TextOf(const TextCell& cell) const {
  return cell.shared == TextCell::kOwnText ? cell.text : sharedStrings[cell.shared];
}

// Letters are read as base 26 with A=1, then digits as the row; each step is checked against the
// limits, so neither int can overflow. "B12" gives column 2 and row 12, so (12, 2); "AA1" gives
// 1*26+1 = 27, so (1, 27). Only capital letters count. "A0", "12", "B", "B12x" and "" give no
// value, while "A01" gives (1, 1).
std::optional<CellPosition> ParseCellReference(std::string_view reference) {
  size_t at = 0;
  int column = 0, row = 0;
  for (; at < reference.size() && reference[at] >= 'A' && reference[at] <= 'Z'; ++at) {
    column = column * 26 + (reference[at] - 'A' + 1);
    if (column > kMaxColumns) return std::nullopt;
  }
  const size_t letters = at;
  for (; at < reference.size() && reference[at] >= '0' && reference[at] <= '9'; ++at) {
    row = row * 10 + (reference[at] - '0');
    if (row > kMaxRows) return std::nullopt;
  }
  if (letters == 0 || at == letters || at != reference.size() || row == 0) return std::nullopt;
  return CellPosition{row, column};
}

std::optional<TextWorkbook> ReadWorkbookText(const std::string& path, std::string& why) {
  const std::optional<ZipPackage> package = ZipPackage::FromFile(path, why);
  if (!package) return std::nullopt;
  return ReadWorkbookText(*package, why);
}

// One budget spans the sheet list, the shared strings and every sheet part, so the inflated total
// is bounded for the whole file. Shared strings must be read before any sheet, because ReadSheet
// checks indices against them.
std::optional<TextWorkbook> ReadWorkbookText(const ZipPackage& package, std::string& why) {
  InflateBudget budget;
  const auto sheets = PackageSheets(package, budget, why);
  if (!sheets) return std::nullopt;
  TextWorkbook book;
  if (package.Has("xl/sharedStrings.xml")) {
    pugi::xml_document strings;
    if (!ParsePart(package, "xl/sharedStrings.xml", budget, strings, why)) return std::nullopt;
    for (const pugi::xml_node item : strings.child("sst").children("si"))
      book.sharedStrings.push_back(ItemText(item));
  }
  size_t cells = 0;
  for (const PackageSheet& listed : *sheets) {
    TextSheet sheet{listed.name, {}};
    pugi::xml_document xml;
    if (!ParsePart(package, listed.part, budget, xml, why) ||
        !ReadSheet(xml, book, cells, sheet, why)) {
      why = "the sheet \"" + listed.name + "\" cannot be read: " + why;
      return std::nullopt;
    }
    book.sheets.push_back(std::move(sheet));
  }
  return book;
}

std::optional<std::string> SheetAsText(const TextWorkbook& book, const TextSheet& sheet,
                                       std::string& why) {
  // Only cells with non-empty text set the bounds, so blank cells add no rows or columns.
  uint64_t lastRow = 0, lastColumn = 0, texts = 0;
  for (const TextCell& cell : sheet.cells) {
    const std::string& text = book.TextOf(cell);
    if (text.empty()) continue;
    lastRow = std::max<uint64_t>(lastRow, cell.row);
    lastColumn = std::max<uint64_t>(lastColumn, cell.column);
    texts += text.size();
  }
  // Each row has its tabs and its line end; rows and columns are bounded, so this cannot overflow.
  const uint64_t size = sheet.name.size() + 3 + lastRow * std::max<uint64_t>(lastColumn, 1) + texts;
  // Example: sheet "R" with five bytes of text in C2 gives 1+3 + 2*3 + 5 = 15. That is "[R]\n" (4
  // bytes), row 1 "\t\t\n" (3 bytes) and row 2 with two tabs, the five bytes and "\n" (8 bytes).
  if (size > kMaxSheetTextBytes) {
    why = "the sheet \"" + sheet.name + "\" (" + std::to_string(lastRow) + " rows, " +
          std::to_string(lastColumn) + " columns) would be " + std::to_string(size) +
          " bytes of text, more than " + std::to_string(kMaxSheetTextBytes >> 20) + " MiB";
    return std::nullopt;
  }
  std::string out = "[" + sheet.name + "]\n";
  out.reserve(size);
  // The cells are sorted by row, then column, so one iterator walks them once alongside the grid.
  // Cells it passes over are those past lastColumn or those at rows and columns already emitted.
  auto cell = sheet.cells.begin();
  for (uint64_t row = 1; row <= lastRow; ++row) {
    for (uint64_t column = 1; column <= lastColumn; ++column) {
      if (column > 1) out += '\t';
      while (cell != sheet.cells.end() &&
             (static_cast<uint64_t>(cell->row) < row ||
              (static_cast<uint64_t>(cell->row) == row && static_cast<uint64_t>(cell->column) < column)))
        ++cell;
      if (cell != sheet.cells.end() && static_cast<uint64_t>(cell->row) == row &&
          static_cast<uint64_t>(cell->column) == column)
        out += book.TextOf(*cell);
    }
    out += '\n';
  }
  return out;
}

}  // namespace vorlik::spreadsheet
