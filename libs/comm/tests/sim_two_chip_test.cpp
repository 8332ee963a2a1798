// The simulated two-chip monitor whose second controller sits behind the first one's I2C master:
// its bus-interface registers, reached through that master, give it the addresses at which the
// host then reaches it.
#include <array>

#include "libs/comm/tests/comm_test_support.h"

namespace vorlik::commlib::test {
namespace {

constexpr uint8_t kSecondIsp = 0x98;
constexpr uint8_t kSecondDebug = 0x6E;

uint8_t FirstIdByte(CLxComm& comm, int32_t* result) {
  uint8_t id0 = 0;
  *result = comm.ReadRegEx(0x0000, &id0);
  return id0;
}

class SimTwoChipTest : public CommLibraryTest {
 protected:
  void SetUp() override {
    CommLibraryTest::SetUp();
    ASSERT_EQ(comm.SetCmdLine(L"sim:65,chip2=45,chip2-at=master"), 0);
  }
  int32_t MasterWrite(uint8_t slave, uint8_t subAddress, uint8_t value) {
    return comm.I2CMasterWrite(slave, subAddress, 1, &value);
  }
  // Where the second controller answers the host: its identification at `debug`.
  void ExpectSecondAt(uint8_t debug) {
    ASSERT_EQ(comm.SetDebugSlave(debug), 0);
    int32_t result = 0;
    EXPECT_EQ(FirstIdByte(comm, &result), 0x4D);  // IC type 45
    EXPECT_EQ(result, 0);
    ASSERT_EQ(comm.SetDebugSlave(0x6A), 0);
    EXPECT_EQ(FirstIdByte(comm, &result), 0x61) << "the first controller stays at 0x6A";
  }
};

TEST_F(SimTwoChipTest, HiddenBehindTheFirstControllerUntilGivenAddresses) {
  int32_t result = 0;
  ASSERT_EQ(comm.SetDebugSlave(kSecondDebug), 0);
  FirstIdByte(comm, &result);
  EXPECT_EQ(result, kNoAck);
  // On the master's bus it answers at the first controller's addresses.
  ASSERT_EQ(comm.SetDebugSlave(0x6A), 0);
  uint8_t value = 0;
  EXPECT_EQ(comm.I2CMasterRead(0x94, 0x23, 1, &value), 0);
  EXPECT_EQ(value, 0x6A) << "its debug slave";
  EXPECT_EQ(comm.I2CMasterRead(kSecondIsp, 0x23, 1, &value), kNoAck);
}

TEST_F(SimTwoChipTest, TheDebugPortSetsTheIspAddressThenTheDebugAddress) {
  ASSERT_EQ(comm.SetDebugSlave(0x6A), 0);
  for (const auto& [sub, value] : std::array<std::pair<uint8_t, uint8_t>, 3>{
           {{0x03, kSecondIsp}, {0x01, 0xFF}, {0x3B, 0x23}}})
    ASSERT_EQ(MasterWrite(0x6A, sub, value), 0);
  uint8_t value = 0;
  EXPECT_EQ(comm.I2CMasterRead(kSecondIsp, 0xEC, 1, &value), 0);
  EXPECT_EQ(value, kSecondIsp);
  for (const auto& [sub, value] : std::array<std::pair<uint8_t, uint8_t>, 3>{
           {{0x03, kSecondDebug}, {0x01, 0xFF}, {0x3B, 0xEC}}})
    ASSERT_EQ(MasterWrite(0x6A, sub, value), 0);
  EXPECT_EQ(comm.I2CMasterRead(kSecondDebug, 0x00, 1, &value), 0);
  ExpectSecondAt(kSecondDebug);
  // The mask keeps the bits it does not set.
  for (const auto& [sub, value] : std::array<std::pair<uint8_t, uint8_t>, 3>{
           {{0x03, 0x00}, {0x01, 0x0F}, {0x3B, 0xEC}}})
    ASSERT_EQ(MasterWrite(kSecondDebug, sub, value), 0);
  ExpectSecondAt(0x60);
}

TEST_F(SimTwoChipTest, TheIspSlaveSetsTheDebugAddressThenItsOwn) {
  ASSERT_EQ(MasterWrite(0x94, 0x6F, 0x80), 0);
  ASSERT_EQ(MasterWrite(0x94, 0x23, kSecondDebug), 0);
  ASSERT_EQ(MasterWrite(0x94, 0xEC, kSecondIsp), 0);
  uint8_t value = 0;
  ASSERT_EQ(comm.I2CMasterRead(kSecondIsp, 0x23, 1, &value), 0);
  EXPECT_EQ(value, kSecondDebug);
  ExpectSecondAt(kSecondDebug);
  // The continuous ISP slave follows the ISP slave.
  EXPECT_EQ(comm.I2CMasterRead(kSecondIsp + 2, 0x6F, 1, &value), 0);
  EXPECT_EQ(value, 0x80);
}

TEST_F(SimTwoChipTest, APowerCycleGivesItBackTheFirstControllersAddresses) {
  ASSERT_EQ(MasterWrite(0x94, 0x23, kSecondDebug), 0);
  ExpectSecondAt(kSecondDebug);
  ASSERT_EQ(comm.SetCmdLine(L"sim-reset"), 0);
  ASSERT_EQ(comm.SetDebugSlave(kSecondDebug), 0);
  int32_t result = 0;
  FirstIdByte(comm, &result);
  EXPECT_EQ(result, kNoAck);
}

TEST_F(SimTwoChipTest, BehindTheMasterNeedsASecondController) {
  EXPECT_NE(comm.SetCmdLine(L"sim:65,chip2-at=master"), 0);
}

}  // namespace
}  // namespace vorlik::commlib::test
