/*
 * Checks that page settings read from an INI file fall back to fixed defaults when the file is
 * absent, and that written values read back while the file's other sections survive.
 */
#include <gtest/gtest.h>

#include "platform/core/tests/temp_folder.h"
#include "plugins/scriptor/core/page_settings.h"

namespace vorlik::scriptor {
namespace {

TEST(PageSettings, WithoutASettingsFileThePageStartsWithTheDefaults) {
  platform::testing::TempFolder folder;
  PageSettings settings = ReadPageSettings(folder.Path("missing.ini"));
  EXPECT_EQ(settings.delayTime, 200);
  EXPECT_EQ(settings.delayRatio, 12000);
  EXPECT_FALSE(settings.commandMode);
  EXPECT_EQ(settings.lastScript, "");
}

TEST(PageSettings, WrittenKeysReadBack) {
  platform::testing::TempFolder folder;
  const std::string path = folder.Path("Setting.ini");
  folder.Write("Setting.ini", "[Comm]\r\nConnection=sim:65\r\n");
  // A negative delay time, a zero ratio and a path with a space are written and read back
  // unchanged, so neither call clamps or trims them.
  ASSERT_TRUE(WritePageSettings({-5, 0, true, "/scripts/a b.txt"}, path));
  PageSettings settings = ReadPageSettings(path);
  EXPECT_EQ(settings.delayTime, -5);
  EXPECT_EQ(settings.delayRatio, 0);
  EXPECT_TRUE(settings.commandMode);
  EXPECT_EQ(settings.lastScript, "/scripts/a b.txt");
  std::string text = *folder.Read("Setting.ini");
  EXPECT_NE(text.find("Connection=sim:65"), std::string::npos);  // other sections stay
  EXPECT_NE(text.find("nSleepDelayRatio=0"), std::string::npos);
  EXPECT_NE(text.find("bCmdType=1"), std::string::npos);
}

}  // namespace
}  // namespace vorlik::scriptor
