// Reading a workbook file: its sheets in order, their cell texts, column widths and the cell
// styles the reports use. The parts come out of the zip with minizip and are parsed with pugixml.
#include <minizip/unzip.h>
#include <pugixml.hpp>

#include <cmath>
#include <cstdlib>
#include <memory>

#include "workbook.h"

namespace vorlik::spreadsheet {

namespace {

// A workbook part larger than this is refused rather than read into memory.
constexpr uLong kPartLimit = 64ul << 20;

class ZipArchive {
 public:
  explicit ZipArchive(const std::string& path) : zip_(unzOpen64(path.c_str())) {}
  ~ZipArchive() {
    if (zip_) unzClose(zip_);
  }
  ZipArchive(const ZipArchive&) = delete;
  ZipArchive& operator=(const ZipArchive&) = delete;

  bool IsOpen() const { return zip_ != nullptr; }

  // The part's bytes; no value when it is missing, too large or damaged.
  std::optional<std::string> Part(const std::string& name) {
    if (unzLocateFile(zip_, name.c_str(), 0) != UNZ_OK) return std::nullopt;
    unz_file_info64 info{};
    if (unzGetCurrentFileInfo64(zip_, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK ||
        info.uncompressed_size > kPartLimit || unzOpenCurrentFile(zip_) != UNZ_OK)
      return std::nullopt;
    std::string bytes(static_cast<size_t>(info.uncompressed_size), '\0');
    const int read = bytes.empty() ? 0
                                   : unzReadCurrentFile(zip_, bytes.data(),
                                                        static_cast<unsigned>(bytes.size()));
    const bool whole = unzCloseCurrentFile(zip_) == UNZ_OK;
    if (read != static_cast<int>(bytes.size()) || !whole) return std::nullopt;
    return bytes;
  }

 private:
  unzFile zip_;
};

bool Parse(pugi::xml_document& document, const std::optional<std::string>& bytes) {
  return bytes && document.load_buffer(bytes->data(), bytes->size());
}

// "B12" -> (12, 2); (0, 0) for anything else.
CellPosition PositionOf(const char* reference) {
  int column = 0, row = 0;
  const char* p = reference;
  for (; *p >= 'A' && *p <= 'Z'; ++p) column = column * 26 + (*p - 'A' + 1);
  for (; *p >= '0' && *p <= '9'; ++p) row = row * 10 + (*p - '0');
  if (*p != '\0' || row == 0 || column == 0 || row > 1048576 || column > 16384) return {0, 0};
  return {row, column};
}

std::optional<uint32_t> Rgb(const pugi::xml_node& colour) {
  const char* argb = colour.attribute("rgb").value();
  if (!*argb) return std::nullopt;
  return static_cast<uint32_t>(std::strtoul(argb, nullptr, 16) & 0xFFFFFF);
}

int HorizontalCode(std::string_view value) {
  if (value == "center") return kAlignCentre;
  if (value == "left") return kAlignLeft;
  if (value == "right") return kAlignRight;
  return kAlignNone;
}

// The styles of styles.xml's cellXfs, by position.
std::vector<CellStyle> StylesOf(const pugi::xml_document& styles) {
  const pugi::xml_node sheet = styles.child("styleSheet");
  std::vector<CellStyle> fonts, fills;
  std::vector<uint8_t> borders;
  for (pugi::xml_node font : sheet.child("fonts").children("font")) {
    CellStyle s;
    s.fontName = font.child("name").attribute("val").value();
    s.fontSize = font.child("sz").attribute("val").as_float();
    s.fontColor = Rgb(font.child("color"));
    fonts.push_back(s);
  }
  for (pugi::xml_node fill : sheet.child("fills").children("fill")) {
    CellStyle s;
    const pugi::xml_node pattern = fill.child("patternFill");
    if (std::string_view(pattern.attribute("patternType").value()) == "solid")
      s.fill = Rgb(pattern.child("fgColor"));
    fills.push_back(s);
  }
  for (pugi::xml_node border : sheet.child("borders").children("border")) {
    uint8_t edges = 0;
    const auto has = [&](const char* edge) { return *border.child(edge).attribute("style").value() != 0; };
    if (has("left")) edges |= kEdgeLeft;
    if (has("top")) edges |= kEdgeTop;
    if (has("bottom")) edges |= kEdgeBottom;
    if (has("right")) edges |= kEdgeRight;
    borders.push_back(edges);
  }
  std::vector<CellStyle> xfs;
  for (pugi::xml_node xf : sheet.child("cellXfs").children("xf")) {
    CellStyle s;
    if (size_t f = xf.attribute("fontId").as_uint(); f < fonts.size() && f != 0) {
      s.fontName = fonts[f].fontName;
      s.fontSize = fonts[f].fontSize;
      s.fontColor = fonts[f].fontColor;
    }
    if (size_t f = xf.attribute("fillId").as_uint(); f < fills.size()) s.fill = fills[f].fill;
    if (size_t b = xf.attribute("borderId").as_uint(); b < borders.size()) s.borders = borders[b];
    s.text = xf.attribute("numFmtId").as_uint() == 49;
    const pugi::xml_node alignment = xf.child("alignment");
    s.horizontal = HorizontalCode(alignment.attribute("horizontal").value());
    const std::string_view vertical = alignment.attribute("vertical").value();
    s.vertical = vertical == "center" ? kAlignCentre : vertical == "top" ? kAlignTop
                 : vertical == "bottom" ? kAlignBottom : kAlignNone;
    xfs.push_back(s);
  }
  return xfs;
}

// A file stores a column's width with the cell padding added (7-pixel digits, 5 pixels of
// padding); the workbook keeps the width as it was set, so a save after an open keeps it too.
float UserWidth(float stored) {
  constexpr float kDigit = 7.0f, kPadding = 5.0f;
  if (stored * kDigit <= kDigit + kPadding) return stored / ((kDigit + kPadding) / kDigit);
  return std::round((stored * kDigit - kPadding) / kDigit * 100.0f) / 100.0f;
}

std::string SharedText(const pugi::xml_node& item) {
  std::string text = item.child("t").text().get();
  for (pugi::xml_node run : item.children("r")) text += run.child("t").text().get();
  return text;
}

void ReadSheet(const pugi::xml_document& xml, const std::vector<std::string>& shared,
               const std::vector<CellStyle>& styles, Sheet& sheet) {
  const pugi::xml_node root = xml.child("worksheet");
  for (pugi::xml_node col : root.child("cols").children("col")) {
    const int first = col.attribute("min").as_int(), last = col.attribute("max").as_int();
    for (int c = first; c >= 1 && c <= last && c <= 16384; ++c)
      sheet.columnWidths[c] = UserWidth(col.attribute("width").as_float());
  }
  for (pugi::xml_node row : root.child("sheetData").children("row")) {
    for (pugi::xml_node c : row.children("c")) {
      const CellPosition position = PositionOf(c.attribute("r").value());
      if (position.first == 0) continue;
      Cell cell;
      const std::string_view type = c.attribute("t").value();
      if (type == "s") {
        const size_t index = c.child("v").text().as_uint();
        if (index < shared.size()) cell.text = shared[index];
      } else if (type == "inlineStr") {
        cell.text = SharedText(c.child("is"));
      } else {
        cell.text = c.child("v").text().get();
      }
      if (size_t s = c.attribute("s").as_uint(); s < styles.size()) cell.style = styles[s];
      sheet.cells[position] = std::move(cell);
    }
  }
}

// The part a relationship target names, from the folder "xl/".
std::string PartName(std::string target) {
  if (target.starts_with('/')) return target.substr(1);
  return "xl/" + target;
}

}  // namespace

std::optional<Workbook> ReadWorkbook(const std::string& path, std::string& why) {
  ZipArchive zip(path);
  if (!zip.IsOpen()) {
    why = "it is not a workbook (no zip archive)";
    return std::nullopt;
  }
  pugi::xml_document book, rels, sharedXml, stylesXml;
  if (!Parse(book, zip.Part("xl/workbook.xml")) ||
      !Parse(rels, zip.Part("xl/_rels/workbook.xml.rels"))) {
    why = "it is not a workbook (no workbook part)";
    return std::nullopt;
  }
  std::vector<std::string> shared;
  if (Parse(sharedXml, zip.Part("xl/sharedStrings.xml")))
    for (pugi::xml_node item : sharedXml.child("sst").children("si")) shared.push_back(SharedText(item));
  std::vector<CellStyle> styles;
  if (Parse(stylesXml, zip.Part("xl/styles.xml"))) styles = StylesOf(stylesXml);

  std::map<std::string, std::string> targets;
  for (pugi::xml_node r : rels.child("Relationships").children("Relationship"))
    targets[r.attribute("Id").value()] = r.attribute("Target").value();
  Workbook workbook;
  for (pugi::xml_node s : book.child("workbook").child("sheets").children("sheet")) {
    Sheet sheet;
    sheet.name = s.attribute("name").value();
    const auto target = targets.find(s.attribute("r:id").value());
    pugi::xml_document xml;
    if (target == targets.end() || !Parse(xml, zip.Part(PartName(target->second)))) {
      why = "the sheet \"" + sheet.name + "\" cannot be read";
      return std::nullopt;
    }
    ReadSheet(xml, shared, styles, sheet);
    workbook.sheets.push_back(std::move(sheet));
  }
  return workbook;
}

}  // namespace vorlik::spreadsheet
