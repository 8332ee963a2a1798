// The MDIO interfaces of controller 52: the fixed map of MDIO registers of its downstream-facing
// ("DFP") and upstream-facing ("UFP") side, where the MDIO window lays them out, and the reads
// and writes of the window and of vorlik-cli mdio. MDIO registers hold 16-bit values.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "plugins/regdesk/core/access/register_access.h"

namespace vorlik::regdesk {

inline constexpr int32_t kMdioScalerId = 52;
inline constexpr int kMdioColumns = 17;  // the row's base, then base + 0 .. base + 15
inline constexpr size_t kMdioRegistersPerRow = 16;

enum class MdioMode { kDfp = 0, kUfp = 1 };

// One row of the map: its base register number and one flag per register base + 0 .. + 15,
// '1' for a register that exists.
struct MdioRow {
  uint16_t base;
  std::string_view flags;
};
std::span<const MdioRow> MdioMap(MdioMode mode);

constexpr bool HasMdio(int32_t scalerId) { return scalerId == kMdioScalerId; }
// What a window or command says when the identified controller has no MDIO interface.
inline constexpr char kNoMdioMessage[] =
    "This controller has no MDIO interface: only controller 52 has one.";
// The MDIO window a click on a 16-bit register opens: DFP for 0x7F58 .. 0x7F5E, UFP for
// 0xDF58 .. 0xDF5E, on controller 52 only.
std::optional<MdioMode> MdioModeOfAddress(int32_t scalerId, uint16_t address);
// The 16-bit page whose lock guards the interface (the domain check): 0x7F or 0xDF.
constexpr uint32_t MdioDomainPage(MdioMode mode) { return mode == MdioMode::kDfp ? 0x7F : 0xDF; }

bool MdioExists(MdioMode mode, uint16_t reg);
// The register of grid cell (row, column): row 1 .. 8 is the map's row, column 1 .. 16 its
// register; no value for the header row or column or a cell outside the map.
std::optional<uint16_t> MdioRegisterOf(MdioMode mode, int row, int column);
// Where a register sits in the grid (the inverse of MdioRegisterOf); none for one not in the map.
std::optional<std::pair<int, int>> MdioCellOf(MdioMode mode, uint16_t reg);

// "DFP MDIO" or "UFP MDIO".
std::string_view MdioTitle(MdioMode mode);
// "Address: 0x%04X" of the register whose click opened the window.
std::string MdioAddressLabel(uint16_t address);
// "0x%03X" of a row's base.
std::string MdioRowHeader(uint16_t base);
// "%04X": a cell after the read of the whole map.
std::string MdioCellText(uint16_t value);
// "%02X": a cell after the read or write of its one register (0x0005 shows "05", 0x1234 "1234").
std::string MdioSingleCellText(uint16_t value);

// Progress operation 10: the domain check, then every existing register of the map in row order
// into `values` (16 words per row; registers that do not exist stay 0 and are not accessed). The
// first error ends it.
int32_t ReadMdioMap(const RegisterAccess& access, MdioMode mode, std::vector<uint16_t>& values);
// One register: the domain check, then the read.
int32_t ReadMdioRegister(const RegisterAccess& access, MdioMode mode, uint16_t reg,
                         uint16_t& value);
// One register written and read back into `readBack`: the write's error, the read's, or
// kResultNotWritable when it reads back differently. After a failed write the register is still
// read, so the window shows what it holds.
int32_t WriteMdioRegister(const RegisterAccess& access, MdioMode mode, uint16_t reg,
                          uint16_t value, uint16_t& readBack);

}  // namespace vorlik::regdesk
