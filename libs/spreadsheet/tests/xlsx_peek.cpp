/*
 * Reads a saved workbook back for the tests using only minizip and pugixml, without the library
 * under test. PeekWorkbook inflates the workbook, its relationships, the shared strings and the
 * styles, and turns each cellXfs entry into a PeekCell of font, fill, border and text format. It
 * then walks each listed sheet's part, storing column widths and each cell's styled text under its
 * (row, column). PeekPart returns one part's bytes for exact comparisons.
 */
#include "libs/spreadsheet/tests/xlsx_peek.h"

#include <minizip/unzip.h>
#include <pugixml.hpp>

#include <cstdint>

namespace vorlik::spreadsheet::testing {

namespace {

// Reads the located entry in 4 KiB pieces until minizip stops returning bytes. A missing entry
// gives nothing, and an empty one gives an empty string.
std::optional<std::string> Part(unzFile zip, const std::string& name) {
  if (unzLocateFile(zip, name.c_str(), 0) != UNZ_OK || unzOpenCurrentFile(zip) != UNZ_OK)
    return std::nullopt;
  std::string bytes;
  char buffer[4096];
  int read = 0;
  while ((read = unzReadCurrentFile(zip, buffer, sizeof buffer)) > 0) bytes.append(buffer, read);
  unzCloseCurrentFile(zip);
  return bytes;
}

// (row, column) of "B12"; (-1, -1) for a reference beyond any sheet, which crafted workbooks hold.
std::pair<int, int> Position(std::string_view reference) {
  int64_t column = 0, row = 0;
  size_t k = 0;
  // Letters count in base 26 with A as 1, so "XFD" is 24·676 + 6·26 + 4 = 16384, the last column.
  // The bounds are checked at each step, so a long reference stops before it can overflow. Every
  // far reference maps to (-1, -1), so all such cells share one key.
  for (; k < reference.size() && reference[k] >= 'A' && reference[k] <= 'Z'; ++k) {
    column = column * 26 + (reference[k] - 'A' + 1);
    if (column > 16384) return {-1, -1};
  }
  for (; k < reference.size(); ++k) {
    row = row * 10 + (reference[k] - '0');
    if (row > 1048576) return {-1, -1};
  }
  return {static_cast<int>(row), static_cast<int>(column)};
}

}  // namespace

// Returns the texts of columns 1 to columns of one row. Absent cells give empty strings, so rows
// always compare at a fixed width.
std::vector<std::string> PeekSheet::Row(int row, int columns) const {
  std::vector<std::string> texts;
  for (int c = 1; c <= columns; ++c) {
    auto found = cells.find({row, c});
    texts.push_back(found == cells.end() ? "" : found->second.text);
  }
  return texts;
}

int PeekSheet::LastRow() const {
  // Only cells with text count, so styled cells without text do not raise the result.
  int last = 0;
  for (const auto& [position, cell] : cells)
    if (!cell.text.empty()) last = std::max(last, position.first);
  return last;
}

std::optional<std::string> PeekPart(const std::string& path, const std::string& name) {
  unzFile zip = unzOpen(path.c_str());
  if (!zip) return std::nullopt;
  std::optional<std::string> bytes = Part(zip, name);
  unzClose(zip);
  return bytes;
}

std::optional<std::vector<PeekSheet>> PeekWorkbook(const std::string& path) {
  unzFile zip = unzOpen(path.c_str());
  if (!zip) return std::nullopt;
  std::optional<std::string> book = Part(zip, "xl/workbook.xml");
  std::optional<std::string> rels = Part(zip, "xl/_rels/workbook.xml.rels");
  std::optional<std::string> strings = Part(zip, "xl/sharedStrings.xml");
  std::optional<std::string> styles = Part(zip, "xl/styles.xml");
  // Without the workbook part or its relationships there are no sheets to list. Missing shared
  // strings or styles only leave texts or styles empty.
  if (!book || !rels) {
    unzClose(zip);
    return std::nullopt;
  }
  pugi::xml_document bookXml, relsXml, stringsXml, stylesXml;
  bookXml.load_string(book->c_str());
  relsXml.load_string(rels->c_str());
  std::vector<std::string> shared;
  if (strings && stringsXml.load_string(strings->c_str()))
    for (auto si : stringsXml.child("sst").children("si")) shared.push_back(si.child("t").text().get());
  std::vector<PeekCell> xfs;
  if (styles && stylesXml.load_string(styles->c_str())) {
    auto root = stylesXml.child("styleSheet");
    std::vector<pugi::xml_node> fonts, fills, borders;
    for (auto f : root.child("fonts").children("font")) fonts.push_back(f);
    for (auto f : root.child("fills").children("fill")) fills.push_back(f);
    for (auto b : root.child("borders").children("border")) borders.push_back(b);
    // Each xf's ids index the fonts, fills and borders in document order, and an id out of range
    // leaves that field at its default. The xfs list is in turn indexed by each cell's s.
    for (auto xf : root.child("cellXfs").children("xf")) {
      PeekCell style;
      const size_t font = xf.attribute("fontId").as_uint();
      if (font < fonts.size()) {
        style.fontName = fonts[font].child("name").attribute("val").value();
        style.fontSize = fonts[font].child("sz").attribute("val").value();
      }
      const size_t fill = xf.attribute("fillId").as_uint();
      if (fill < fills.size())
        style.fill = fills[fill].child("patternFill").child("fgColor").attribute("rgb").value();
      const size_t border = xf.attribute("borderId").as_uint();
      // A border counts when any one of its four edges is thin.
      if (border < borders.size())
        for (const char* edge : {"left", "top", "bottom", "right"})
          style.bordered |= std::string(borders[border].child(edge).attribute("style").value()) == "thin";
      // 49 is SpreadsheetML's built-in number format "@", the text format that SetCellFormat sets
      // in the tests.
      style.textFormat = xf.attribute("numFmtId").as_uint() == 49;
      xfs.push_back(style);
    }
  }
  std::map<std::string, std::string> targets;
  for (auto r : relsXml.child("Relationships").children("Relationship"))
    targets[r.attribute("Id").value()] = r.attribute("Target").value();
  std::vector<PeekSheet> sheets;
  for (auto s : bookXml.child("workbook").child("sheets").children("sheet")) {
    PeekSheet sheet;
    sheet.name = s.attribute("name").value();
    // The relationship attribute is read with the literal prefix "r:". Targets starting with "/"
    // are absolute, and all others lie under xl/.
    std::string target = targets[s.attribute("r:id").value()];
    if (target.starts_with('/')) target = target.substr(1); else target = "xl/" + target;
    std::optional<std::string> xml = Part(zip, target);
    pugi::xml_document sheetXml;
    if (xml && sheetXml.load_string(xml->c_str())) {
      auto root = sheetXml.child("worksheet");
      // Each column from min to max gets the width text exactly as stored.
      for (auto col : root.child("cols").children("col"))
        for (int c = col.attribute("min").as_int(); c <= col.attribute("max").as_int(); ++c)
          sheet.widths[c] = col.attribute("width").value();
      for (auto row : root.child("sheetData").children("row"))
        for (auto c : row.children("c")) {
          // A cell without s takes style 0, since as_uint gives 0 for a missing attribute.
          const size_t style = c.attribute("s").as_uint();
          PeekCell cell = style < xfs.size() ? xfs[style] : PeekCell{};
          const std::string type = c.attribute("t").value();
          // Shared-string cells hold an index into shared. Any other cell, a number included,
          // keeps the text of its v.
          if (type == "s") {
            const size_t index = c.child("v").text().as_uint();
            cell.text = index < shared.size() ? shared[index] : "";
          } else if (type == "inlineStr") {
            cell.text = c.child("is").child("t").text().get();
          } else {
            cell.text = c.child("v").text().get();
          }
          sheet.cells[Position(c.attribute("r").value())] = cell;
        }
    }
    // A sheet whose part is missing or is not XML is still listed, with no cells.
    sheets.push_back(std::move(sheet));
  }
  unzClose(zip);
  return sheets;
}

}  // namespace vorlik::spreadsheet::testing
