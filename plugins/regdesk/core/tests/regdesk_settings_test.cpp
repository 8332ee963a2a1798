// Section "CtrlReg": the defaults, the page flags' character rules and what a save writes.
#include <gtest/gtest.h>

#include <string>

#include "platform/core/profile.h"
#include "platform/core/tests/temp_folder.h"
#include "plugins/regdesk/core/session/regdesk_settings.h"

namespace vorlik::regdesk {
namespace {

using platform::testing::TempFolder;

// With no settings file, every field takes its default and every page flag is 1.
TEST(RegDeskSettings, MissingFileGivesTheDefaults) {
  TempFolder folder;
  const RegDeskSettings settings = ReadRegDeskSettings(folder.Path("none.ini"));
  for (uint8_t flag : settings.pageSelect) EXPECT_EQ(flag, 1);
  EXPECT_EQ(settings.justShowDifference, 1);
  EXPECT_EQ(settings.hideReserve, 1);
  EXPECT_EQ(settings.readReserve, 0);
  EXPECT_EQ(settings.blockReads, 0);  // register by register unless chosen
  EXPECT_EQ(settings.regCheckType, 1);
  EXPECT_EQ(settings.backupFilePath, "");
  EXPECT_EQ(settings.dummyInfoOrDefaultRegPath, "");
}

TEST(RegDeskSettings, PageFlagsReadCharacterByCharacter) {
  // Each character of bszPageSelect sets one page's flag in order: '0' clears it, '1' sets it, and
  // any other character leaves the default of 1. For example, "0x2 0-10" gives 0,1,1,1,0,1,1,0.
  // The string with the two-byte character is split into separate literals because a hex escape
  // takes every hex digit that follows it, so "\xA90" would be read as one escape.
  const struct {
    std::string stored;
    std::string flags;  // the first 8 flags read
    uint8_t page9;
  } cases[] = {
      {"01010101", "01010101", 1},
      {"0000000000", "00000000", 0},  // a short text: pages 10 .. 255 stay selected
      {"0x2 0-10", "01110110", 1},    // other characters leave the default
      {"0\xC3\xA9"
       "0",
       "01011111", 1},  // a two-byte character takes one page's place
      {"", "11111111", 1},
  };
  TempFolder folder;
  const std::string path = folder.Path("Setting.ini");
  for (const auto& c : cases) {
    // Each case overwrites the same key, so every read sees only that case's text.
    ASSERT_TRUE(platform::WriteProfileString("CtrlReg", "bszPageSelect", c.stored.c_str(), path));
    const RegDeskSettings settings = ReadRegDeskSettings(path);
    std::string first;
    for (int page = 0; page < 8; ++page) first += settings.pageSelect[page] ? '1' : '0';
    EXPECT_EQ(first, c.flags) << c.stored;
    EXPECT_EQ(settings.pageSelect[9], c.page9) << c.stored;
    // No stored text reaches page 10, so pages 10 and 255 keep the default of 1 in every case.
    EXPECT_EQ(settings.pageSelect[10], 1) << c.stored;
    EXPECT_EQ(settings.pageSelect[255], 1) << c.stored;
  }
}

TEST(RegDeskSettings, TwoHundredFlagsLeaveTheRestSelectedAndASaveWritesAll256) {
  TempFolder folder;
  const std::string path = folder.Path("Setting.ini");
  // 200 '0' characters clear pages 0 to 199 and leave pages 200 to 255 at their default.
  ASSERT_TRUE(platform::WriteProfileString("CtrlReg", "bszPageSelect",
                                           std::string(200, '0').c_str(), path));
  RegDeskSettings settings = ReadRegDeskSettings(path);
  EXPECT_EQ(settings.pageSelect[199], 0);
  EXPECT_EQ(settings.pageSelect[200], 1);
  EXPECT_EQ(settings.pageSelect[255], 1);
  ASSERT_TRUE(WriteRegDeskSettings(settings, path));
  // A save writes one character per page for all 256 pages, so the 56 default flags come out as
  // '1'.
  EXPECT_EQ(platform::ReadProfileString("CtrlReg", "bszPageSelect", "", path),
            std::string(200, '0') + std::string(56, '1'));
}

// Every field is moved away from its default, so the round trip below can only pass if each one is
// both written and read.
TEST(RegDeskSettings, ValuesRoundTripAsWritten) {
  TempFolder folder;
  const std::string path = folder.Path("Setting.ini");
  RegDeskSettings settings;
  settings.pageSelect[3] = 0;
  settings.justShowDifference = 0;
  settings.backupFilePath = "/tmp/backup.bin";
  settings.hideReserve = 0;
  settings.readReserve = 1;
  settings.blockReads = 1;
  settings.regCheckType = 3;
  settings.dummyInfoOrDefaultRegPath = "/tmp/dummy.txt";
  settings.checkFailingOnly = 1;
  ASSERT_TRUE(WriteRegDeskSettings(settings, path));
  // These keys are checked as raw text in the file, showing that numbers are stored as plain
  // decimal strings.
  EXPECT_EQ(platform::ReadProfileString("CtrlReg", "bCheckFailingOnly", "", path), "1");
  EXPECT_EQ(platform::ReadProfileString("CtrlReg", "bHideReserve", "", path), "0");
  EXPECT_EQ(platform::ReadProfileString("CtrlReg", "enumRegCheckType", "", path), "3");
  EXPECT_EQ(platform::ReadProfileString("CtrlReg", "bBlockReads", "", path), "1");
  const RegDeskSettings read = ReadRegDeskSettings(path);
  EXPECT_EQ(read.pageSelect, settings.pageSelect);
  EXPECT_EQ(read.justShowDifference, 0);
  EXPECT_EQ(read.backupFilePath, "/tmp/backup.bin");
  EXPECT_EQ(read.hideReserve, 0);
  EXPECT_EQ(read.readReserve, 1);
  EXPECT_EQ(read.blockReads, 1);
  EXPECT_EQ(read.regCheckType, 3);
  EXPECT_EQ(read.dummyInfoOrDefaultRegPath, "/tmp/dummy.txt");
  EXPECT_EQ(read.checkFailingOnly, 1);
  EXPECT_EQ(RegDeskSettings().checkFailingOnly, 0);  // every record listed until asked otherwise
}

TEST(RegDeskSettings, PathsAreCutAt259Characters) {
  TempFolder folder;
  const std::string path = folder.Path("Setting.ini");
  // The leading '/' plus 300 characters makes a 301-character path; reading keeps its first 259
  // characters.
  const std::string longPath = "/" + std::string(300, 'p');
  ASSERT_TRUE(platform::WriteProfileString("CtrlReg", "strBackupFilePath", longPath.c_str(), path));
  EXPECT_EQ(ReadRegDeskSettings(path).backupFilePath, longPath.substr(0, 259));
}

TEST(RegDeskSettings, AFileThatCannotBeWrittenIsReported) {
  TempFolder folder;
  // The "missing" folder is never created, so the write fails and returns false instead of
  // creating it.
  EXPECT_FALSE(WriteRegDeskSettings(RegDeskSettings{}, folder.Path("missing/Setting.ini")));
}

}  // namespace
}  // namespace vorlik::regdesk
