// The 8/16-bit register page's grid as rules without widgets: which pages it lists, the row
// headers, the addresses of cells, the colours of cells, the range "Read" reads from a row, and
// the same grid as text for a terminal.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "plugins/regdesk/core/description/scaler_info.h"
#include "plugins/regdesk/core/operations/batch_reads.h"

namespace vorlik::regdesk {

inline constexpr int kGridColumns = 17;  // the row header, then offsets 0x0 .. 0xF
inline constexpr int kRowsPerPage = 16;
inline constexpr char kWrongAddrMessage[] = "Wrong addr!";

// Every page of the description in ascending order; reserved pages only when "Hide reserve" is off.
std::vector<uint16_t> ListedPages(const ScalerInfo& info, bool hideReserve);
// The first address of each grid row: 16 rows per listed page.
std::vector<uint32_t> GridRows(const ScalerInfo& info, bool hideReserve);

// The grid row that begins page `page` (the row a page box selection selects), on the grid of
// either width: a page's rows begin at page << 8. Found by the page, so that hidden pages never
// shift it; no value for a page the grid does not list.
std::optional<size_t> FirstRowOfPage(std::span<const uint32_t> rows, uint32_t page);

// "%02X%X0" of the row's page and row nibble: the row's first address, e.g. "9F30".
std::string RowHeader(uint16_t rowAddress);
// The address of column `column` (1 .. 16) of the row.
constexpr uint16_t CellAddress(uint16_t rowAddress, int column) {
  return static_cast<uint16_t>(rowAddress + column - 1);
}
// "%02X": how a cell shows its value.
std::string CellText(uint8_t value);

// The type code of a 16-bit address; no value when the description lacks its page, the page is
// reserved, or the offset lies outside the page's listed offsets.
std::optional<int32_t> TypeCodeAt(const ScalerInfo& info, uint16_t address);

// How a cell is coloured: the grid's own colours, grey (0x808080) for reserved pages and
// addresses, the system highlight colours for index, port, OSD and USB registers, red (255) for
// a value a read changed.
enum class CellShade { kPlain, kReserved, kHighlight, kChanged };
CellShade AddressShade(const ScalerInfo& info, uint16_t address);
// After a read: red when the value changed, otherwise the address's own shade.
CellShade ShadeAfterRead(CellShade own, uint8_t before, uint8_t after);

// The range "Read" reads from grid row `row` (an index into `rows`) on the grid of either width:
// from the row's first register to the last register of the row 15 below it, or of the last row;
// `lastOffset` is where a row's last register lies from its first address. No value for a row the
// grid does not have.
struct AddressRange {
  uint32_t first = 0;
  uint32_t last = 0;
};
inline constexpr uint32_t kRowLastOffset = 0xF;  // the sixteenth byte
std::optional<AddressRange> ReadRangeFromRow(std::span<const uint32_t> rows, size_t row,
                                             uint32_t lastOffset);

// One page as the grid shows it, for a terminal: the page box entry, a header row of offsets and
// one row per 16 registers, "--" where the address is reserved or not listed.
std::string PageGridText(const ScalerInfo& info, uint16_t page,
                         std::span<const uint8_t, kImageSize> image);

}  // namespace vorlik::regdesk
