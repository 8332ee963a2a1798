// The 32-bit register page's grid as rules without widgets: its rows (16 per 32-bit page, four
// registers each), headers, cell addresses and colours, the range "Read" reads from a row, where
// a register sits in the page's image, the page box entries, and the values the bit boxes, the
// slider and the label show.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "plugins/regdesk/core/description/scaler_info.h"
#include "plugins/regdesk/core/session/register_page.h"

namespace vorlik::regdesk {

inline constexpr int kGrid32Columns = 5;  // the row header, then offsets 0x0, 0x4, 0x8, 0xC
inline constexpr uint32_t kWords32PerPage = 64;
inline constexpr int kSlider32Maximum = 0x7FFFFFFF;

// The first address of each grid row: 16 rows per 32-bit page in ascending page id order,
// reserved pages included.
std::vector<uint32_t> Grid32Rows(const ScalerInfo& info);
// "%06X%X0" of the row's page id and row nibble: the row's first address, e.g. "00120010".
std::string RowHeader32(uint32_t rowAddress);
// "x%X[31:0]" of the offset column `column` (1 .. 4) shows.
std::string ColumnHeader32(int column);
// The address of column `column` (1 .. 4) of the row.
constexpr uint32_t CellAddress32(uint32_t rowAddress, int column) {
  return rowAddress + 4u * static_cast<uint32_t>(column - 1);
}
// "%08X": how a cell shows its value.
std::string CellText32(uint32_t value);

// A row's last register is its fourth word, not its sixteenth byte (ReadRangeFromRow).
inline constexpr uint32_t kRow32LastOffset = 0xC;
// The registers a range read fills, in the order of its words: from `first` to the end of its
// page, then, when `last` lies in another page, that page from offset 0 up to `last`.
std::vector<uint32_t> Range32Addresses(uint32_t first, uint32_t last);

// Where the image keeps a register: 64 words per page of `pages32` (ascending page id), the
// register's word (offset / 4) within its page's. No value for a page the map lacks.
std::optional<size_t> ImagePosition32(const ScalerInfo& info, uint32_t address);
// The type code of a register (1 register, 0 reserved), counted from its page's first register;
// no value outside the page's registers, in a reserved page, or in a page the map lacks.
std::optional<uint32_t> TypeCode32At(const ScalerInfo& info, uint32_t address);
// Grey for reserved registers and what the page does not describe; the grid's own colours for
// the rest (the 32-bit map has no index, port, OSD or USB registers to highlight).
CellShade AddressShade32(const ScalerInfo& info, uint32_t address);

// "Page%06X: %s" of the page id and name.
std::string Page32BoxEntry(const Page32Info& page);
// The entries of the page box: every page, reserved ones left out while "Hide reserve" is on.
std::vector<std::string> Page32BoxEntries(const ScalerInfo& info, bool hideReserve);
// Characters 4 to 9 of an entry read as a hexadecimal page id.
std::optional<uint32_t> Page32OfEntry(std::string_view entry);
// The first entry naming `pageId`, or -1 (row activation selects it).
int EntryOfPage32(std::span<const std::string> entries, uint32_t pageId);

// The value with bit `bit` (0 .. 31) set or cleared.
constexpr uint32_t WithBit32(uint32_t value, int bit, bool on) {
  const uint32_t mask = 1u << bit;
  return on ? value | mask : value & ~mask;
}
std::array<bool, 32> BitBoxes32(uint32_t value);
// The slider stands for half the value: the position of a value, the value of a position.
constexpr int SliderPosition32(uint32_t value) { return static_cast<int>(value >> 1); }
constexpr uint32_t SliderValue32(int position) { return 2u * static_cast<uint32_t>(position); }
// The slider after "<" (step -1) or ">" (step 1): within 0 .. 0x7FFFFFFF.
constexpr int Slider32Step(int position, int step) {
  const int64_t moved = int64_t{position} + step;
  return moved < 0 ? 0 : moved > kSlider32Maximum ? kSlider32Maximum : static_cast<int>(moved);
}
// The label beside the slider: the value as unsigned decimal.
std::string DecimalLabel32(uint32_t value);

}  // namespace vorlik::regdesk
