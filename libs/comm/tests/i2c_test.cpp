// I2C: the EEPROM every simulated monitor carries, on the adapter's bus and behind the
// controller's I2C master, and slaves that are not there.
#include <array>
#include <vector>

#include "libs/comm/tests/comm_test_support.h"

namespace vorlik::commlib::test {
namespace {

// The EEPROM's 8-bit slave address, as the calls below take it.
constexpr uint32_t kEeprom = 0xA0;

TEST_F(CommLibraryTest, ControllerMasterReachesTheEeprom) {
  // The controller's master is initialized before any of the I2CMaster calls.
  ASSERT_EQ(comm.I2CMasterInitial(0), 0);
  std::array<uint8_t, 4> read{};
  ASSERT_EQ(comm.I2CMasterRead(kEeprom, 0x10, 4, read.data()), 0);
  EXPECT_EQ(read, (std::array<uint8_t, 4>{0xFF, 0xFF, 0xFF, 0xFF})) << "an erased EEPROM";

  const std::array<uint8_t, 4> data{0xDE, 0xAD, 0xBE, 0xEF};
  ASSERT_EQ(comm.I2CMasterWrite(kEeprom, 0x10, 4, data.data()), 0);
  ASSERT_EQ(comm.I2CMasterRead(kEeprom, 0x10, 4, read.data()), 0);
  EXPECT_EQ(read, data);

  ASSERT_EQ(comm.I2CMasterWriteByte(kEeprom, 0xFF, 0x5A), 0);
  ASSERT_EQ(comm.I2CMasterReadEx(kEeprom, 0xFF, 1, 2, read.data()), 0);
  EXPECT_EQ(read[0], 0x5A);
  EXPECT_EQ(read[1], 0xFF) << "the address wraps to 0x00, never written";
}

// Written through the controller's master and read back over the adapter's own bus: both reach the
// same EEPROM contents.
TEST_F(CommLibraryTest, AdapterBusSeesTheSameEeprom) {
  const std::array<uint8_t, 3> data{1, 2, 3};
  ASSERT_EQ(comm.I2CMasterWrite(kEeprom, 0x40, 3, data.data()), 0);
  std::array<uint8_t, 3> read{};
  ASSERT_EQ(comm.I2CRead(kEeprom, 0x40, 3, read.data()), 0);
  EXPECT_EQ(read, data);

  // A current-address read continues where the last access stopped.
  ASSERT_EQ(comm.I2CWriteByte(kEeprom, 0x50, 0x77), 0);
  // Reading one byte at 0x4F leaves the address at 0x50, so the current read gets 0x77; that read
  // moves it to 0x51, never written, and the master's current read returns 0xFF, so both buses
  // share one address counter.
  ASSERT_EQ(comm.I2CRead(kEeprom, 0x4F, 1, read.data()), 0);
  uint8_t next = 0;
  ASSERT_EQ(comm.I2CCurrentRead(kEeprom, 1, &next), 0);
  EXPECT_EQ(next, 0x77);
  ASSERT_EQ(comm.I2CMasterCurrentRead(kEeprom, 1, &next), 0);
  EXPECT_EQ(next, 0xFF);
}

TEST_F(CommLibraryTest, SlavesThatAreNotThereDoNotAcknowledge) {
  uint8_t byte = 0;
  // None of these addresses answers on either bus; each of the four calls returns kNoAck for every
  // one.
  for (const uint32_t slave : {0x6Eu, 0x94u, 0x92u, 0x50u, 0xA2u}) {
    EXPECT_EQ(comm.I2CMasterRead(slave, 0x00, 1, &byte), kNoAck) << slave;
    EXPECT_EQ(comm.I2CMasterWrite(slave, 0x00, 1, &byte), kNoAck) << slave;
    EXPECT_EQ(comm.I2CRead(slave, 0x00, 1, &byte), kNoAck) << slave;
    EXPECT_EQ(comm.I2CWrite(slave, 0x00, 1, &byte), kNoAck) << slave;
  }
}

}  // namespace
}  // namespace vorlik::commlib::test
