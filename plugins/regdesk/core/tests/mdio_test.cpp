// The MDIO map of controller 52 and the window's reads and writes against a recording device.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "plugins/regdesk/core/access/mdio.h"
#include "plugins/regdesk/core/tests/register_device.h"

namespace vorlik::regdesk {
namespace {

// Each case states whether a register exists on one side. 0x150 is absent on DFP but present on
// UFP, while 0x158 exists on DFP.
TEST(MdioMap, RegistersOfTheTwoSides) {
  struct Case {
    MdioMode mode;
    uint16_t reg;
    bool exists;
  };
  for (const Case& c : {Case{MdioMode::kDfp, 0x000, true}, Case{MdioMode::kDfp, 0x003, false},
                        Case{MdioMode::kDfp, 0x007, true}, Case{MdioMode::kDfp, 0x10F, true},
                        Case{MdioMode::kDfp, 0x119, false}, Case{MdioMode::kDfp, 0x150, false},
                        Case{MdioMode::kUfp, 0x150, true}, Case{MdioMode::kDfp, 0x158, true},
                        Case{MdioMode::kUfp, 0x15B, false}, Case{MdioMode::kDfp, 0x171, true},
                        Case{MdioMode::kDfp, 0x172, false}, Case{MdioMode::kDfp, 0x140, false},
                        Case{MdioMode::kUfp, 0x180, false}, Case{MdioMode::kUfp, 0x010, false}})
    EXPECT_EQ(MdioExists(c.mode, c.reg), c.exists) << std::hex << c.reg;
  // Both sides have a map of 8 rows, and every row carries one existence flag per register in the
  // row.
  for (MdioMode mode : {MdioMode::kDfp, MdioMode::kUfp}) {
    ASSERT_EQ(MdioMap(mode).size(), 8u);
    for (const MdioRow& row : MdioMap(mode)) EXPECT_EQ(row.flags.size(), kMdioRegistersPerRow);
  }
}

TEST(MdioMap, GridCellsHeadersAndTexts) {
  // Grid cells count from 1 on an 8 by 16 grid. Row 6 column 9 gives 0x158, so row 6 starts at
  // 0x150 and column 9 adds 8.
  EXPECT_EQ(MdioRegisterOf(MdioMode::kDfp, 1, 1), 0x000);
  EXPECT_EQ(MdioRegisterOf(MdioMode::kDfp, 6, 9), 0x158);
  EXPECT_EQ(MdioRegisterOf(MdioMode::kUfp, 8, 16), 0x17F);
  // Row 0, column 0, row 9 and column 17 all fall outside the grid.
  EXPECT_EQ(MdioRegisterOf(MdioMode::kDfp, 0, 1), std::nullopt);
  EXPECT_EQ(MdioRegisterOf(MdioMode::kDfp, 1, 0), std::nullopt);
  EXPECT_EQ(MdioRegisterOf(MdioMode::kDfp, 9, 1), std::nullopt);
  EXPECT_EQ(MdioRegisterOf(MdioMode::kDfp, 1, 17), std::nullopt);
  EXPECT_EQ(MdioCellOf(MdioMode::kDfp, 0x158), std::make_pair(6, 9));
  // 0x140 belongs to no row of the DFP map, so it has no cell.
  EXPECT_EQ(MdioCellOf(MdioMode::kDfp, 0x140), std::nullopt);
  EXPECT_EQ(MdioRowHeader(0x150), "0x150");
  EXPECT_EQ(MdioRowHeader(0), "0x000");
  // Cell text is always four hex digits. The single-cell text pads only to two digits and widens
  // when the value needs it.
  EXPECT_EQ(MdioCellText(0x1234), "1234");
  EXPECT_EQ(MdioCellText(0x5), "0005");
  EXPECT_EQ(MdioSingleCellText(0x5), "05");
  EXPECT_EQ(MdioSingleCellText(0xAB), "AB");
  EXPECT_EQ(MdioSingleCellText(0x1234), "1234");
  EXPECT_EQ(MdioAddressLabel(0xDF5A), "Address: 0xDF5A");
  EXPECT_EQ(MdioTitle(MdioMode::kDfp), "DFP MDIO");
  EXPECT_EQ(MdioTitle(MdioMode::kUfp), "UFP MDIO");
}

// For controller 52, addresses 0x7F58 to 0x7F5E open the DFP window and 0xDF58 to 0xDF5E the UFP
// window. The neighbours 0x7F57 and 0x7F5F open neither, and controller 65 opens none.
TEST(MdioMap, TheRegistersAClickOpensItFrom) {
  struct Case {
    int32_t scalerId;
    uint16_t address;
    std::optional<MdioMode> mode;
  };
  for (const Case& c : {Case{52, 0x7F57, std::nullopt}, Case{52, 0x7F58, MdioMode::kDfp},
                        Case{52, 0x7F5E, MdioMode::kDfp}, Case{52, 0x7F5F, std::nullopt},
                        Case{52, 0xDF58, MdioMode::kUfp}, Case{52, 0xDF5E, MdioMode::kUfp},
                        Case{65, 0x7F58, std::nullopt}, Case{65, 0xDF5A, std::nullopt}})
    EXPECT_EQ(MdioModeOfAddress(c.scalerId, c.address), c.mode) << c.scalerId << std::hex
                                                                << c.address;
}

// Only the id is set, and 52 is the controller whose addresses the cases above tie to MDIO
// windows.
ScalerInfo Controller52() {
  ScalerInfo info;
  info.scalerId = 52;
  return info;
}

TEST(MdioAccess, ReadAllReadsEachExistingRegisterOnce) {
  const ScalerInfo info = Controller52();
  testing::RegisterDevice device;
  // The UFP window's data bytes: 0x34 low at 0xDF5C and 0x12 high at 0xDF5D, so every register
  // read returns 0x1234.
  device.registers[0xDF5C] = 0x34;
  device.registers[0xDF5D] = 0x12;
  const RegisterAccess access(info, {}, device, device);
  std::vector<uint16_t> values;
  ASSERT_EQ(ReadMdioMap(access, MdioMode::kUfp, values), 0);
  // The result holds 8 rows of 16 slots, covering registers that exist and those that don't.
  ASSERT_EQ(values.size(), 8u * 16);
  size_t existing = 0;
  for (size_t i = 0; i < values.size(); ++i) {
    // Slot i belongs to row i / 16 at offset i % 16. For example, slot 17 is row 1's base + 1.
    const auto reg = static_cast<uint16_t>(MdioMap(MdioMode::kUfp)[i / 16].base + i % 16);
    // Registers that don't exist keep 0, which shows they were never read.
    EXPECT_EQ(values[i], MdioExists(MdioMode::kUfp, reg) ? 0x1234 : 0) << std::hex << reg;
    existing += MdioExists(MdioMode::kUfp, reg) ? 1 : 0;
  }
  // The register number goes to the second set's window once per register read.
  EXPECT_EQ(std::ranges::count_if(device.calls,
                                  [](const std::string& call) {
                                    // The count of these writes must equal the number of existing
                                    // registers, so missing registers cause no device traffic.
                                    return call.starts_with("WriteRegEx(0xDF58,");
                                  }),
            static_cast<long>(existing));
}

TEST(MdioAccess, ALockedSideFailsBeforeAnyMdioAccess) {
  const ScalerInfo info = Controller52();
  struct Case {
    MdioMode mode;
    uint16_t lockRegister;
    int32_t result;
  };
  // Bit 0x40 of 0xFE20 locks the UFP side and bit 0x40 of 0xFE22 locks the DFP side. The map read,
  // the single read and the write each return that side's lock result.
  for (const Case& c : {Case{MdioMode::kUfp, 0xFE20, kResultUfpLocked},
                        Case{MdioMode::kDfp, 0xFE22, kResultDfpLocked}}) {
    testing::RegisterDevice device;
    device.registers[c.lockRegister] = 0x40;
    const RegisterAccess access(info, {}, device, device);
    std::vector<uint16_t> values;
    EXPECT_EQ(ReadMdioMap(access, c.mode, values), c.result);
    uint16_t value = 0, readBack = 0;
    EXPECT_EQ(ReadMdioRegister(access, c.mode, 0x100, value), c.result);
    EXPECT_EQ(WriteMdioRegister(access, c.mode, 0x100, 1, readBack), c.result);
    // Lock registers are only read, so no write of any kind reaches the device before the lock is
    // detected.
    EXPECT_TRUE(std::ranges::none_of(device.calls, [](const std::string& call) {
      return call.starts_with("Write");
    }));
  }
}

TEST(MdioAccess, AWriteIsReadBack) {
  const ScalerInfo info = Controller52();
  testing::RegisterDevice device;
  device.registers[0x7F5C] = 0x34;
  device.registers[0x7F5D] = 0x12;
  const RegisterAccess access(info, {}, device, device);
  uint16_t readBack = 0;
  // The read-back 0x1234 equals the written value, so the write succeeds.
  EXPECT_EQ(WriteMdioRegister(access, MdioMode::kDfp, 0x101, 0x1234, readBack), 0);
  EXPECT_EQ(readBack, 0x1234);
  // The device still returns 0x1234, so writing 0x1235 reports kResultNotWritable and readBack
  // carries the value actually read.
  EXPECT_EQ(WriteMdioRegister(access, MdioMode::kDfp, 0x101, 0x1235, readBack),
            kResultNotWritable);
  EXPECT_EQ(readBack, 0x1234);
  // A read failing ends the access with its result.
  device.readResults[0x7F5C] = {0x105};
  // The scripted 0x105 for the low data byte becomes the write's own result.
  EXPECT_EQ(WriteMdioRegister(access, MdioMode::kDfp, 0x101, 0x1234, readBack), 0x105);
}

}  // namespace
}  // namespace vorlik::regdesk
