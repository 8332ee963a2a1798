// The simulated controller's blocks and chip-wide behaviour against a small hand-made model:
// soft reset, domain locks, a command-selected port, the USB busy count, MDIO, the model's bytes.
// The mailbox and the DDR window have tests of their own.
#include <gtest/gtest.h>

#include "libs/comm/simulator/chip_model_codec.h"
#include "libs/comm/simulator/sim_device.h"
#include "libs/comm/tests/fixture_chip_model.h"
#include "libs/comm/tests/sim_bus.h"

namespace vorlik::commlib::sim {
namespace {

// Base of the MDIO block. The port model below puts its index register at offset 4, and the MDIO
// test addresses every register from here. The lock test shows that lock register 0xFE22 switches
// this address off.
constexpr uint16_t kMdioFirst = 0x7F54;

ChipModel BlocksModel() {
  ChipModel model;
  model.icType = 52;
  // 0x1000 resets to 0x5A, which the soft-reset test reads back. 0x6102 is also the bridge's
  // request register in model.usb below, and its bit 0x04 is what the USB test polls as busy.
  model.registers = {{0x1000, 0x5A}, {0x6102, 0x00, 0x04}};
  PortModel command{0x0360};
  command.kind = PortKind::CommandSelected;
  command.dataAddress = 0x0361;
  command.commandValue = 0x01;
  command.pageLength = 4;
  // The one cell covers byte 2 alone, so a restart followed by three data reads gives 0, 0, 0x77.
  // With pageLength 4, the fourth access wraps back to byte 0.
  command.cells = {{2, 2, {0x77}}};
  // With four lanes, a USB entry is four bytes, so entry 5 starts at byte 20 of this port's
  // memory. The codec test shows three lanes being refused.
  PortModel usb{0x6111};
  usb.kind = PortKind::Usb;
  usb.dataAddress = 0x6118;
  usb.pageAddress = 0x6110;
  usb.lanes = 4;
  // Two lanes make each PHY register a two-byte value, which the codec requires; a single lane is
  // refused.
  PortModel mdio{static_cast<uint16_t>(kMdioFirst + 4), true};
  mdio.kind = PortKind::Mdio;
  mdio.pageLength = 32;
  mdio.lanes = 2;
  model.ports = {command, usb, mdio};
  // The bridge is switched on through 0x6101, takes requests at 0x6102 and stays busy for 3 polls,
  // as the USB test counts.
  model.usb = {{0x6101, 0x6102, 3}};
  // Turns on the lock registers 0xFE20 and 0xFE22 that the domain-lock test writes.
  model.domainLocks = true;
  return model;
}

class SimBlocksTest : public ::testing::Test {
 protected:
  // The device is declared before the bus because the bus keeps a reference to it, and members are
  // built in declaration order.
  SimDevice device{BlocksModel()};
  testing::SimBus bus{device};
};

TEST_F(SimBlocksTest, SoftResetRestoresTheRegistersButNotTheEeprom) {
  // 0x1000 has reset value 0x5A in the model, while 0x2000 is absent from the model and must come
  // back as 0.
  bus.Write(0x1000, 0x11);
  bus.Write(0x2000, 0x22);
  // The first byte on the wire is the EEPROM address, so this stores 0x99 at byte 0x10, which the
  // reset must leave alone.
  const std::array<uint8_t, 2> wire{0x10, 0x99};
  ASSERT_EQ(device.I2cWrite(kEepromSlave, wire), kOk);
  bus.Write(kSoftResetAddress, 0x02);
  EXPECT_EQ(bus.Read(0x1000), 0x11) << "only bit 0 resets";
  bus.Write(kSoftResetAddress, 0x01);
  EXPECT_EQ(bus.Read(0x1000), 0x5A);
  EXPECT_EQ(bus.Read(0x2000), 0x00);
  // The soft-reset register itself reads 0 after the reset.
  EXPECT_EQ(bus.Read(kSoftResetAddress), 0x00);
  EXPECT_EQ(device.State().eeprom[0x10], 0x99);
}

TEST_F(SimBlocksTest, DomainLocksSwitchTheirPagesOff) {
  struct Case {
    uint16_t lockRegister;
    uint16_t address;
    bool locked;
  };
  const Case cases[] = {
      {0xFE20, 0x8200, true}, {0xFE20, 0xDFFF, true}, {0xFE20, 0x7F00, false},
      {0xFE22, 0x2200, true}, {0xFE22, 0x7F54, true}, {0xFE22, 0x8200, false},
  };
  // Each case writes 0xA5 while unlocked, locks with 0x40, writes 0x3C under the lock and then
  // unlocks. A locked address reads 0 under the lock and shows 0xA5 afterwards, because the locked
  // write was dropped; an unlocked address shows 0x3C.
  for (const Case& c : cases) {
    bus.Write(c.address, 0xA5);
    bus.Write(c.lockRegister, 0x40);
    EXPECT_EQ(bus.Read(c.address), c.locked ? 0x00 : 0xA5) << c.address;
    bus.Write(c.address, 0x3C);
    bus.Write(c.lockRegister, 0x00);
    EXPECT_EQ(bus.Read(c.address), c.locked ? 0xA5 : 0x3C) << c.address;
  }
}

TEST_F(SimBlocksTest, CommandRestartsThePortAndEachAccessStepsOn) {
  // Writing the command value 0x01 restarts the port at byte 0, and each data read then steps on
  // by one byte.
  bus.Write(0x0360, 0x01);
  const std::array<uint8_t, 3> first = {bus.Read(0x0361), bus.Read(0x0361), bus.Read(0x0361)};
  EXPECT_EQ(first, (std::array<uint8_t, 3>{0, 0, 0x77}));
  bus.Write(0x0361, 0xEE);  // byte 3
  EXPECT_EQ(bus.Read(0x0361), 0x00) << "the index wraps at the port's length";
  // After the wrap and one read the index is 1. Since 0x02 is not the command value, the next read
  // takes byte 1, which is still 0.
  bus.Write(0x0360, 0x02);
  EXPECT_EQ(bus.Read(0x0361), 0x00) << "another command value does not restart";
  bus.Write(0x0360, 0x01);
  // After a restart, three reads pass bytes 0 to 2, so the fourth lands on byte 3, written as 0xEE
  // above.
  for (int k = 0; k < 3; ++k) bus.Read(0x0361);
  EXPECT_EQ(bus.Read(0x0361), 0xEE);
}

TEST_F(SimBlocksTest, UsbRequestsNeedTheBridgeOnAndStayBusyForTheirPolls) {
  bus.Write(0x6118, 0x42);
  // Until 0x6101 is written with 0x80 the bridge is off, so this request is dropped and the busy
  // bit never shows.
  bus.Write(0x6102, 0x01);
  EXPECT_EQ(bus.Read(0x6102), 0x00) << "switched off: no request is taken";
  bus.Write(0x6101, 0x80);
  bus.Write(0x6100, 0x03);
  // Selects entry 5 through the port's index register. Request 0x01 then copies the data latch
  // 0x6118 into the entry starting at byte 20 of port 1 (5 × 4 lanes).
  bus.Write(0x6111, 0x05);
  bus.Write(0x6102, 0x01);
  EXPECT_EQ(device.State().ports[1][5 * 4], 0x42);
  // The busy bit 0x04 reads as set for the 3 polls given in model.usb and reads as clear on the
  // fourth.
  const std::array<uint8_t, 4> polls = {bus.Read(0x6102), bus.Read(0x6102), bus.Read(0x6102), bus.Read(0x6102)};
  EXPECT_EQ(polls, (std::array<uint8_t, 4>{0x04, 0x04, 0x04, 0x00}));
  // Clearing the latch first shows that the 0x02 request, not the earlier write, puts 0x42 back.
  bus.Write(0x6118, 0x00);
  bus.Write(0x6102, 0x02);
  EXPECT_EQ(bus.Read(0x6118), 0x42) << "a read request fills the latches from the entry";
}

TEST_F(SimBlocksTest, MdioWritesAndReadsThePhysRegisters) {
  // Offsets 4 and 5 select the PHY register, and offsets 6 and 7 hold the value, low byte first.
  // With register 9 selected, 0x03 at offset 10 stores 0x1234, and 0x01 loads the selected
  // register into offsets 8 and 9.
  const auto set = [&](uint16_t offset, uint8_t value) { bus.Write(kMdioFirst + offset, value); };
  set(4, 0x09);
  set(5, 0x00);
  set(6, 0x34);
  set(7, 0x12);
  set(10, 0x03);
  set(10, 0x00);
  set(4, 0x0A);
  set(10, 0x01);
  EXPECT_EQ(bus.Read(kMdioFirst + 8), 0x00) << "register 10 was never written";
  set(4, 0x09);
  set(10, 0x01);
  // Selecting register 9 again and reading with 0x01 returns the value the 0x03 command stored,
  // low byte at offset 8.
  EXPECT_EQ(bus.Read(kMdioFirst + 8), 0x34);
  EXPECT_EQ(bus.Read(kMdioFirst + 9), 0x12);
}

TEST(ChipModelCodecTest, ModelsSurviveTheirBytesAndDamageIsRefused) {
  const ChipModel model = BlocksModel();
  const std::string bytes = EncodeChipModel(model);
  // Views the encoded string's characters as the unsigned bytes the decoder takes.
  const auto span = [](const std::string& text) {
    return std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size());
  };
  EXPECT_EQ(DecodeChipModel(span(bytes)), model);
  EXPECT_EQ(DecodeChipModel(span(EncodeChipModel(FixtureModel()))), FixtureModel())
      << "with a mailbox and the DDR window";
  // The fixture's last port is its mailbox, so this shrinks the mailbox's pages to 0x80 bytes.
  ChipModel shortMailbox = FixtureModel();
  shortMailbox.ports.back().pageLength = 0x80;
  EXPECT_FALSE(DecodeChipModel(span(EncodeChipModel(shortMailbox))))
      << "a mailbox's offsets reach 256 bytes a page";
  // Every proper prefix, the empty one included, must be refused rather than read as a smaller
  // model.
  for (size_t length = 0; length < bytes.size(); ++length)
    EXPECT_FALSE(DecodeChipModel(span(bytes.substr(0, length)))) << length;
  EXPECT_FALSE(DecodeChipModel(span(bytes + '\0'))) << "trailing bytes";
  std::string badKind = bytes;
  // 4 + 1 + 4 + 4 + 12 + 4 puts this index at offset 29, and writing 9 there must make decoding
  // fail.
  const size_t firstPort = 4 + 1 + 4 + 4 + 2 * 6 + 4;
  badKind[firstPort] = 9;
  EXPECT_FALSE(DecodeChipModel(span(badKind)));
  // A model whose chip no state file can name: its state was written as "chip -44" and then
  // refused as damaged when read back (found by the chip-model fuzzer).
  for (uint32_t icType : {0u, 0x100u, 0xFFFFFFD4u}) {
    // Each copy differs from a model that decodes only in icType, so any refusal comes from the
    // chip number alone.
    ChipModel unnamed = model;
    unnamed.icType = static_cast<int>(icType);
    EXPECT_FALSE(DecodeChipModel(span(EncodeChipModel(unnamed)))) << icType;
  }
}

// Models that used to decode although the device built from them read or wrote past a port's
// memory or the register map, or stored a state that read back into another port.
TEST(ChipModelCodecTest, RefusesBlocksTheDeviceCannotHold) {
  // Round-trips a model through its bytes and reports only whether the decoder accepted it.
  const auto decodes = [](const ChipModel& model) {
    const std::string bytes = EncodeChipModel(model);
    return DecodeChipModel({reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()})
        .has_value();
  };
  // Takes the model by value and applies the change to every port of the given kind, so each check
  // starts from an unchanged copy.
  const auto changed = [](ChipModel model, PortKind kind, auto change) {
    for (PortModel& port : model.ports)
      if (port.kind == kind) change(port);
    return model;
  };
  // Both unchanged models must decode, so each refusal below comes from its one change.
  ASSERT_TRUE(decodes(BlocksModel()));
  ASSERT_TRUE(decodes(FixtureModel()));

  ChipModel wrapping = BlocksModel();
  PortModel huge{0x2000, true};  // 0x8000 pages of 0x10000 indexes, two lanes: 2^32 bytes
  huge.pages = 0x8000;
  huge.lanes = 2;
  wrapping.ports.push_back(huge);
  EXPECT_FALSE(decodes(wrapping)) << "a size that wraps to 0";
  EXPECT_FALSE(decodes(changed(BlocksModel(), PortKind::Mdio, [](PortModel& p) { p.lanes = 1; })))
      << "an MDIO value is two bytes";
  EXPECT_FALSE(decodes(changed(BlocksModel(), PortKind::Usb, [](PortModel& p) { p.lanes = 3; })))
      << "a USB entry is four bytes";
  const auto mailboxAt = [&](uint16_t base) {
    return changed(FixtureModel(), PortKind::Mailbox,
                   [base](PortModel& p) { p.indexAddress = base; });
  };
  // Accepting base 0xFFFA but refusing 0xFFFB shows the mailbox spans six registers, from its base
  // to base + 5.
  EXPECT_FALSE(decodes(mailboxAt(0xFFFB))) << "mailbox registers past 0xFFFF";
  EXPECT_TRUE(decodes(mailboxAt(0xFFFA))) << "its last register at 0xFFFF";
  ChipModel shared = FixtureModel();
  // Gives the second port the first port's index register.
  shared.ports[1].indexAddress = shared.ports[0].indexAddress;
  EXPECT_FALSE(decodes(shared)) << "two ports named by one index register";
}

TEST(BuiltInChipModelTest, GeneratedForDescribedChipsIdentificationForTheOthers) {
  const std::optional<ChipModel> described = BuiltInChipModel(65);
  ASSERT_TRUE(described);
  EXPECT_TRUE(described->usb);
  EXPECT_TRUE(described->hasRegister32Map);
  EXPECT_GT(described->registers.size(), 500u);
  const std::optional<ChipModel> bare = BuiltInChipModel(12);
  ASSERT_TRUE(bare);
  EXPECT_EQ(bare->registers.size(), 2u);
  // BuiltInChipModel returns an empty optional for a chip it has no model for, as chip 13 shows.
  EXPECT_FALSE(BuiltInChipModel(13));
}

}  // namespace
}  // namespace vorlik::commlib::sim
