/*
 * Tests the batch reads against a recording RegisterDevice: ReadAll turns the selected 8-bit
 * pages, the indirect blocks and the MCU page into "address=value" text and an image, ReadRange
 * and ReadRange32 read an address span, and ReadAll32 dumps whole 32-bit pages. Each test builds a
 * Fixture whose device, selection, image, OperationControl and Bar are handed to the operation. It
 * then checks the text, the device's call log and the progress events. Bar logs SetRange and
 * SetPosition so the progress sequence can be compared, and it can close the run at a chosen
 * position to test cancelling.
 */
#include "plugins/regdesk/core/operations/batch_reads.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>

#include "plugins/regdesk/core/tests/register_device.h"
#include "plugins/regdesk/core/tests/small_scaler.h"

namespace vorlik::regdesk {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;
using testing::RegisterDevice;
using testing::SmallScaler;

// Records the bar; when `cancelAt` is reached it closes the window as the user would, with OK.
class Bar : public ProgressSink {
 public:
  explicit Bar(OperationControl& control) : control_(control) {}
  // Logged as "range N", so a test can tell the range apart from the positions that follow it.
  void SetRange(int maximum) override { events.push_back("range " + std::to_string(maximum)); }
  void SetPosition(int position) override {
    events.push_back(std::to_string(position));
    // The close is requested with a prompt that already holds OK, so it is confirmed at once; the
    // default -1 leaves the runs in these tests uncancelled.
    if (position == cancelAt) {
      platform::ScriptedPrompt prompt;
      prompt.QueueAnswer(platform::PromptAnswer::Ok);
      control_.RequestClose(prompt);
    }
  }
  std::vector<std::string> events;
  int cancelAt = -1;

