/*
 * Grid rules of the 8/16-bit register page, computed from a ScalerInfo without widgets.
 * ListedPages chooses the pages, GridRows expands each into 16 row addresses, and FirstRowOfPage,
 * ReadRangeFromRow and the cell helpers all work on that row list. TypeCodeAt resolves an address
 * to its type code, AddressShade turns that code into a colour, and ShadeAfterRead overrides the
 * colour when a read changed the value. PageGridText applies the same rules to one page of the
 * byte image to build a terminal listing.
 */
#include "plugins/regdesk/core/session/register_page.h"

#include <algorithm>

#include "platform/core/text_format.h"
#include "plugins/regdesk/core/session/page_box.h"

namespace vorlik::regdesk {

namespace {

// Port index, port data, paged data, OSD data and USB data registers get the highlight colour;
// every other code keeps the plain shade.
bool IsHighlighted(int32_t code) {
  switch (code) {
    case kTypePortIndex:
    case kTypePortData:
    case kTypePagedData:
    case kTypeOsdData:
    case kTypeUsbData:
      return true;
    default:
      return false;
  }
}

}  // namespace

// Pages come out in the order the description's page container iterates. Pages numbered kPageCount
// or higher are dropped whatever the flag, and reserved pages are dropped only when hideReserve is
// set.
std::vector<uint16_t> ListedPages(const ScalerInfo& info, bool hideReserve) {
  std::vector<uint16_t> pages;
  for (const auto& [number, page] : info.pages)
    if (number < kPageCount && !(hideReserve && page.reserved != 0)) pages.push_back(number);
  return pages;
}

// Rows are page << 8 | nibble << 4, so page 0x9F contributes 0x9F00, 0x9F10 … 0x9FF0; the list is
// ascending only as long as ListedPages is.
std::vector<uint32_t> GridRows(const ScalerInfo& info, bool hideReserve) {
  std::vector<uint32_t> rows;
  for (uint16_t page : ListedPages(info, hideReserve))
    for (uint32_t nibble = 0; nibble < static_cast<uint32_t>(kRowsPerPage); ++nibble)
      rows.push_back((uint32_t{page} << 8) | (nibble << 4));
  return rows;
}

// lower_bound needs `rows` sorted ascending, as GridRows builds it. If a page's first row is
// missing, the search lands on some other page's row, so the equality test returns no value.
std::optional<size_t> FirstRowOfPage(std::span<const uint32_t> rows, uint32_t page) {
  const auto found = std::lower_bound(rows.begin(), rows.end(), page << 8);
  if (found == rows.end() || *found != (page << 8)) return std::nullopt;
  return static_cast<size_t>(found - rows.begin());
}

// 0x9F30 gives page 0x9F and nibble 3, so the header is "9F30".
std::string RowHeader(uint16_t rowAddress) {
  return platform::Format("%02X%X0", rowAddress >> 8, (rowAddress >> 4) & 0xF);
}

std::string CellText(uint8_t value) {
  return platform::HexDigits(value, 2);
}

std::optional<int32_t> TypeCodeAt(const ScalerInfo& info, uint16_t address) {
  const auto page = info.pages.find(address >> 8);
  if (page == info.pages.end() || page->second.reserved != 0) return std::nullopt;
  const PageInfo& p = page->second;
  const uint32_t offset = address & 0xFF;
  if (offset < p.start || offset > p.end) return std::nullopt;
  const size_t at = offset - p.start;
  return at < p.types.size() ? p.types[at] : kTypeReserved;
}

// Both a missing code and an explicit reserved code shade grey, so reserved pages and unlisted
// offsets look the same.
CellShade AddressShade(const ScalerInfo& info, uint16_t address) {
  const std::optional<int32_t> code = TypeCodeAt(info, address);
  if (!code || *code == kTypeReserved) return CellShade::kReserved;
  return IsHighlighted(*code) ? CellShade::kHighlight : CellShade::kPlain;
}

// A change wins over every other shade, including reserved and highlight.
CellShade ShadeAfterRead(CellShade own, uint8_t before, uint8_t after) {
  return before != after ? CellShade::kChanged : own;
}

// With 32 rows, row 20 runs to row 31 and row 5 runs to row 20. The range is numeric, from
// rows[row] to rows[lastRow] + lastOffset, so it covers every address between those ends, not only
// the listed rows.
std::optional<AddressRange> ReadRangeFromRow(std::span<const uint32_t> rows, size_t row,
                                             uint32_t lastOffset) {
  if (row >= rows.size()) return std::nullopt;
  const size_t lastRow = std::min(row + kRowsPerPage - 1, rows.size() - 1);
  return AddressRange{rows[row], rows[lastRow] + lastOffset};
}

// A page the description lacks still gets a title line, built from a PageInfo that carries only
// the page number.
std::string PageGridText(const ScalerInfo& info, uint16_t page,
                         std::span<const uint8_t, kImageSize> image) {
  const auto described = info.pages.find(page);
  PageInfo untitled;
  untitled.page = page;
  std::string text = PageBoxEntry(described == info.pages.end() ? untitled : described->second);
  text += "\n    ";
  // Header of offsets 0..F, one per cell column, indented to line up past the row header.
  for (uint32_t offset = 0; offset < 16; ++offset) text += "  " + platform::HexDigits(offset);
  text += '\n';
  for (int nibble = 0; nibble < kRowsPerPage; ++nibble) {
    const auto row = static_cast<uint16_t>((page << 8) | (nibble << 4));
    text += RowHeader(row);
    for (int column = 1; column < kGridColumns; ++column) {
      const uint16_t address = CellAddress(row, column);
      const std::optional<int32_t> code = TypeCodeAt(info, address);
      text += ' ';
      // Values are indexed by the full 16-bit address into the image, so the image must span the
      // whole map.
      text += code && *code != kTypeReserved ? CellText(image[address]) : "--";
    }
    text += '\n';
  }
  return text;
}

}  // namespace vorlik::regdesk
