/*
 * Tests ReadTwoChipTable, which reads a TwoChipInfo.ini of numbered TwoChipType sections into a
 * table of named entries headed by a built-in Normal entry. It also tests TwoChipFilePath, which
 * picks the copy of that file to read. Problems such as duplicate names are reported through the
 * prompt, which the fixture scripts so its messages can be checked. One test counts the file's
 * opens through inotify to hold reading to a single pass.
 */
#include "host/core/two_chip_info.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/inotify.h>
#include <unistd.h>

#include <string>

#include "platform/core/tests/temp_folder.h"

namespace vorlik::host {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class TwoChipInfoTest : public ::testing::Test {
 protected:
  // Writes the text as the file and reads it back with the fixture's prompt.
  TwoChipTable Read(const std::string& content) {
    folder.Write("TwoChipInfo.ini", content);
    return ReadTwoChipTable(folder.Path("TwoChipInfo.ini"), prompt);
  }

  platform::testing::TempFolder folder;
  platform::ScriptedPrompt prompt;
};

// Addresses take hex with 0x or decimal, so 154 reads as 0x9A and 110 as 0x6E. The
// IspContinuousAddr key fills ispContinuousSlaveAddr. Entries follow Normal in section order, not
// by their TwoChipType value.
TEST_F(TwoChipInfoTest, EntriesFollowNormalInFileOrder) {
  const TwoChipTable table = Read(
      "[TwoChipInfo]\r\nTwoChipSolutionCount=2\r\n"
      "[TwoChipType0]\r\nTwoChipType=2\r\nTwoChipName=Second\r\nIspSlaveAddr=0x98\r\n"
      "IspContinuousAddr=154\r\nDebugSlaveAddr=110\r\nSpecialGT=3,_NON_AUTOINC,0x9F,0x00\r\n"
      "[TwoChipType1]\r\nTwoChipType=1\r\nTwoChipName=Also\r\n");
  EXPECT_THAT(table.Names(), ElementsAre("Normal", "Second", "Also"));
  const TwoChipInfo& second = *table.Find("Second");
  EXPECT_EQ(second.type, 2);
  EXPECT_EQ(second.ispSlaveAddr, 0x98);
  EXPECT_EQ(second.ispContinuousSlaveAddr, 0x9A);
  EXPECT_EQ(second.debugSlaveAddr, 0x6E);
  EXPECT_EQ(second.specialGt, "3,_NON_AUTOINC,0x9F,0x00");
  // Missing keys take their defaults.
  const TwoChipInfo& also = *table.Find("Also");
  EXPECT_EQ(also.ispSlaveAddr, 0x94);
  EXPECT_EQ(also.ispContinuousSlaveAddr, 0x96);
  EXPECT_EQ(also.debugSlaveAddr, 0x6A);
  EXPECT_EQ(also.specialGt, "");
  // Normal has type 0 and the default addresses.
  const TwoChipInfo& normal = *table.Find("Normal");
  EXPECT_EQ(normal.type, 0);
  EXPECT_EQ(normal.debugSlaveAddr, 0x6A);
  EXPECT_THAT(prompt.MessageTexts(), IsEmpty());
}

// How often `action` opens `path`, as the kernel reports it. Closes are watched too: the kernel
// merges an event into an identical one still unread, so opens alone would count as one.
template <typename Action>
int CountOpens(const std::string& path, Action&& action) {
  // Non-blocking, so the read loop ends once every queued event is taken instead of waiting for
  // more.
  const int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  EXPECT_GE(watch, 0);
  EXPECT_GE(inotify_add_watch(watch, path.c_str(), IN_OPEN | IN_CLOSE), 0);
  action();
  int opens = 0;
  // Aligned so the event headers can be read in place from the buffer.
  alignas(inotify_event) char buffer[65536];
  for (ssize_t n; (n = read(watch, buffer, sizeof buffer)) > 0;)
    for (char* at = buffer; at < buffer + n;) {
      const auto* event = reinterpret_cast<const inotify_event*>(at);
      opens += (event->mask & IN_OPEN) != 0;
      // Each event is a fixed header followed by len bytes of name, so both are stepped over to
      // reach the next event.
      at += sizeof(inotify_event) + event->len;
    }
  close(watch);
  return opens;
}

// A file of many entries is read once, not once per key: 255 entries of six keys each took half
// a minute to start with when the file was large.
TEST_F(TwoChipInfoTest, TheFileIsReadOnceForAllItsEntries) {
  // Each of the 255 sections has a type and a name, so with Normal the table holds 256 names.
  std::string content = "[TwoChipInfo]\r\nTwoChipSolutionCount=255\r\n";
  for (int i = 0; i < 255; ++i)
    content += "[TwoChipType" + std::to_string(i) + "]\r\nTwoChipType=" + std::to_string(i) +
               "\r\nTwoChipName=Chip" + std::to_string(i) + "\r\n";
  folder.Write("TwoChipInfo.ini", content);
  TwoChipTable table;
  const int opens = CountOpens(folder.Path("TwoChipInfo.ini"), [&] {
    table = ReadTwoChipTable(folder.Path("TwoChipInfo.ini"), prompt);
  });
  EXPECT_EQ(opens, 1);
  ASSERT_EQ(table.Names().size(), 256u);
  EXPECT_EQ(table.Find("Chip254")->type, 254);
}

// A count of 0 or one that is not a number gives no entries, and so do 256 and 512, whose low byte
// is 0. A missing file or an empty path also gives an empty table, without any message.
TEST_F(TwoChipInfoTest, CountsThatListNothing) {
  for (const char* count : {"0", "256", "512", "x", ""}) {
    const TwoChipTable table = Read(std::string("[TwoChipInfo]\r\nTwoChipSolutionCount=") + count +
                                    "\r\n[TwoChipType0]\r\nTwoChipName=A\r\n");
    EXPECT_TRUE(table.Empty()) << count;
  }
  EXPECT_TRUE(ReadTwoChipTable(folder.Path("none.ini"), prompt).Empty());
  EXPECT_TRUE(ReadTwoChipTable(folder.Path(""), prompt).Empty());
  EXPECT_THAT(prompt.MessageTexts(), IsEmpty());
}

TEST_F(TwoChipInfoTest, OnlyTheLowByteOfAHugeCountCounts) {
  // 0x102: two entries; the sections it does not have read as unnamed entries.
  const TwoChipTable table =
      Read("[TwoChipInfo]\r\nTwoChipSolutionCount=258\r\n[TwoChipType0]\r\nTwoChipName=A\r\n");
  // Normal still heads the list, so a count of two gives three names.
  EXPECT_THAT(table.Names(), ElementsAre("Normal", "A", ""));
}

// A section named Normal collides with the built-in entry, which keeps its type 0. The second B is
// dropped and B keeps type 1. Each collision raises its own message.
TEST_F(TwoChipInfoTest, DuplicateNamesAreToldAndTheFirstStays) {
  const TwoChipTable table = Read(
      "[TwoChipInfo]\r\nTwoChipSolutionCount=3\r\n"
      "[TwoChipType0]\r\nTwoChipName=Normal\r\nTwoChipType=5\r\n"
      "[TwoChipType1]\r\nTwoChipName=B\r\nTwoChipType=1\r\n"
      "[TwoChipType2]\r\nTwoChipName=B\r\nTwoChipType=2\r\n");
  EXPECT_THAT(table.Names(), ElementsAre("Normal", "B"));
  EXPECT_EQ(table.Find("Normal")->type, 0);
  EXPECT_EQ(table.Find("B")->type, 1);
  EXPECT_THAT(prompt.MessageTexts(), ElementsAre(kDuplicateTwoChipName, kDuplicateTwoChipName));
}

// The cut counts characters, not bytes: the name keeps 259 of its 300 bytes, while 300 two-byte é
// become 518 bytes.
TEST_F(TwoChipInfoTest, LongTextsAreCutTo259Characters) {
  const std::string name(300, 'N');
  std::string wide;
  for (int i = 0; i < 300; ++i) wide += "\xC3\xA9";  // é, two bytes each
  const TwoChipTable table =
      Read("[TwoChipInfo]\r\nTwoChipSolutionCount=1\r\n[TwoChipType0]\r\nTwoChipName=" + name +
           "\r\nSpecialGT=" + wide + "\r\n");
  ASSERT_EQ(table.Names().size(), 2u);
  EXPECT_EQ(table.Names()[1], std::string(259, 'N'));
  EXPECT_EQ(table.Find(table.Names()[1])->specialGt, wide.substr(0, 2 * 259));
}

// The copy beside the settings file is used only once it exists. Before that, and when the
// settings path is empty, the file in the given program folder is used, joined to that folder
// string with no separator added.
TEST(TwoChipFilePath, TheUsersCopyBesideTheSettingsComesFirst) {
  platform::testing::TempFolder folder;
  const std::string settings = folder.Path("VorlikSetting.ini");
  EXPECT_EQ(TwoChipFilePath(settings, "/opt/vorlik/"), "/opt/vorlik/TwoChipInfo.ini");
  folder.Write("TwoChipInfo.ini", "");
  EXPECT_EQ(TwoChipFilePath(settings, "/opt/vorlik/"), folder.Path("TwoChipInfo.ini"));
  EXPECT_EQ(TwoChipFilePath("", "/opt/vorlik/"), "/opt/vorlik/TwoChipInfo.ini");
}

}  // namespace
}  // namespace vorlik::host
