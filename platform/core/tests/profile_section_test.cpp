/*
 * Checks ProfileSection, which takes a file's text and a section name. Each Value lookup must
 * match what ReadProfileString finds in the same text written to disk, and Keys must list each key
 * once in file order.
 */
#include "platform/core/profile_section.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/core/profile.h"
#include "platform/core/tests/temp_folder.h"

namespace vorlik::platform {
namespace {

using ::testing::ElementsAre;

// A section read once finds exactly what ReadProfileString finds in the file.
TEST(ProfileSection, LooksUpAsReadProfileStringReads) {
  const std::string files[] = {
      "[s]\r\nk=v\r\n",
      "[s]\r\nk=1\r\nK=2\r\n[S]\r\nk=3\r\nj=4\r\n",
      "k=v\r\n[s]\r\n",
      "[ s ]\r\n  k  =  \" v \"  \r\nempty=\r\nnovalue\r\n;k2=c\r\n#k3=h\r\n",
      "[other]\r\nk=1\r\n[s]\nk=2\rx=3",
      "",
  };
  const char* keys[] = {"k", "K", " k ", "j", "empty", "novalue", ";k2", "#k3", "x", "missing"};
  testing::TempFolder folder;
  for (const std::string& file : files) {
    folder.Write("t.ini", file);
    // The section is built from the text itself; the copy on disk serves only ReadProfileString.
    const ProfileSection section(file, "S");
    // The files are chosen so that any section named s starts with "[s" or "[ s".
    EXPECT_EQ(section.Exists(), file.find("[s") != std::string::npos || file.find("[ s") != std::string::npos) << file;
    for (const char* key : keys)
      EXPECT_EQ(section.Value(key).value_or("<none>"),
                ReadProfileString("S", key, "<none>", folder.Path("t.ini")))
          << file << " key " << key;
  }
}

TEST(ProfileSection, ListsEachKeyOnceInFileOrder) {
  const ProfileSection section("[a]\r\nz=1\r\n[b]\r\ny=1\r\nx\r\nX=2\r\ny=3\r\nw=\r\n", "B");
  // The second y and the line x without '=' are skipped, while w with its empty value is listed;
  // "B" matches [b] without regard to case.
  EXPECT_THAT(section.Keys(), ElementsAre("y", "X", "w"));
  // The first y wins.
  EXPECT_EQ(section.Value("Y"), "1");
  EXPECT_FALSE(ProfileSection("[a]\r\n", "b").Exists());
}

}  // namespace
}  // namespace vorlik::platform
