/*
 * Holds the fixed MDIO register maps of the DFP and UFP sides and converts between register
 * numbers and 1-based grid cells. It also formats the window's texts and reads and writes
 * registers through RegisterAccess. Every access first runs DomainCheck on the side's page, 0x7F
 * or 0xDF. The UFP side then uses the second register set of MdioRead and MdioWrite. The map read
 * touches only registers whose flag is '1'.
 */
#include "plugins/regdesk/core/access/mdio.h"

#include <array>

#include "platform/core/text_format.h"

namespace vorlik::regdesk {

namespace {

// Each flag string has one character per register base + 0 .. base + 15: row 0x000's "1110…" marks
// 0x000 through 0x002 present and 0x003 absent.
constexpr std::array<MdioRow, 8> kDfpMap{{
    {0x000, "1110000100111100"},
    {0x100, "0001111111111111"},
    {0x110, "1111111110110111"},
    {0x120, "1111111111100000"},
    {0x130, "0000000011111111"},
    {0x150, "0000000011100000"},
    {0x160, "1111000000000000"},
    {0x170, "1100111000000000"},
}};

// The upstream side has the whole first half of row 0x150 as well.
constexpr std::array<MdioRow, 8> kUfpMap{{
    {0x000, "1110000100111100"},
    {0x100, "0001111111111111"},
    {0x110, "1111111110110111"},
    {0x120, "1111111111100000"},
    {0x130, "0000000011111111"},
    {0x150, "1111111111100000"},
    {0x160, "1111000000000000"},
    {0x170, "1100111000000000"},
}};

// UFP chooses the second register set of MdioRead and MdioWrite; DFP the first.
constexpr bool SecondSet(MdioMode mode) { return mode == MdioMode::kUfp; }

}  // namespace

std::span<const MdioRow> MdioMap(MdioMode mode) {
  return mode == MdioMode::kDfp ? std::span<const MdioRow>(kDfpMap)
                                : std::span<const MdioRow>(kUfpMap);
}

std::optional<MdioMode> MdioModeOfAddress(int32_t scalerId, uint16_t address) {
  if (!HasMdio(scalerId)) return std::nullopt;
  // Both ranges are inclusive: 0x7F5A opens DFP, 0xDF5E opens UFP, and 0x7F5F gives no window.
  if (address >= 0x7F58 && address <= 0x7F5E) return MdioMode::kDfp;
  if (address >= 0xDF58 && address <= 0xDF5E) return MdioMode::kUfp;
  return std::nullopt;
}

std::optional<std::pair<int, int>> MdioCellOf(MdioMode mode, uint16_t reg) {
  const std::span<const MdioRow> map = MdioMap(mode);
  // Rows are searched in order and the cell is 1-based, since row 0 and column 0 are headers: DFP
  // register 0x112 gives row 3, column 3, and 0x140, which lies in a gap between rows, gives none.
  for (size_t row = 0; row < map.size(); ++row)
    if (reg >= map[row].base && reg < map[row].base + kMdioRegistersPerRow)
      return std::pair<int, int>(static_cast<int>(row) + 1, reg - map[row].base + 1);
  return std::nullopt;
}

bool MdioExists(MdioMode mode, uint16_t reg) {
  const auto cell = MdioCellOf(mode, reg);
  // The 1-based cell is turned back into indexes to look up the register's flag.
  return cell && MdioMap(mode)[cell->first - 1].flags[cell->second - 1] == '1';
}

std::optional<uint16_t> MdioRegisterOf(MdioMode mode, int row, int column) {
  const std::span<const MdioRow> map = MdioMap(mode);
  // Columns 1 through 16 are accepted, since kMdioColumns is 17: row 2, column 16 gives 0x100 + 15
  // = 0x10F.
  if (row < 1 || static_cast<size_t>(row) > map.size() || column < 1 || column >= kMdioColumns)
    return std::nullopt;
  return static_cast<uint16_t>(map[row - 1].base + column - 1);
}

std::string_view MdioTitle(MdioMode mode) {
  return mode == MdioMode::kDfp ? "DFP MDIO" : "UFP MDIO";
}

std::string MdioAddressLabel(uint16_t address) {
  return "Address: 0x" + platform::HexDigits(address, 4);
}

std::string MdioRowHeader(uint16_t base) {
  return "0x" + platform::HexDigits(base, 3);
}

std::string MdioCellText(uint16_t value) {
  return platform::HexDigits(value, 4);
}

std::string MdioSingleCellText(uint16_t value) {
  return platform::HexDigits(value, 2);
}

int32_t ReadMdioMap(const RegisterAccess& access, MdioMode mode, std::vector<uint16_t>& values) {
  const std::span<const MdioRow> map = MdioMap(mode);
  // Sixteen words per row, so register base + k of row r lands at values[r * 16 + k].
  values.assign(map.size() * kMdioRegistersPerRow, 0);
  if (int32_t result = access.DomainCheck(MdioDomainPage(mode))) return result;
  for (size_t row = 0; row < map.size(); ++row)
    for (size_t k = 0; k < kMdioRegistersPerRow; ++k) {
      // Registers the map marks as missing are left alone: nothing answers there.
      if (map[row].flags[k] != '1') continue;
      const auto reg = static_cast<uint16_t>(map[row].base + k);
      if (int32_t result =
              access.MdioRead(SecondSet(mode), reg, values[row * kMdioRegistersPerRow + k]))
        return result;
    }
  return 0;
}

int32_t ReadMdioRegister(const RegisterAccess& access, MdioMode mode, uint16_t reg,
                         uint16_t& value) {
  if (int32_t result = access.DomainCheck(MdioDomainPage(mode))) return result;
  return access.MdioRead(SecondSet(mode), reg, value);
}

int32_t WriteMdioRegister(const RegisterAccess& access, MdioMode mode, uint16_t reg,
                          uint16_t value, uint16_t& readBack) {
  if (int32_t result = access.DomainCheck(MdioDomainPage(mode))) return result;
  // Both calls run before either result is checked, so readBack is filled even after a failed
  // write; the write's error takes precedence over the read's.
  const int32_t written = access.MdioWrite(SecondSet(mode), reg, value);
  const int32_t read = access.MdioRead(SecondSet(mode), reg, readBack);
  if (written != 0) return written;
  if (read != 0) return read;
  return readBack == value ? 0 : kResultNotWritable;
}

}  // namespace vorlik::regdesk
