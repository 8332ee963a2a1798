// The simulated controller against the fixture chip model.
#include "libs/comm/simulator/sim_device.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "libs/comm/tests/fixture_chip_model.h"
#include "libs/comm/tests/sim_bus.h"

namespace vorlik::commlib::sim {
namespace {

// Each test gets a fresh device built from the fixture model. The device is declared before the
// bus, which holds a reference to it.
class SimDeviceTest : public ::testing::Test {
 protected:
  SimDevice device{FixtureModel()};
  testing::SimBus bus{device};
};

TEST_F(SimDeviceTest, RegisterMasksDecideWhatReadsAndWritesSee) {
  struct Case {
    uint16_t address;
    uint8_t resetRead;
    uint8_t written;
    uint8_t read;
    uint8_t stored;  // what the register holds, write-only bits included
  };
  // At 0x1000 the reset value 0x5A keeps its high nibble and takes the low nibble of 0x0F, reading
  // 0x5F. At 0x1001 the low nibble is stored but reads 0. At 0x1002 bits 0 and 7 are stored but
  // read 0, so 0xFF reads as 0x7E. 0x1003 is plain.
  const Case cases[] = {
      {0x1000, 0x5A, 0x0F, 0x5F, 0x5F},
      {0x1001, 0x00, 0xFF, 0xF0, 0xFF},
      {0x1002, 0x00, 0xFF, 0x7E, 0xFF},
      {0x1003, 0x00, 0xC3, 0xC3, 0xC3},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(bus.Read(c.address), c.resetRead) << c.address;
    bus.Write(c.address, c.written);
    EXPECT_EQ(bus.Read(c.address), c.read) << c.address;
    EXPECT_EQ(device.State().registers[c.address], c.stored) << c.address;
  }
}

TEST_F(SimDeviceTest, BitWritesReadWhatTheBusShows) {
  // Write-only bits read as 0, so a read-modify-write clears them unless it sets them again.
  bus.Write(0x1001, 0xFF);
  // The write reads 0xF0, keeps it with mask 0xFF and sets 0x01, so the stored 0xFF becomes 0xF1
  // and the write-only nibble loses three bits.
  ASSERT_EQ(device.WriteBits(RegisterSpace::Wide, 0x1001, 0xFF, 0x01), kOk);
  EXPECT_EQ(device.State().registers[0x1001], 0xF1);
}

TEST_F(SimDeviceTest, PortsKeepTheirOwnMemoryBehindTheDataRegister) {
  bus.Write(0x2000, 0x33);
  bus.Write(0x2001, 0x0F);
  // The 8-bit port did not step after the data write, so the masked write changes byte 0x33: (0x0F
  // & 0x0F) | 0xA0 = 0xAF.
  ASSERT_EQ(device.WritePortBits(RegisterSpace::Wide, 0x2000, 0x2001, 0x0F, 0xA0), kOk);
  bus.Write(0x2000, 0x34);
  bus.Write(0x2001, 0xBB);
  bus.Write(0x2000, 0x33);
  EXPECT_EQ(bus.Read(0x2001), 0xAF);
  bus.Write(0x2000, 0x34);
  EXPECT_EQ(bus.Read(0x2001), 0xBB);
  EXPECT_EQ(device.State().ports[0][0x33], 0xAF);
  // 0x10000 does not fit a 16-bit register address.
  EXPECT_EQ(device.WritePortBits(RegisterSpace::Wide, 0x2000, 0x10000, 0, 0), kInvalidParameter);

  // The 16-bit port steps its index on every data access; a masked write changes the byte that
  // was selected, and steps on once, as a plain write does.
  bus.Write(0x2010, 0x34);
  // 0x2011 holds the index's high byte, so the index is 0x1234. The data write at 0x2012 then
  // stores 0x3C there and steps the index to 0x1235.
  bus.Write(0x2011, 0x12);
  bus.Write(0x2012, 0x3C);
  bus.Write(0x2010, 0x34);
  // Rewriting the low byte brings the index back to 0x1234. (0x3C & 0x0F) | 0x50 = 0x5C, and the
  // index steps to 0x1235, read back as 0x35.
  ASSERT_EQ(device.WritePortBits(RegisterSpace::Wide, 0x2010, 0x2012, 0x0F, 0x50), kOk);
  EXPECT_EQ(device.State().ports[1][0x1234], 0x5C);
  EXPECT_EQ(device.State().ports[1][0x1235], 0x00);
  EXPECT_EQ(bus.Read(0x2010), 0x35);
  bus.Write(0x2010, 0x33);
  const std::array<uint8_t, 3> data{7, 8, 9};
  // All three bytes go to the data register, which steps the index each time: 0x1233, 0x1234 and
  // 0x1235 take 7, 8 and 9, and the low byte ends at 0x36.
  ASSERT_EQ(device.Write(RegisterSpace::Wide, 0x2012, data, false), kOk);
  EXPECT_EQ(device.State().ports[1][0x1233], 7);
  EXPECT_EQ(device.State().ports[1][0x1234], 8);
  EXPECT_EQ(device.State().ports[1][0x1235], 9);
  EXPECT_EQ(bus.Read(0x2010), 0x36);
}

TEST_F(SimDeviceTest, ThirtyTwoBitRegistersStartAtTheirResetValues) {
  std::array<uint32_t, 2> words{};
  ASSERT_EQ(device.Read32(0x100, words), kOk);
  EXPECT_EQ(words, (std::array<uint32_t, 2>{0x12345678, 0}));
  const uint32_t value = 0xFFFFFFFF;
  ASSERT_EQ(device.Write32(0x100, {&value, 1}), kOk);
  ASSERT_EQ(device.Read32(0x100, words), kOk);
  EXPECT_EQ(words[0], 0x12FFFFFFu) << "the read-only byte keeps its reset value";
  // (0 & 0xFFFF00FF) | 0x0000AB00 leaves 0xAB00 in the word at 0x104, which reset to 0.
  ASSERT_EQ(device.Write32Bits(0x104, 0xFFFF00FF, 0x0000AB00), kOk);
  ASSERT_EQ(device.Read32(0x100, words), kOk);
  EXPECT_EQ(words[1], 0x0000AB00u);
}

TEST_F(SimDeviceTest, EepromTakesItsAddressFromTheFirstByteOnTheWire) {
  const std::array<uint8_t, 4> wire{0xFE, 1, 2, 3};
  ASSERT_EQ(device.I2cWrite(kEepromSlave, wire), kOk);
  EXPECT_EQ(device.State().eeprom[0xFE], 1);
  EXPECT_EQ(device.State().eeprom[0xFF], 2);
  EXPECT_EQ(device.State().eeprom[0x00], 3) << "the address wraps at the end of the part";

  // A two-byte sub-address is one address byte and one data byte to this small part.
  std::array<uint8_t, 2> read{};
  const std::array<uint8_t, 2> wordAddress{0x10, 0x99};
  // Byte 0x10 is the address, and 0x99 is written there. The pointer then stands at 0x11, so the
  // two-byte read takes 0x11 and 0x12 and leaves the pointer at 0x13.
  ASSERT_EQ(device.I2cRead(kEepromSlave | 1, wordAddress, read), kOk);
  EXPECT_EQ(device.State().eeprom[0x10], 0x99);
  EXPECT_EQ(read, (std::array<uint8_t, 2>{0xFF, 0xFF}));
  EXPECT_EQ(device.State().eepromPointer, 0x13);

  // Only kEepromSlave answers: 0x6E on a write and 0x50 on a read both get no acknowledge.
  EXPECT_EQ(device.I2cWrite(0x6E, wire), kI2cNoAck);
  EXPECT_EQ(device.I2cRead(0x50, {}, read), kI2cNoAck);
}

TEST_F(SimDeviceTest, CountsOnlyOperationsThatChangeSomething) {
  const uint64_t start = device.ChangeCount();
  // 0x3000 already holds 0, and 0x5A is the reset value of 0x1000, whose high nibble is read-only.
  bus.Write(0x3000, 0x00);
  bus.Read(0x3000);
  bus.Write(0x1000, 0x5A);
  EXPECT_EQ(device.ChangeCount(), start) << "same values, reads, read-only bits";
  bus.Write(0x3000, 0x01);
  EXPECT_NE(device.ChangeCount(), start);
}

}  // namespace
}  // namespace vorlik::commlib::sim
