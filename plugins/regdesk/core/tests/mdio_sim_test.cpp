// The MDIO window's reads and writes on the simulated controller 52, through Comm.so.
#include <gtest/gtest.h>

#include <cstdlib>

#include "plugins/regdesk/core/access/mdio.h"
#include "plugins/regdesk/core/tests/sim_comm.h"

namespace vorlik::regdesk {
namespace {

TEST(MdioSim, BothSidesReadWriteAndLock) {
  CLxComm& comm = testing::SimComm();
  ASSERT_NE(comm.module, nullptr) << "Comm.so did not load";
  setenv("VORLIK_SIM_STATE", "none", 1);
  ASSERT_EQ(comm.SetCmdLine(L"sim:52 sim-reset"), 0);
  ASSERT_EQ(comm.SetDebugMode(3), 0);
  ScalerInfo info;
  info.scalerId = 52;
  const RegisterAccess access(info, {}, comm);
  // Each side gets its own value, so that the DFP read after the loop shows the UFP write did not
  // overwrite it.
  for (MdioMode mode : {MdioMode::kDfp, MdioMode::kUfp}) {
    const uint16_t value = mode == MdioMode::kDfp ? 0x1234 : 0xBEEF;
    uint16_t readBack = 0;
    ASSERT_EQ(WriteMdioRegister(access, mode, 0x158, value, readBack), 0);
    EXPECT_EQ(readBack, value);
    std::vector<uint16_t> values;
    ASSERT_EQ(ReadMdioMap(access, mode, values), 0);
    // Register 0x158 lands at index 5 * 16 + 8 = 88 of the map, which is its low byte 0x58.
    EXPECT_EQ(values[5 * 16 + 8], value);
  }
  // The two sides are two register sets.
  uint16_t dfp = 0;
  ASSERT_EQ(ReadMdioRegister(access, MdioMode::kDfp, 0x158, dfp), 0);
  EXPECT_EQ(dfp, 0x1234);

  // A direct write of 0x40 to 0xFE20 on the simulated device locks the UFP side only: its map read
  // fails with kResultUfpLocked while the DFP map still reads.
  ASSERT_EQ(comm.WriteRegEx(0xFE20, 0x40), 0);
  std::vector<uint16_t> values;
  EXPECT_EQ(ReadMdioMap(access, MdioMode::kUfp, values), kResultUfpLocked);
  EXPECT_EQ(ReadMdioMap(access, MdioMode::kDfp, values), 0);
}

}  // namespace
}  // namespace vorlik::regdesk