 private:
  OperationControl& control_;
};

struct Fixture {
  // The header prints the scaler ID in hex: the default 0x30 gives "ScalerID=30", and 65 gives
  // "ScalerID=41".
  explicit Fixture(int32_t scalerId = 0x30) : info(SmallScaler(scalerId)) {
    device.registers = {{0x0000, 0x12}, {0x0100, 0x34}, {0x0101, 0x71}, {0x0103, 0x73},
                        {0x0200, 0x56}};
    // The page read reads each data register once before its block is read.
    device.readScript[0x0003] = {0xEE, 0xA0, 0xA1, 0xA2};
    device.readScript[0x0004] = {0xEE, 0xC0, 0xC1};
    device.readScript[0x0005] = {0xEE, 0xB0, 0xB1, 0xB2};
    device.readScript[0x0006] = {0xEE, 0x61, 0x62, 0x63};
    device.readScript[0x0007] = {0xEE, 0x70};
    // Only the first MCU byte is non-zero, so the expected dump is McuLines(0x99).
    device.mcu[0x00] = 0x99;
    selection.fill(0);
    // Page 0x02 is selected, but the tests expect it to be skipped as reserved unless readReserve
    // is set, which leaves three pages for a progress range of 3.
    for (int page : {0x00, 0x01, 0x02, 0xFF}) selection[page] = 1;
  }
  // A fresh RegisterAccess is built on each call, with the device passed as both device arguments,
  // so each ReadAll uses the options it is given.
  int32_t ReadAll(AccessOptions options = {}) {
    RegisterAccess access(info, options, device, device);
    return regdesk::ReadAll(access, selection, *image, {bar, control}, text);
  }
  ScalerInfo info;
  RegisterDevice device;
  std::array<uint8_t, 256> selection{};
  // make_unique value-initializes the array, so the image starts all zero.
  std::unique_ptr<std::array<uint8_t, kImageSize>> image =
      std::make_unique<std::array<uint8_t, kImageSize>>();
  OperationControl control;
  // Members are built in declaration order, so control exists before bar takes its reference.
  Bar bar{control};
  std::string text;
};

// Expected text of the MCU page: 256 lines from 0xFF00 to 0xFFFF, with first at offset 0 and zero
// elsewhere, e.g. "0xFF00=99\r\n" then "0xFF01=00\r\n".
std::string McuLines(uint8_t first) {
  std::string lines;
  for (int o = 0; o < 256; ++o) {
    char line[16];
    std::snprintf(line, sizeof line, "0x%04X=%02X\r\n", 0xFF00 + o, o == 0 ? first : 0);
    lines += line;
  }
  return lines;
}

TEST(ReadAll, TextOfASmallDescription) {
  Fixture f;
  ASSERT_EQ(f.ReadAll(), 0);
  EXPECT_EQ(f.text,
            "[ReadAll]\r\nScalerID=30\r\n"
            "0x0000=12\r\n"
            "0x0003_00=A0\r\n"
            "0x0003_02=A1\r\n"
            "0x0004_00=C0\r\n"
            "0x0004_01=C1\r\n"
            "0x0005_0000=B0\r\n"
            "0x0005_0100=B2\r\n"
            "0x0006_0123_0=61\r\n"
            "0x0006_0123_2=63\r\n"
            "0x0007_0004_0=70\r\n"
            "0x0007_0004_1=71\r\n"
            "0x0007_0004_3=73\r\n"
            "0x0100=34\r\n" +
                McuLines(0x99));
  // The reserved page is not read; page 0xFF is one continuous read; USB is read once.
  EXPECT_THAT(f.device.calls, Not(Contains("ReadRegEx(0x200)")));
  // The whole 256-byte MCU page, offset 0 and length 0x100, comes from a single call.
  EXPECT_EQ(std::count(f.device.calls.begin(), f.device.calls.end(),
                       "ReadContinuousMcuReg(0x0, 0x100, 0x1)"),
            1);
  EXPECT_EQ(std::count(f.device.calls.begin(), f.device.calls.end(), "Sleep(10)"), 1);
  EXPECT_THAT(f.bar.events, ElementsAre("range 3", "1", "2", "3", "3"));
  EXPECT_EQ((*f.image)[0x0000], 0x12);
}

TEST(ReadAll, ReadReserveListsReservedPagesAndIndexes) {
  Fixture f;
  ASSERT_EQ(f.ReadAll({.readReserve = true}), 0);
  for (const char* line : {"0x0001=00\r\n", "0x0003_01=A1\r\n", "0x0005_0001=B1\r\n",
                           "0x0006_0123_1=62\r\n", "0x0007_0004_2=00\r\n", "0x0200=56\r\n",
                           "0x0201=00\r\n"})
    EXPECT_THAT(f.text, HasSubstr(line));
  // With reserved pages read, page 0x02 counts as well, so the range grows from 3 to 4.
  EXPECT_THAT(f.bar.events.front(), "range 4");
}

TEST(ReadAll, NoSelectedPageGivesTheHeaderOnly) {
  Fixture f;
  f.selection.fill(0);
  // With nothing selected nothing is read, yet the header is still written and 0 is returned.
  ASSERT_EQ(f.ReadAll(), 0);
  EXPECT_EQ(f.text, "[ReadAll]\r\nScalerID=30\r\n");
}

TEST(ReadAll, Controller65ListsItsTwoLiveRegistersAsZeroWithoutReadingThem) {
  Fixture f(65);
  // A four-register page at offsets 0xE5 to 0xE8; the device holds 0x02 at 0xFDE6, but the text
  // must show 00 there.
  f.info.pages[0xFD] = {0xFD, "Live", 0xE5, 0xE8, 0, {1, 1, 1, 1}};
  f.device.registers[0xFDE5] = 0x01;
  f.device.registers[0xFDE6] = 0x02;
  f.selection.fill(0);
  f.selection[0xFD] = 1;
  ASSERT_EQ(f.ReadAll(), 0);
  EXPECT_EQ(f.text,
            "[ReadAll]\r\nScalerID=41\r\n0xFDE5=01\r\n0xFDE6=00\r\n0xFDE7=00\r\n0xFDE8=00\r\n");
  EXPECT_THAT(f.device.calls, Not(Contains("ReadRegEx(0xFDE6)")));
  EXPECT_THAT(f.device.calls, Not(Contains("ReadRegEx(0xFDE7)")));
}

TEST(ReadAll, CancelKeepsThePartialTextAndAFailureEndsWithItsCode) {
  Fixture f;
  f.bar.cancelAt = 2;  // confirmed while page 0x01 is read
  EXPECT_EQ(f.ReadAll(), kResultUserCancel);
  // The cancel keeps what was written before it: page 0x01's line is present, but no MCU line
  // follows.
  EXPECT_THAT(f.text, HasSubstr("0x0100=34\r\n"));
  EXPECT_THAT(f.text, Not(HasSubstr("0xFF00")));

  Fixture g;
  g.device.readResults[0x0004] = {0, 0x5555};  // the command port's first read fails
  EXPECT_EQ(g.ReadAll(), 0x5555);
  // Block 0x0003 is complete and no line of block 0x0004 appears, and the device's code is what
  // ReadAll returns.
  EXPECT_THAT(g.text, ::testing::EndsWith("0x0003_02=A1\r\n"));
}

TEST(ReadAll, Controllers42And45ReadTheWordsOfPagesA6AndA7Twice) {
  // 0x30 is the control case: it reads 0xA604 once, while controllers 42 and 45 read it twice; all
  // three read 0xA605 once.
  for (int32_t id : {42, 45, 0x30}) {
    Fixture f(id);
    f.info.pages[0xA6] = {0xA6, "Words", 0, 3, 0, {1, 1, 1, 1}};
    f.selection.fill(0);
    f.selection[0xA6] = 1;
    ASSERT_EQ(f.ReadAll(), 0);
    int expected = id == 0x30 ? 1 : 2;
    EXPECT_EQ(std::count(f.device.calls.begin(), f.device.calls.end(), "ReadRegEx(0xA604)"),
              expected);
    EXPECT_EQ(std::count(f.device.calls.begin(), f.device.calls.end(), "ReadRegEx(0xA605)"), 1);
  }
}

TEST(ReadRange, ReadsToTheEndOfTheFirstPageThenTheStartOfTheLast) {
  Fixture f;
  f.device.logReads = false;
  RegisterAccess access(f.info, {}, f.device, f.device);
  // 0x01F0 to 0x0202 spans 0x0202 - 0x01F0 + 1 = 19 registers, hence "range 19".
  ASSERT_EQ(ReadRange(access, 0x01F0, 0x0202, *f.image, {f.bar, f.control}), 0);
  EXPECT_EQ(f.bar.events.front(), "range 19");
  EXPECT_EQ((*f.image)[0x0200], 0x56);
  // Counted as 1 + 16 + 3 + 1: the range event, the 16 registers up to the end of page 0x01, the 3
  // at the start of page 0x02, and one more position.
  EXPECT_EQ(f.bar.events.size(), 1u + 16 + 3 + 1);

  Fixture g;
  RegisterAccess same(g.info, {}, g.device, g.device);
  ASSERT_EQ(ReadRange(same, 0x00FD, 0x00FE, *g.image, {g.bar, g.control}), 0);
  // The reads run on to 0xFF, the end of page 0x00, although the span ends at 0xFE; the progress
  // still counts only the two requested registers.
  EXPECT_THAT(g.device.calls, ElementsAre("ReadRegEx(0xFD)", "ReadRegEx(0xFE)", "ReadRegEx(0xFF)"));
  EXPECT_THAT(g.bar.events, ElementsAre("range 2", "1", "2", "2", "2"));

  Fixture m;
  RegisterAccess mcu(m.info, {}, m.device, m.device);
  ASSERT_EQ(ReadRange(mcu, 0xFF10, 0xFF1F, *m.image, {m.bar, m.control}), 0);
  // An MCU span is read as one block from offset 0x10 to the page end: 0x100 - 0x10 = 0xF0 bytes.
  EXPECT_THAT(m.device.calls, ElementsAre("ReadContinuousMcuReg(0x10, 0xF0, 0x1)"));
}

TEST(ReadAll32, OneBlockReadPerSelectedPage) {
  Fixture f;
  // The third type code is 0, yet 0x00100008 is still listed, as zeros.
  f.info.pages32[0x1000] = {0x1000, "A", 0, 0x0C, 0, {1, 1, 0, 1}};
  f.info.pages32[0x2000] = {0x2000, "B", 0, 0x04, 0, {1, 1}};
  f.device.words[0x100000] = 0xDEADBEEF;
  f.device.words[0x10000C] = 0x01020304;
  f.device.words[0x200004] = 0x55;
  std::vector<uint8_t> image32;
  RegisterAccess access(f.info, {}, f.device, f.device);
  const uint8_t both[] = {1, 1};
  ASSERT_EQ(ReadAll32(access, both, image32, {f.bar, f.control}, f.text), 0);
  EXPECT_EQ(f.text,
            "[ReadAll]\r\nScalerID=30\r\n"
            "0x00100000=DEADBEEF\r\n0x00100004=00000000\r\n0x00100008=00000000\r\n"
            "0x0010000C=01020304\r\n"
            "0x00200000=00000000\r\n0x00200004=00000055\r\n");
  // Each selected page takes one block call of 0x40 words (256 bytes) at the page number shifted
  // left by 8 bits.
  EXPECT_THAT(f.device.calls, ElementsAre("Read32BitRegsEx(0x100000, 0x40, 0x1)",
                                          "Read32BitRegsEx(0x200000, 0x40, 0x1)"));
  // The image holds one kPage32Bytes slice per selected page; 0x55 at byte 4 of the second slice
  // shows the word's low byte is stored first.
  ASSERT_EQ(image32.size(), 2 * kPage32Bytes);
  EXPECT_EQ(image32[kPage32Bytes + 4], 0x55);

  // Selection indexes follow the 32-bit pages in ascending number, so {0, 1} reads only page
  // 0x2000.
  const uint8_t second[] = {0, 1};
  f.device.calls.clear();
  ASSERT_EQ(ReadAll32(access, second, image32, {f.bar, f.control}, f.text), 0);
  EXPECT_THAT(f.device.calls, ElementsAre("Read32BitRegsEx(0x200000, 0x40, 0x1)"));
}

TEST(ReadRange32, ReadsOnlyRegistersOfBothPages) {
  Fixture f;
  f.info.pages32[0x1000] = {0x1000, "A", 0, 0xFC, 0, std::vector<uint32_t>(64, 1)};
  f.info.pages32[0x1000].types[63] = 0;
  // Offset 0xFC of page 0x1000 and offset 0 of page 0x1001 have type 0, so only the first and last
  // of the four words are read.
  f.info.pages32[0x1001] = {0x1001, "B", 0, 0xFC, 0, {0, 1}};
  f.device.words[0x1000F8] = 7;
  f.device.words[0x100104] = 9;
  RegisterAccess access(f.info, {}, f.device, f.device);
  std::vector<uint32_t> words;
  ASSERT_EQ(ReadRange32(access, 0x1000F8, 0x100104, words, {f.bar, f.control}), 0);
  // Unread words come back as 0, and the progress range still counts all four words.
  EXPECT_THAT(words, ElementsAre(7, 0, 0, 9));
  EXPECT_THAT(f.device.calls,
              ElementsAre("Read32BitRegEx(0x1000F8)", "Read32BitRegEx(0x100104)"));
  EXPECT_EQ(f.bar.events.front(), "range 4");
}

// Page 0x1005 with registers at offsets 64 to 252: the dump lists exactly those, 0x1005C0 to
// 0x1005FC included, each with the word at its own offset.
TEST(ReadAll32, APageListsItsOwnOffsetsFirstToLast) {
  Fixture f;
  // 48 type codes cover offsets 64 to 252 in steps of 4: (252 - 64) / 4 + 1 = 48.
  f.info.pages32[0x1005] = {0x1005, "Late", 64, 252, 0, std::vector<uint32_t>(48, 1)};
  // Each word holds its own offset, so every line shows which offset it was read from.
  for (uint32_t offset = 0; offset < 256; offset += 4) f.device.words[0x100500 + offset] = offset;
  std::vector<uint8_t> image32;
  RegisterAccess access(f.info, {}, f.device, f.device);
  const uint8_t selected[] = {1};
  ASSERT_EQ(ReadAll32(access, selected, image32, {f.bar, f.control}, f.text), 0);
  std::string expected = "[ReadAll]\r\nScalerID=30\r\n";
  for (uint32_t offset = 64; offset <= 252; offset += 4) {
    char line[32];
    std::snprintf(line, sizeof line, "0x%08X=%08X\r\n", 0x100500 + offset, offset);
    expected += line;
  }
  EXPECT_EQ(f.text, expected);
  EXPECT_THAT(f.text, HasSubstr("0x001005C0=000000C0\r\n"));
  EXPECT_THAT(f.text, Not(HasSubstr("0x00100500=")));
}

// A page whose registers start at offset 0x40: its type codes count from there, and the words
// before its first register are none of its registers.
TEST(ReadRange32, TypeCodesCountFromThePagesFirstRegister) {
  Fixture f;
  // Type index = (offset - 0x40) / 4: offsets 0x40 and 0x48 get code 1, and 0x44 gets 0.
  f.info.pages32[0x1005] = {0x1005, "Late", 0x40, 0x48, 0, {1, 0, 1}};
  RegisterAccess access(f.info, {}, f.device, f.device);
  std::vector<uint32_t> words;
  // The span starts one word before the page's first register and ends one word after its last;
  // neither end is read.
  ASSERT_EQ(ReadRange32(access, 0x10053C, 0x10054C, words, {f.bar, f.control}), 0);
  EXPECT_THAT(f.device.calls,
              ElementsAre("Read32BitRegEx(0x100540)", "Read32BitRegEx(0x100548)"));
}

}  // namespace
}  // namespace vorlik::regdesk
