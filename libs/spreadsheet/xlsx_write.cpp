// New sheets written through libxlsxwriter into a package of their own: one format per distinct
// cell style.
#include <stdlib.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <map>
#include <xlsxwriter.h>

#include "libs/spreadsheet/package_edit.h"
#include "libs/spreadsheet/zip_package.h"
#include "platform/core/atomic_file.h"
#include "platform/core/work_folder.h"

namespace vorlik::spreadsheet {

namespace {

// The built-in number format "@" (text).
constexpr uint8_t kTextFormatIndex = 49;

// libxlsxwriter takes 0 as "no colour"; black has its own value.
lxw_color_t Colour(uint32_t rgb) { return rgb == 0 ? static_cast<lxw_color_t>(LXW_COLOR_BLACK) : rgb; }

// The top and bottom codes and any unknown value map to LXW_ALIGN_NONE, which FormatOf treats as
// no horizontal setting.
uint8_t Horizontal(int align) {
  switch (align) {
    case kAlignCentre: return LXW_ALIGN_CENTER;
    case kAlignLeft: return LXW_ALIGN_LEFT;
    case kAlignRight: return LXW_ALIGN_RIGHT;
    default: return LXW_ALIGN_NONE;
  }
}

// kAlignCentre maps on both axes, so a style can centre text both ways.
uint8_t Vertical(int align) {
  switch (align) {
    case kAlignCentre: return LXW_ALIGN_VERTICAL_CENTER;
    case kAlignTop: return LXW_ALIGN_VERTICAL_TOP;
    case kAlignBottom: return LXW_ALIGN_VERTICAL_BOTTOM;
    default: return LXW_ALIGN_NONE;
  }
}

// One lxw_format per distinct CellStyle, cached by CellStyle's ordering so equal styles share one
// format. The default style gets a null format, which libxlsxwriter writes with the workbook's
// default look. The formats belong to `book`, so `formats` must not be used after the workbook is
// closed.
lxw_format* FormatOf(lxw_workbook* book, const CellStyle& style,
                     std::map<CellStyle, lxw_format*>& formats) {
  if (style == CellStyle{}) return nullptr;
  if (auto found = formats.find(style); found != formats.end()) return found->second;
  lxw_format* format = workbook_add_format(book);
  if (style.fill) {
    format_set_pattern(format, LXW_PATTERN_SOLID);
    format_set_bg_color(format, Colour(*style.fill));
  }
  if (!style.fontName.empty()) format_set_font_name(format, style.fontName.c_str());
  if (style.fontSize > 0) format_set_font_size(format, style.fontSize);
  if (style.fontColor) format_set_font_color(format, Colour(*style.fontColor));
  // format_set_align takes both horizontal and vertical values and keeps them apart, so these two
  // calls set both axes.
  if (uint8_t h = Horizontal(style.horizontal)) format_set_align(format, h);
  if (uint8_t v = Vertical(style.vertical)) format_set_align(format, v);
  if (style.borders & kEdgeLeft) format_set_left(format, LXW_BORDER_THIN);
  if (style.borders & kEdgeTop) format_set_top(format, LXW_BORDER_THIN);
  if (style.borders & kEdgeBottom) format_set_bottom(format, LXW_BORDER_THIN);
  if (style.borders & kEdgeRight) format_set_right(format, LXW_BORDER_THIN);
  if (style.text) format_set_num_format_index(format, kTextFormatIndex);
  formats.emplace(style, format);
  return format;
}

// libxlsxwriter's files go into a work folder of the process's own, swept after a kill by the
// next report.
std::filesystem::path TemporaryRoot() {
  // Uses TMPDIR only when it is set and non-empty; otherwise it uses /tmp.
  const char* base = std::getenv("TMPDIR");
  return base && *base ? base : "/tmp";
}

}  // namespace

bool ValidSheetName(const std::string& name) {
  // Characters, not bytes: count the UTF-8 lead bytes.
  size_t characters = 0;
  // Counts bytes that are not UTF-8 continuation bytes (10xxxxxx): "Übersicht" is 10 bytes but 9
  // characters. A zero count also catches the empty name, so front() and back() below only ever
  // see a non-empty string.
  for (unsigned char c : name) characters += (c & 0xC0) != 0x80;
  if (characters == 0 || characters > 31) return false;
  if (name.find_first_of("[]:*?/\\") != std::string::npos) return false;
  return name.front() != '\'' && name.back() != '\'';
}

// Writes the given sheets into a fresh workbook file in a temporary folder and returns the file's
// bytes. A value comes back only if every sheet was added, every cell written and the workbook
// closed without error; otherwise `why` holds the first failure.
std::optional<std::string> NewSheetsPackage(const std::vector<const Sheet*>& sheets,
                                            std::string& why) {
  const platform::WorkFolder folder(TemporaryRoot(), "vorlik-xlsx-");
  if (folder.Path().empty()) {
    why = std::string("no temporary folder: ") + std::strerror(errno);
    return std::nullopt;
  }
  const std::string file = folder.Path() / "book.xlsx";
  // Row by row, which writes texts into the sheets themselves: a sheet taken into another
  // workbook then needs no shared strings of its own.
  lxw_workbook_options options = {};
  options.constant_memory = LXW_TRUE;
  // tmpdir points into the folder's path, which lives until the function returns, past
  // workbook_close.
  options.tmpdir = const_cast<char*>(folder.Path().c_str());
  lxw_workbook* book = workbook_new_opt(file.c_str(), &options);
  if (!book) {
    why = "no workbook could be started";
    return std::nullopt;
  }
  std::map<CellStyle, lxw_format*> formats;
  bool written = true;
  for (const Sheet* sheet : sheets) {
    lxw_worksheet* ws = workbook_add_worksheet(book, sheet->name.c_str());
    if (!ws) {
      why = "the sheet name \"" + sheet->name + "\" cannot be used";
      written = false;
      break;
    }
    // Widths are keyed by column counted from 1, while libxlsxwriter counts from 0.
    for (const auto& [column, width] : sheet->columnWidths)
      worksheet_set_column(ws, static_cast<lxw_col_t>(column - 1),
                           static_cast<lxw_col_t>(column - 1), width, nullptr);
    // The map yields cells row by row, and column by column within a row, which is the ascending
    // order constant memory mode expects.
    for (const auto& [position, cell] : sheet->cells) {
      const lxw_row_t row = static_cast<lxw_row_t>(position.first - 1);
      const lxw_col_t col = static_cast<lxw_col_t>(position.second - 1);
      lxw_format* format = FormatOf(book, cell.style, formats);
      lxw_error error = LXW_NO_ERROR;
      // A styled cell with empty text becomes a styled blank. An unstyled empty cell writes
      // nothing at all.
      if (!cell.text.empty())
        error = worksheet_write_string(ws, row, col, cell.text.c_str(), format);
      else if (format)
        error = worksheet_write_blank(ws, row, col, format);
      if (error != LXW_NO_ERROR) {
        why = "the sheet \"" + sheet->name + "\" cannot take its cells: " + lxw_strerror(error);
        written = false;
        break;
      }
    }
    if (!written) break;
  }
  // The workbook is closed even after a failure so it is freed. Its error replaces `why` only when
  // nothing failed earlier, which keeps the first reason.
  const lxw_error closed = workbook_close(book);
  if (written && closed != LXW_NO_ERROR) {
    why = lxw_strerror(closed);
    written = false;
  }
  if (!written) return std::nullopt;
  platform::ReadError error;
  // The file is read back within the same limit that applies to opened workbook files.
  std::optional<std::string> bytes = platform::ReadWholeFile(file, &error, kMaxWorkbookFileBytes);
  if (!bytes) why = error.text;
  return bytes;
}

}  // namespace vorlik::spreadsheet
