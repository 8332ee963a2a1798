/*
 * Tests the block window rules for the OSD and USB blocks of TwoEntryScaler: each block's entries,
 * address, column count and key text, how one byte is read or written after its block's setup
 * writes, and how ReadBlockEntries reads every entry under an OperationControl. A RegisterDevice
 * records each call, so the tests check both the values and the exact device traffic. CancelAt
 * stops a run at a chosen progress position.
 */
#include "plugins/regdesk/core/windows/block_window_rules.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "plugins/regdesk/core/tests/register_device.h"
#include "plugins/regdesk/core/tests/small_scaler.h"

namespace vorlik::regdesk {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using testing::RegisterDevice;
using testing::SmallScaler;

// Cancels at a given step.
class CancelAt : public ProgressSink {
 public:
  CancelAt(OperationControl& control, int step) : control_(control), step_(step) {}
  void SetRange(int) override {}
  // Cancels without a prompt; tests pass step -1 where no cancel is wanted.
  void SetPosition(int position) override {
    if (position == step_) control_.Cancel();
  }

 private:
  OperationControl& control_;
  int step_;
};

ScalerInfo TwoEntryScaler() {
  ScalerInfo info = SmallScaler();
  // Adds OSD entry 0x0200 beside 0x0123, so the OSD block has two entries.
  info.osd.entries[0x0200] = {1, 1, 1};
  info.osd.cmd = {0x10, 0x00, 0x52, 0x07};  // WriteRegEx(0x0052, 7)
  return info;
}

TEST(BlockWindow, EntriesKeysAndLabels) {
  const ScalerInfo info = TwoEntryScaler();
  struct Case {
    Block block;
    std::vector<uint16_t> entries;
    uint16_t address;
    int columns;
    std::string key;  // of the first entry's last byte
  };
  for (const Case& c : {Case{Block::kOsd, {0x0123, 0x0200}, 0x0006, 4, "0x0006_0123_2"},
                        Case{Block::kUsb, {0x0004}, 0x0007, 5, "0x0007_0004_3"}}) {
    EXPECT_EQ(BlockEntries(info, c.block), c.entries);
    EXPECT_EQ(BlockAddress(info, c.block), c.address);
    EXPECT_EQ(BlockColumns(c.block), c.columns);
    // OSD entries have 3 bytes and USB entries 4, so the last index is 2, giving "0x0006_0123_2",
    // or 3, giving "0x0007_0004_3".
    EXPECT_EQ(EntryByteKey(info, c.block, c.entries[0], BytesPerEntry(c.block) - 1), c.key);
    EXPECT_TRUE(HasEntryByte(info, c.block, c.entries[0], BytesPerEntry(c.block) - 1));
    // One past the last byte and an entry missing from the description both count as absent.
    EXPECT_FALSE(HasEntryByte(info, c.block, c.entries[0], BytesPerEntry(c.block)));
    EXPECT_FALSE(HasEntryByte(info, c.block, 0x0999, 0));
  }
  EXPECT_EQ(EntryText(0x0123), "0123");
}

// Byte 2 of an OSD entry is chosen by its lane bit (0x80) under mask 0x1F of register 0x94.
TEST(BlockWindow, OneOsdByteIsReadThroughItsLane) {
  const ScalerInfo info = TwoEntryScaler();
  RegisterDevice device;
  device.registers[0x0006] = 0x5C;
  const RegisterAccess access(info, {}, device, device);
  uint8_t value = 0;
  ASSERT_EQ(ReadBlockByte(access, Block::kOsd, 0x0123, 2, value), 0);
  EXPECT_EQ(value, 0x5C);
  // After the command write, entry 0x0123 is split into 0x01 for register 0x90 and 0x23 for
  // register 0x91, and the data register is read last.
  EXPECT_THAT(device.calls, ElementsAre("WriteRegEx(0x52, 0x7)", "WriteRegBitEx(0x90, 0xF0, 0x1)",
                                        "WriteRegBitEx(0x91, 0x0, 0x23)",
                                        "WriteRegBitEx(0x94, 0x1F, 0x80)", "ReadRegEx(0x6)"));
}

// A USB byte is read after the USB enable sequence.
TEST(BlockWindow, OneUsbByteIsReadAfterTheEnableSequence) {
  const ScalerInfo info = TwoEntryScaler();
  RegisterDevice device;
  device.registers[0x0102] = 0x9A;
  const RegisterAccess access(info, {}, device, device);
  uint8_t value = 0;
  ASSERT_EQ(ReadBlockByte(access, Block::kUsb, 0x0004, 2, value), 0);
  EXPECT_EQ(value, 0x9A);
  ASSERT_FALSE(device.calls.empty());
  // The enable write comes before every other call, and byte 2 of entry 0x0004 comes from register
  // 0x0102.
  EXPECT_EQ(device.calls.front(), "WriteRegBitEx(0x6101, 0x7F, 0x80)");
  EXPECT_THAT(device.calls, Contains("ReadRegEx(0x102)"));
}

TEST(BlockWindow, EntriesOrBytesTheDescriptionLacksAreRefusedWithoutTraffic) {
  const ScalerInfo info = TwoEntryScaler();
  RegisterDevice device;
  const RegisterAccess access(info, {}, device, device);
  uint8_t value = 0;
  EXPECT_EQ(ReadBlockByte(access, Block::kOsd, 0x0124, 0, value), kResultNoPageData);
  EXPECT_EQ(ReadBlockByte(access, Block::kOsd, 0x0123, 3, value), kResultNoPageData);
  EXPECT_EQ(WriteBlockByte(access, Block::kUsb, 0x0005, 0, 1, value), kResultNoPageData);
  // All three are refused before any device call: an unknown entry, byte 3 of a three-byte OSD
  // entry, and a USB entry the description lacks.
  EXPECT_THAT(device.calls, IsEmpty());
}

TEST(BlockWindow, AnOsdWriteReadsBackThroughTheSameLane) {
  const ScalerInfo info = TwoEntryScaler();
  RegisterDevice device;
  const RegisterAccess access(info, {}, device, device);
  uint8_t readBack = 0;
  EXPECT_EQ(WriteBlockByte(access, Block::kOsd, 0x0200, 1, 0x3E, readBack), 0);
  EXPECT_EQ(readBack, 0x3E);
  // Byte 1 selects lane bit 0x40 where byte 2 used 0x80; the read-back equals the written value
  // because this device keeps what is written.
  EXPECT_THAT(device.calls, Contains("WriteRegBitEx(0x94, 0x1F, 0x40)"));
  EXPECT_THAT(device.calls, Contains("WriteRegEx(0x6, 0x3E)"));
}

TEST(BlockWindow, ReadAllReadsEveryEntryAfterTheCommands) {
  const ScalerInfo info = TwoEntryScaler();
  RegisterDevice device;
  device.readScript[0x0006] = {1, 2, 3, 4, 5, 6};
  const RegisterAccess access(info, {}, device, device);
  OperationControl control;
  CancelAt never(control, -1);
  std::vector<EntryBytes> values;
  ASSERT_EQ(ReadBlockEntries(access, Block::kOsd, {never, control}, values), 0);
  // Six scripted reads fill two entries of three bytes each; the fourth byte of each EntryBytes
  // stays 0.
  EXPECT_THAT(values, ElementsAre(EntryBytes{1, 2, 3, 0}, EntryBytes{4, 5, 6, 0}));
  EXPECT_EQ(device.calls.front(), "WriteRegEx(0x52, 0x7)");
}

// A cancel is no success: it ends with "User cancel!", keeping the entries read before it.
TEST(BlockWindow, ACancelledReadEndsAsCancelledWithWhatItRead) {
  const ScalerInfo info = TwoEntryScaler();
  RegisterDevice device;
  device.readScript[0x0006] = {1, 2, 3, 4, 5, 6};
  const RegisterAccess access(info, {}, device, device);
  OperationControl control;
  // Cancelling at position 1 leaves only the first entry in values.
  CancelAt afterFirst(control, 1);
  std::vector<EntryBytes> values;
  EXPECT_EQ(ReadBlockEntries(access, Block::kOsd, {afterFirst, control}, values),
            kResultUserCancel);
  EXPECT_THAT(values, ElementsAre(EntryBytes{1, 2, 3, 0}));
}

TEST(BlockWindow, ADeviceErrorEndsTheReadWithItsCode) {
  const ScalerInfo info = TwoEntryScaler();
  RegisterDevice device;
  // The fourth read of the data register fails: the first entry's three bytes are read, and the
  // second entry fails at its first byte.
  device.readResults[0x0006] = {0, 0, 0, 0x0105};
  const RegisterAccess access(info, {}, device, device);
  OperationControl control;
  CancelAt never(control, -1);
  std::vector<EntryBytes> values;
  EXPECT_EQ(ReadBlockEntries(access, Block::kOsd, {never, control}, values), 0x0105);
  EXPECT_EQ(values.size(), 1u);
}

}  // namespace
}  // namespace vorlik::regdesk
