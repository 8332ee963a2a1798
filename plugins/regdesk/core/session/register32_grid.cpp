/*
 * Maps the 32-bit register page's grid onto addresses. Each page id in the description gives 16
 * rows of four 32-bit registers, and a row's address is the page id << 8 plus the row << 4. The
 * image position, type code and shade functions all find the page in pages32 by address >> 8. Page
 * box entries are written and parsed with six hex digits after "Page".
 */
#include "plugins/regdesk/core/session/register32_grid.h"

#include <algorithm>

#include "platform/core/text_format.h"
#include "plugins/regdesk/core/session/hex_edit.h"

namespace vorlik::regdesk {

std::vector<uint32_t> Grid32Rows(const ScalerInfo& info) {
  // For example, page id 0x12 contributes rows 0x1200, 0x1210 and so on up to 0x12F0, with each
  // page's rows kept together as a block.
  std::vector<uint32_t> rows;
  for (const auto& [pageId, page] : info.pages32)
    for (uint32_t nibble = 0; nibble < static_cast<uint32_t>(kRowsPerPage); ++nibble)
      rows.push_back((pageId << 8) | (nibble << 4));
  return rows;
}

std::string RowHeader32(uint32_t rowAddress) {
  // For example, 0x1210 gives "000012" followed by "10", which is "00001210".
  return platform::Format("%06X%X0", rowAddress >> 8, (rowAddress >> 4) & 0xF);
}

std::string ColumnHeader32(int column) {
  // Column 1 gives "x0[31:0]" and column 4 gives "xC[31:0]".
  return "x" + platform::HexDigits(static_cast<uint32_t>(4 * (column - 1))) + "[31:0]";
}

std::string CellText32(uint32_t value) {
  return platform::HexDigits(value, 8);
}

std::vector<uint32_t> Range32Addresses(uint32_t first, uint32_t last) {
  std::vector<uint32_t> addresses;
  // Counted in words: a page at the top of the address space must not wrap around.
  const uint32_t firstWords = ((first | 0xFF) - first) / 4 + 1;
  for (uint32_t i = 0; i < firstWords; ++i) addresses.push_back(first + 4 * i);
  // last's page is added from offset 0 up to last. For example, last 0x1304 adds 0x1300 and
  // 0x1304.
  if ((first >> 8) != (last >> 8))
    for (uint32_t i = 0; i <= (last & 0xFF) / 4; ++i) addresses.push_back((last & ~0xFFu) + 4 * i);
  return addresses;
}

std::optional<size_t> ImagePosition32(const ScalerInfo& info, uint32_t address) {
  const auto found = info.pages32.find(address >> 8);
  if (found == info.pages32.end()) return std::nullopt;
  // The position counts pages in ascending id order, so adding or removing a page shifts the image
  // slot of every later page.
  const auto position = static_cast<size_t>(std::distance(info.pages32.begin(), found));
  // (address >> 2) & 0x3F is the word within the page. For example, 0x1208 in the map's second
  // page gives 64 + 2 = 66.
  return position * kWords32PerPage + ((address >> 2) & 0x3F);
}

std::optional<uint32_t> TypeCode32At(const ScalerInfo& info, uint32_t address) {
  const auto found = info.pages32.find(address >> 8);
  if (found == info.pages32.end() || found->second.reserved != 0) return std::nullopt;
  const Page32Info& page = found->second;
  // The low two bits are dropped, so any byte of a word maps to that word.
  const uint32_t offset = address & 0xFC;
  if (offset < page.first || offset > page.last) return std::nullopt;
  // types[0] belongs to page.first. For example, first 0x10 and offset 0x18 give index 2.
  const size_t index = (offset - page.first) / 4;
  if (index >= page.types.size()) return std::nullopt;
  return page.types[index];
}

CellShade AddressShade32(const ScalerInfo& info, uint32_t address) {
  const std::optional<uint32_t> code = TypeCode32At(info, address);
  // A register with no code (no page, a reserved page, or outside the page's range) and one coded
  // kTypeReserved are both shown grey.
  return !code || *code == kTypeReserved ? CellShade::kReserved : CellShade::kPlain;
}

std::string Page32BoxEntry(const Page32Info& page) {
  return "Page" + platform::HexDigits(page.pageId, 6) + ": " + page.name;
}

std::vector<std::string> Page32BoxEntries(const ScalerInfo& info, bool hideReserve) {
  std::vector<std::string> entries;
  for (const auto& [pageId, page] : info.pages32)
    if (!hideReserve || page.reserved == 0) entries.push_back(Page32BoxEntry(page));
  return entries;
}

std::optional<uint32_t> Page32OfEntry(std::string_view entry) {
  if (entry.size() < 10) return std::nullopt;
  const std::string_view digits = entry.substr(4, 6);
  // Blanks are refused here because ParseHexEdit trims them itself and would then accept a shorter
  // id.
  if (digits.find_first_of(" \t") != std::string_view::npos) return std::nullopt;
  const HexEdit id = ParseHexEdit(digits, 0xFFFFFF);
  if (id.kind != HexEdit::Kind::kValue) return std::nullopt;
  return id.value;
}

int EntryOfPage32(std::span<const std::string> entries, uint32_t pageId) {
  for (size_t i = 0; i < entries.size(); ++i)
    if (Page32OfEntry(entries[i]) == pageId) return static_cast<int>(i);
  return -1;
}

std::array<bool, 32> BitBoxes32(uint32_t value) {
  std::array<bool, 32> boxes{};
  // boxes[0] holds the lowest bit.
  for (int bit = 0; bit < 32; ++bit) boxes[bit] = (value >> bit) & 1;
  return boxes;
}

std::string DecimalLabel32(uint32_t value) { return std::to_string(value); }

}  // namespace vorlik::regdesk
