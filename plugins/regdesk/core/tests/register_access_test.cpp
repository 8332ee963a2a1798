/*
 * These tests drive RegisterAccess against a RegisterDevice, passed as both device arguments,
 * which returns scripted or stored register values and logs each call as text. Each test builds
 * its access from SmallScaler, sometimes with another controller id or a changed port. It then
 * compares the bytes or status returned and the exact order of logged calls. A fresh device per
 * case keeps every call log starting empty, so the expected sequences list every access the method
 * makes, including selects, handshakes and read-backs.
 */
#include "plugins/regdesk/core/access/register_access.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "plugins/regdesk/core/tests/register_device.h"
#include "plugins/regdesk/core/tests/small_scaler.h"

namespace vorlik::regdesk {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using testing::RegisterDevice;
using testing::SmallScaler;

// With readReserve off, the reserved index 1 yields 0x00 without touching the device, so three
// values cost only two reads. With it on, the count is 7: the one command write, then three index
// writes each followed by a read.
TEST(RegisterAccess, IndexedPortSkipsReservedIndexesUnlessReadReserve) {
  ScalerInfo info = SmallScaler();
  for (bool readReserve : {false, true}) {
    RegisterDevice device;
    // Successive reads of 0x0003 take these values in order, as the readReserve case shows by
    // returning all three.
    device.readScript[0x0003] = {0xA0, 0xA1, 0xA2};
    RegisterAccess access(info, {readReserve}, device, device);
    std::vector<uint8_t> values;
    ASSERT_EQ(access.ReadIndexedPort(info.ports.at(0x0003), values), 0);
    if (readReserve) {
      EXPECT_THAT(values, ElementsAre(0xA0, 0xA1, 0xA2));
      EXPECT_EQ(device.calls.size(), 7u);
    } else {
      // Because the skipped index consumes no scripted value, index 2 reads 0xA1. Its select
      // writes 0x4, which is 2 shifted left by 1, the same shift that turns index 0 into 0x0.
      EXPECT_THAT(values, ElementsAre(0xA0, 0x00, 0xA1));
      // The commands, then index << moveLeftBit under the port's and-mask before each read.
      EXPECT_THAT(device.calls,
                  ElementsAre("WriteRegEx(0x50, 0x1)", "WriteRegBitEx(0x2, 0x81, 0x0)",
                              "ReadRegEx(0x3)", "WriteRegBitEx(0x2, 0x81, 0x4)", "ReadRegEx(0x3)"));
    }
  }
}

// The registers a block read must leave out: those whose read steps, selects or requests.
TEST(RegisterAccess, ReadActsOnPortsBlocksHandshakesAndThePageSelect) {
  // Making 0x009F the page-select register is what puts it in the acting list below.
  ScalerInfo info = SmallScaler();
  info.pageSelect = 0x009F;
  // The copy differs only in scalerId, so any row whose two expectations differ isolates behaviour
  // that belongs to controller 65 alone.
  const ScalerInfo info65 = [&] {
    ScalerInfo copy = info;
    copy.scalerId = 65;
    return copy;
  }();
  RegisterDevice device;
  const RegisterAccess access(info, {}, device, device);
  const RegisterAccess access65(info65, {}, device, device);
  const struct {
    uint16_t address;
    bool acts;
    bool acts65;
  } cases[] = {
      {0x0000, false, false},  // a register
      {0x0001, false, false},  // reserved
      {0x0100, false, false},
      {0x0050, false, false},  // written by a port's commands, read plainly
      {0x0002, true, true},    // an indexed port's index register
      {0x0003, true, true},    // its data register
      {0x0004, true, true},    // a command port's data register
      {0x0005, true, true},    // a paged port's data register
      {0x0010, true, true},    // its index register
      {0x0011, true, true},    // its page register
      {0x0006, true, true},    // OSD data and address registers
      {0x0090, true, true},
      {0x0091, true, true},
      {0x0007, true, true},    // USB data and address registers
      {0x0103, true, true},
      {0x0092, true, true},
      {0x0093, true, true},
      {0x009F, true, true},    // the page-select register
      {0x6102, true, true},    // handshake and mailbox registers, both places
      {0xDF02, true, true},
      {0xDF04, true, true},
      {0xDF62, true, true},
      {0x000A, true, true},    // the mailbox's page gate
      {0xFDE6, false, true},   // not to be read on controller 65
      {0xFDE7, false, true},
  };
  for (const auto& c : cases) {
    // Printing in hex names the failing address, since one loop covers every row.
    EXPECT_EQ(access.ReadActs(c.address), c.acts) << std::hex << c.address;
    EXPECT_EQ(access65.ReadActs(c.address), c.acts65) << std::hex << c.address << " (65)";
  }
}

// A command port writes its command once and then reads the data register back to back, with no
// index write between reads.
TEST(RegisterAccess, CommandPortReadsConsecutively) {
  ScalerInfo info = SmallScaler();
  RegisterDevice device;
  device.readScript[0x0004] = {0x11, 0x22};
  RegisterAccess access(info, {}, device, device);
  std::vector<uint8_t> values;
  ASSERT_EQ(access.ReadCommandPort(info.ports.at(0x0004), values), 0);
  EXPECT_THAT(values, ElementsAre(0x11, 0x22));
  EXPECT_THAT(device.calls,
              ElementsAre("WriteRegEx(0x51, 0x0)", "ReadRegEx(0x4)", "ReadRegEx(0x4)"));
}

// The paged port writes the page under mask 0xF of register 0x11: page 0 gives 0x0 and page 1
// gives 0x10. It then selects each index in 0x10 before each read of 0x5.
TEST(RegisterAccess, PortPageSelectsPageThenEachIndexOrStreams) {
  ScalerInfo info = SmallScaler();
  RegisterDevice device;
  RegisterAccess access(info, {}, device, device);
  std::vector<uint8_t> values;
  ASSERT_EQ(access.ReadPortPage(info.ports.at(0x0005), 0, values), 0);
  EXPECT_THAT(device.calls,
              ElementsAre("WriteRegBitEx(0x11, 0xF, 0x0)", "WriteRegBitEx(0x10, 0x0, 0x0)",
                          "ReadRegEx(0x5)", "WriteRegBitEx(0x10, 0x0, 0x1)", "ReadRegEx(0x5)"));

  device.calls.clear();
  PortInfo stream = info.ports.at(0x0005);
  // As a stream, the same port selects page 1 and then reads the data register once, with no
  // per-index selects.
  stream.portType = kPortPagedStream;
  ASSERT_EQ(access.ReadPortPage(stream, 1, values), 0);
  EXPECT_THAT(device.calls, ElementsAre("WriteRegBitEx(0x11, 0xF, 0x10)", "ReadRegEx(0x5)"));

  device.calls.clear();
  // Page 7 holds no data for this port, and the call fails before any device access, so the call
  // log stays empty.
  EXPECT_EQ(access.ReadPortPage(info.ports.at(0x0005), 7, values), kResultNoPageData);
  EXPECT_TRUE(device.calls.empty());
}

// Address 0x0123 is split into 0x1 under mask 0xF0 in 0x90 and 0x23 in 0x91. The value written to
// 0x94 differs by request: 0xE0 for the three-byte entry and 0x40 for byte 1. The byte read
// therefore takes the fourth scripted value, 4.
TEST(RegisterAccess, OsdEntryAndByteSelectTheirLanes) {
  ScalerInfo info = SmallScaler();
  RegisterDevice device;
  device.readScript[0x0006] = {1, 2, 3, 4};
  RegisterAccess access(info, {}, device, device);
  std::array<uint8_t, 3> bytes{};
  ASSERT_EQ(access.ReadOsdEntry(0x0123, bytes), 0);
  EXPECT_THAT(bytes, ElementsAre(1, 2, 3));
  uint8_t byte = 0;
  ASSERT_EQ(access.ReadOsdByte(0x0123, 1, byte), 0);
  EXPECT_EQ(byte, 4);
  EXPECT_THAT(device.calls,
              ElementsAre("WriteRegBitEx(0x90, 0xF0, 0x1)", "WriteRegBitEx(0x91, 0x0, 0x23)",
                          "WriteRegBitEx(0x94, 0x1F, 0xE0)", "ReadRegEx(0x6)", "ReadRegEx(0x6)",
                          "ReadRegEx(0x6)", "WriteRegBitEx(0x90, 0xF0, 0x1)",
                          "WriteRegBitEx(0x91, 0x0, 0x23)", "WriteRegBitEx(0x94, 0x1F, 0x40)",
                          "ReadRegEx(0x6)"));
}

// The enable and handshake registers move with the controller: 0x6101 and 0x6102 for 0x30, 0xDF01
// and 0xDF02 for 65. The rest of the sequence is the same for both.
TEST(RegisterAccess, UsbEntryEnablesSelectsAndHandshakes) {
  struct Case {
    int32_t scalerId;
    const char* enable;
    const char* control;
  };
  for (const Case& c : {Case{0x30, "0x6101", "0x6102"}, Case{65, "0xDF01", "0xDF02"}}) {
    ScalerInfo info = SmallScaler(c.scalerId);
    RegisterDevice device;
    // Only 0x0101 is preset, so the second returned byte comes from it, while 0x7, 0x102 and 0x103
    // read 0.
    device.registers[0x0101] = 0x42;
    RegisterAccess access(info, {}, device, device);
    std::array<uint8_t, 4> bytes{};
    ASSERT_EQ(access.ReadUsbEntry(0x0004, bytes), 0);
    EXPECT_THAT(bytes, ElementsAre(0, 0x42, 0, 0));
    // The low hex digit of the enable address is replaced by 0: "0x6101" becomes "0x6100" and
    // "0xDF01" becomes "0xDF00". This is the register pulsed on bits 1 and 0 before the 10 ms
    // sleep.
    std::string enable = c.enable, before = "0x" + std::string(c.enable).substr(2, 3) + "0";
    std::string control = c.control;
    EXPECT_THAT(device.calls,
                ElementsAre("WriteRegBitEx(" + enable + ", 0x7F, 0x80)",
                            "WriteRegBitEx(" + before + ", 0xFD, 0x0)",
                            "WriteRegBitEx(" + before + ", 0xFD, 0x2)",
                            "WriteRegBitEx(" + before + ", 0xFE, 0x0)",
                            "WriteRegBitEx(" + before + ", 0xFE, 0x1)", "Sleep(10)",
                            "WriteRegBitEx(0x92, 0x0, 0x0)", "WriteRegBitEx(0x93, 0x0, 0x4)",
                            "WriteRegBitEx(" + control + ", 0xFD, 0x2)", "ReadRegEx(" + control + ")",
                            "ReadRegEx(0x7)", "ReadRegEx(0x101)", "ReadRegEx(0x102)",
                            "ReadRegEx(0x103)"))
        << c.scalerId;
  }
}

// A busy bit that never clears costs 200 polls, each followed by a 2 ms sleep, before
// kResultPollingFail.
TEST(RegisterAccess, HandshakeGivesUpOnAStuckBusyBitOrFailingReads) {
  ScalerInfo info = SmallScaler();
  {
    RegisterDevice device;
    device.registers[0x6102] = 0x04;  // busy, and it stays so
    RegisterAccess access(info, {}, device, device);
    EXPECT_EQ(access.ReadHandshake(), kResultPollingFail);
    EXPECT_EQ(std::count(device.calls.begin(), device.calls.end(), "ReadRegEx(0x6102)"), 200);
    EXPECT_EQ(std::count(device.calls.begin(), device.calls.end(), "Sleep(2)"), 200);
  }
  {
    // Five failed reads are tolerated; the sixth ends the handshake.
    RegisterDevice device;
    device.readResults[0x6102] = {0x55, 0x55, 0x55, 0x55, 0x55};
    RegisterAccess access(info, {}, device, device);
    EXPECT_EQ(access.WriteHandshake(), 0);
    // The same access object is reused here: with one more failing read result queued than before,
    // the second handshake reports kResultPollingFail.
    device.readResults[0x6102] = {0x55, 0x55, 0x55, 0x55, 0x55, 0x55};
    EXPECT_EQ(access.WriteHandshake(), kResultPollingFail);
  }
  {
    // A bit that clears after two busy reads.
    RegisterDevice device;
    // Each busy read is followed by a 2 ms sleep, and the poll stops at the first read with bit 2
    // clear. So two busy reads give two sleeps.
    device.readScript[0x6102] = {0x04, 0x04, 0x00};
    RegisterAccess access(info, {}, device, device);
    EXPECT_EQ(access.WriteHandshake(), 0);
    EXPECT_THAT(device.calls, ElementsAre("WriteRegBitEx(0x6102, 0xFE, 0x1)", "ReadRegEx(0x6102)",
                                          "Sleep(2)", "ReadRegEx(0x6102)", "Sleep(2)",
                                          "ReadRegEx(0x6102)"));
  }
}

// In these cases, pages 0x22 to 0x7F report kResultDfpLocked when 0xFE20 reads 0x00. Pages 0x82 to
// 0xDF report kResultUfpLocked when 0xFE22 reads 0x00. Page 0x7F with 0xFE22 at 0xBF still passes,
// so 0xFE22 has no effect on that range.
TEST(RegisterAccess, DomainCheckOfController52) {
  struct Case {
    uint32_t page;
    uint8_t fe20, fe22;
    int32_t debugMode;
    int32_t expected;
  };
  const Case cases[] = {
      {0x21, 0x40, 0x40, 3, 0},     {0x22, 0x00, 0x40, 3, kResultDfpLocked},
      {0x7F, 0x00, 0x40, 3, kResultDfpLocked}, {0x7F, 0x40, 0xBF, 3, 0},
      {0x80, 0x40, 0x40, 3, 0},     {0x82, 0x40, 0x00, 3, kResultUfpLocked},
      {0xDF, 0x40, 0x00, 3, kResultUfpLocked}, {0xE0, 0x40, 0x40, 3, 0},
      {0x22, 0x40, 0x40, 2, 0},
  };
  for (const Case& c : cases) {
    ScalerInfo info = SmallScaler(52);
    RegisterDevice device;
    device.registers[0xFE20] = c.fe20;
    device.registers[0xFE22] = c.fe22;
    device.debugMode = c.debugMode;
    RegisterAccess access(info, {}, device, device);
    EXPECT_EQ(access.DomainCheck(c.page), c.expected) << std::hex << c.page;
    uint8_t readBack = 0;
    // A locked page refuses writes before touching the register.
    EXPECT_EQ(access.WritePlain(static_cast<uint16_t>(c.page << 8), 1, 0, readBack), c.expected);
  }
  // On controller 0x30 the check returns 0 for page 0x22 without any device call, so no lock
  // registers are read.
  ScalerInfo other = SmallScaler(0x30);
  RegisterDevice device;
  device.registers[0xFE22] = 0x40;
  EXPECT_EQ(RegisterAccess(other, {}, device, device).DomainCheck(0x22), 0);
  EXPECT_TRUE(device.calls.empty());
}

// On controller 65 a port whose data address is 0xDF62 goes through the mailbox. The sequence
// opens with the 0xDF01 enable write and closes by reading 0xDF04. Page 1 becomes 0x20, which is 1
// shifted left by 5.
TEST(RegisterAccess, MailboxPortReadsThroughTheMailboxRegisters) {
  ScalerInfo info = SmallScaler(65);
  PortInfo mailbox = info.ports.at(0x0005);
  mailbox.dataAddress = 0xDF62;
  RegisterDevice device;
  device.registers[0xDF04] = 0x3C;
  RegisterAccess access(info, {}, device, device);
  ASSERT_TRUE(access.UsesMailbox(mailbox));
  std::vector<uint8_t> values;
  ASSERT_EQ(access.ReadPortPage(mailbox, 1, values), 0);
  // Page 1 into bits 6-5 of the page byte, written to the data register.
  EXPECT_THAT(device.calls, ::testing::Contains("WriteRegEx(0xDF62, 0x20)"));
  EXPECT_EQ(device.calls.front(), "WriteRegBitEx(0xDF01, 0x7F, 0x80)");
  EXPECT_EQ(device.calls.back(), "ReadRegEx(0xDF04)");

  ScalerInfo other = SmallScaler(0x30);
  // The same port on controller 0x30 is not a mailbox port.
  EXPECT_FALSE(RegisterAccess(other, {}, device, device).UsesMailbox(mailbox));
}

// The key text, the status WriteByKey must return, and the exact device calls it must log.
struct KeyCase {
  const char* key;
  int32_t expected;
  std::vector<std::string> calls;
};

// In these cases, surrounding whitespace is trimmed and 0xFFnn reaches MCU register nn. A
// two-digit suffix indexes an indexed or command port, and a four-digit suffix gives the page and
// index of a paged port: "0101" writes page 0x10 and index 0x1. An OSD key adds an entry and a
// byte, where byte 2 writes 0x80 to 0x94. Malformed keys, and forms a port does not take, return 0
// with no device call.
TEST(WriteByKey, EachKeyFormReachesItsTarget) {
  const KeyCase cases[] = {
      {"0x0000", 0, {"WriteRegEx(0x0, 0x5A)", "ReadRegEx(0x0)"}},
      {" 0xFF10\t", 0, {"WriteMcuReg(0x10, 0x5A)", "ReadMcuReg(0x10)"}},
      {"0x0003_02",
       0,
       {"WriteRegEx(0x50, 0x1)", "WriteRegBitEx(0x2, 0x81, 0x4)", "WriteRegEx(0x3, 0x5A)",
        "WriteRegBitEx(0x2, 0x81, 0x4)", "ReadRegEx(0x3)"}},
      {"0x0004_01",
       0,
       {"WriteRegEx(0x51, 0x0)", "ReadRegEx(0x4)", "WriteRegEx(0x4, 0x5A)", "WriteRegEx(0x51, 0x0)",
        "ReadRegEx(0x4)", "ReadRegEx(0x4)"}},
      {"0x0005_0101",
       0,
       {"WriteRegBitEx(0x11, 0xF, 0x10)", "WriteRegBitEx(0x10, 0x0, 0x1)", "WriteRegEx(0x5, 0x5A)",
        "WriteRegBitEx(0x10, 0x0, 0x1)", "ReadRegEx(0x5)"}},
      {"0x0006_0123_2",
       0,
       {"WriteRegBitEx(0x90, 0xF0, 0x1)", "WriteRegBitEx(0x91, 0x0, 0x23)",
        "WriteRegBitEx(0x94, 0x1F, 0x80)", "WriteRegEx(0x6, 0x5A)", "WriteRegBitEx(0x90, 0xF0, 0x1)",
        "WriteRegBitEx(0x91, 0x0, 0x23)", "WriteRegBitEx(0x94, 0x1F, 0x80)", "ReadRegEx(0x6)"}},
      {"0x0009_01", kResultNoPageData, {}},
      {"0x0009_0101", kResultNoPageData, {}},
      {"0x0005_01", 0, {}},      // a paged port has no 8-bit index form
      {"0x0040_0001_1", 0, {}},  // neither the OSD nor the USB block
      {"0x00", 0, {}},
      {"0x0000_", 0, {}},
      {"0xG000", 0, {}},
      {"0x0003_0G", 0, {}},
      {"0x0003-02", 0, {}},
  };
  ScalerInfo info = SmallScaler();
  for (const KeyCase& c : cases) {
    RegisterDevice device;
    // MCU register 0x10 is preset for the " 0xFF10" key, whose write and read-back go through the
    // MCU calls.
    device.mcu[0x10] = 0;
    RegisterAccess access(info, {}, device, device);
    uint8_t readBack = 0;
    EXPECT_EQ(access.WriteByKey(c.key, 0x5A, 0, readBack), c.expected) << c.key;
    EXPECT_THAT(device.calls, ElementsAreArray(c.calls)) << c.key;
    // Cases that never reach the device leave readBack unset, so it is checked only where calls
    // are expected.
    if (!c.calls.empty()) {
      EXPECT_EQ(readBack, 0x5A) << c.key;
    }
  }
}

// Entry 0x0004, byte 3 lands on 0x103. The write is handshaked through 0x6102, and the last call
// reads 0x103 back.
TEST(WriteByKey, UsbByteWritesWithHandshakesAndReadsBack) {
  ScalerInfo info = SmallScaler();
  RegisterDevice device;
  RegisterAccess access(info, {}, device, device);
  uint8_t readBack = 0;
  ASSERT_EQ(access.WriteByKey("0x0007_0004_3", 0x5A, 0, readBack), 0);
  EXPECT_EQ(readBack, 0x5A);
  EXPECT_THAT(device.calls, ::testing::Contains("WriteRegEx(0x103, 0x5A)"));
  EXPECT_THAT(device.calls, ::testing::Contains("WriteRegBitEx(0x6102, 0xFE, 0x1)"));
  EXPECT_EQ(device.calls.back(), "ReadRegEx(0x103)");
}

// Mask bits keep the current value: 0xA3 written with 0x05 under 0xF0 becomes 0xA5. A failure is
// reported only when unmasked bits differ. With read-only 0x11, writing 0x5A fails, but writing
// 0x10 under 0x0F succeeds, because the high nibbles, both 1, match.
TEST(WriteByKey, MasksKeepBitsAndOnlyUnmaskedDifferencesFail) {
  ScalerInfo info = SmallScaler();
  {
    RegisterDevice device;
    device.registers[0x0000] = 0xA3;
    RegisterAccess access(info, {}, device, device);
    uint8_t readBack = 0;
    EXPECT_EQ(access.WriteByKey("0x0000", 0x05, 0xF0, readBack), 0);
    EXPECT_EQ(readBack, 0xA5);  // differs from 0x05 only in the masked bits
    EXPECT_EQ(device.calls.front(), "WriteRegBitEx(0x0, 0xF0, 0x5)");
  }
  {
    RegisterDevice device;
    device.registers[0x0000] = 0x11;
    device.readOnly = {0x0000};
    RegisterAccess access(info, {}, device, device);
    uint8_t readBack = 0;
    EXPECT_EQ(access.WriteByKey("0x0000", 0x5A, 0, readBack), kResultNotWritable);
    EXPECT_EQ(readBack, 0x11);
    EXPECT_EQ(access.WriteByKey("0x0000", 0x10, 0x0F, readBack), 0);
  }
  {
    // The MCU write with a mask, and a command port write that merges the current value.
    RegisterDevice device;
    device.mcu[0x20] = 0xF0;
    device.registers[0x0004] = 0xC0;
    RegisterAccess access(info, {}, device, device);
    uint8_t readBack = 0;
    // The MCU register merges in the same way: 0xF0 under mask 0xF0 with 0x03 reads back 0xF3.
    EXPECT_EQ(access.WriteByKey("0xFF20", 0x03, 0xF0, readBack), 0);
    EXPECT_EQ(device.calls.front(), "WriteMcuRegBit(0x20, 0xF0, 0x3)");
    EXPECT_EQ(readBack, 0xF3);
    device.calls.clear();
    // The command port merges its current 0xC0 with 0x03 under 0xF0 and writes the merged 0xC3.
    EXPECT_EQ(access.WriteByKey("0x0004_00", 0x03, 0xF0, readBack), 0);
    EXPECT_THAT(device.calls, ::testing::Contains("WriteRegEx(0x4, 0xC3)"));
  }
}

// On controller 65, 0xFDE6 and 0xFDE7 log only the write and return 0 even though they are
// read-only. Neighbouring 0xFDE5 is read back and reports kResultNotWritable.
TEST(WriteByKey, Controller65NeverReadsBackItsTwoLiveRegisters) {
  ScalerInfo info = SmallScaler(65);
  for (const char* key : {"0xFDE6", "0xFDE7"}) {
    RegisterDevice device;
    device.readOnly = {0xFDE6, 0xFDE7};
    RegisterAccess access(info, {}, device, device);
    uint8_t readBack = 0;
    EXPECT_EQ(access.WriteByKey(key, 0x5A, 0, readBack), 0) << key;
    EXPECT_EQ(device.calls.size(), 1u) << key;
  }
  RegisterDevice device;
  device.readOnly = {0xFDE5};
  uint8_t readBack = 0;
  EXPECT_EQ(RegisterAccess(info, {}, device, device).WriteByKey("0xFDE5", 0x5A, 0, readBack),
            kResultNotWritable);
}

// 0x1232 lies in the word at 0x1230. After one read of 0x1230, the four bytes are read, and all
// four are written back with only the third replaced. It becomes 0xF5 because the mask 0xF0 keeps
// the F of 0xF2 and takes the 5 from the value. Two reads of 0x1232 follow.
TEST(RegisterAccess, ReadModifyWrite32ReplacesOneByteOfTheWord) {
  ScalerInfo info = SmallScaler();
  RegisterDevice device;
  device.registers = {{0x1230, 0x10}, {0x1231, 0x11}, {0x1232, 0xF2}, {0x1233, 0x13}};
  RegisterAccess access(info, {}, device, device);
  uint8_t readBack = 0;
  ASSERT_EQ(access.ReadModifyWrite32(0x1232, 0x05, 0xF0, readBack), 0);
  EXPECT_EQ(readBack, 0xF5);
  EXPECT_THAT(device.calls,
              ElementsAre("ReadRegEx(0x1230)", "ReadRegEx(0x1230)", "ReadRegEx(0x1231)",
                          "ReadRegEx(0x1232)", "ReadRegEx(0x1233)", "WriteRegEx(0x1230, 0x10)",
                          "WriteRegEx(0x1231, 0x11)", "WriteRegEx(0x1232, 0xF5)",
                          "WriteRegEx(0x1233, 0x13)", "ReadRegEx(0x1232)", "ReadRegEx(0x1232)"));
}

// The 24-bit window address 0x0A0B0C is split low byte first: 0x0C goes to 0x2002, 0x0B to 0x2001,
// and 0x0A to 0x2000 under mask 0xF0. The data then moves through 0x2003.
TEST(RegisterAccess, WindowAndMdioSequences) {
  ScalerInfo info = SmallScaler();
  RegisterDevice device;
  device.registers[0x7F5C] = 0x34;
  device.registers[0x7F5D] = 0x12;
  RegisterAccess access(info, {}, device, device);
  uint8_t byte = 0;
  ASSERT_EQ(access.WindowWrite(0x0A0B0C, 0x2003, 0x77), 0);
  ASSERT_EQ(access.WindowRead(0x0A0B0C, 0x2003, byte), 0);
  // The read returns 0x77 because the device kept the value written to 0x2003 by the window write.
  EXPECT_EQ(byte, 0x77);
  uint16_t value = 0;
  // The false form uses the 0x7F58 block. Address 0x0102 is written as 0x02 then 0x01, and the
  // value is read low byte first from 0x7F5C and 0x7F5D, giving 0x34 and 0x12, so 0x1234. Register
  // 0x7F5E is cleared afterwards.
  ASSERT_EQ(access.MdioRead(false, 0x0102, value), 0);
  EXPECT_EQ(value, 0x1234);
  // The true form uses the 0xDF58 block. Data 0xBEEF goes to 0xDF5A and 0xDF5B as 0xEF then 0xBE,
  // and 0x3 goes to 0xDF5E. Register 0xDF54 then alternates 0x6 and 0x7 three times before 0xDF5E
  // is cleared.
  ASSERT_EQ(access.MdioWrite(true, 0x0102, 0xBEEF), 0);
  EXPECT_THAT(device.calls,
              ElementsAre("WriteRegEx(0x2002, 0xC)", "WriteRegEx(0x2001, 0xB)",
                          "WriteRegBitEx(0x2000, 0xF0, 0xA)", "WriteRegEx(0x2003, 0x77)",
                          "WriteRegEx(0x2002, 0xC)", "WriteRegEx(0x2001, 0xB)",
                          "WriteRegBitEx(0x2000, 0xF0, 0xA)", "ReadRegEx(0x2003)",
                          "WriteRegEx(0x7F58, 0x2)", "WriteRegEx(0x7F59, 0x1)",
                          "WriteRegBitEx(0x7F5E, 0xFC, 0x1)", "ReadRegEx(0x7F5C)",
                          "ReadRegEx(0x7F5D)", "WriteRegBitEx(0x7F5E, 0xFC, 0x0)",
                          "WriteRegEx(0xDF58, 0x2)", "WriteRegEx(0xDF59, 0x1)",
                          "WriteRegEx(0xDF5A, 0xEF)", "WriteRegEx(0xDF5B, 0xBE)",
                          "WriteRegBitEx(0xDF5E, 0xFC, 0x3)", "WriteRegEx(0xDF54, 0x6)",
                          "WriteRegEx(0xDF54, 0x7)", "WriteRegEx(0xDF54, 0x6)",
                          "WriteRegEx(0xDF54, 0x7)", "WriteRegEx(0xDF54, 0x6)",
                          "WriteRegEx(0xDF54, 0x7)", "WriteRegBitEx(0xDF5E, 0xFC, 0x0)"));
}

}  // namespace
}  // namespace vorlik::regdesk
