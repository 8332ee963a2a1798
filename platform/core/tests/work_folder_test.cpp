// Work folders: private while in use, gone afterwards, and what a killed process left is swept
// by the next work of the same kind, and nothing else is.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/core/tests/temp_folder.h"
#include "platform/core/work_folder.h"

namespace vorlik::platform {
namespace {

constexpr std::string_view kPrefix = "vorlik-xlsx-";

void Age(const std::string& path, std::chrono::seconds age) {
  const timespec when{time(nullptr) - age.count(), 0};
  const timespec times[2] = {when, when};
  ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW), 0) << path;
}

TEST(WorkFolder, IsPrivateAndLeavesWithItsWork) {
  testing::TempFolder root;
  std::filesystem::path path;
  {
    const WorkFolder folder(root.Path(""), kPrefix);
    path = folder.Path();
    ASSERT_FALSE(path.empty());
    EXPECT_EQ(path.parent_path(), std::filesystem::path(root.Path("")).parent_path());
    EXPECT_TRUE(path.filename().string().starts_with(kPrefix));
    struct stat status {};
    ASSERT_EQ(stat(path.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0700u);
    std::filesystem::create_directory(path / "inner");
    root.Write(path.filename().string() + "/inner/book.xlsx", "x");
  }
  EXPECT_FALSE(std::filesystem::exists(path));
}

// Only a folder of exactly our form, this user's own, old enough and not held by a process is a
// leftover: a folder just made may not be locked yet, and a name of another form is someone
// else's.
TEST(WorkFolder, SweepsOnlyWhatKilledProcessesLeft) {
  testing::TempFolder root;
  const auto old = kYoungestLeftover + std::chrono::minutes(1);
  const auto folderAt = [&](const std::string& name, bool aged) {
    std::filesystem::create_directories(root.Path(name + "/inner"));
    root.Write(name + "/inner/left", "left");
    if (aged) Age(root.Path(name), old);
  };
  folderAt("vorlik-xlsx-Ab3dE9", true);  // killed
  folderAt("vorlik-xlsx-000000", true);  // killed
  std::vector<std::string> kept = {"vorlik-xlsx-young1", "vorlik-xlsx-notes", "vorlik-xlsx-Ab_dE9",
                                   "vorlik-xlsx-Ab3dE9x", "vorlik-compare-Ab3dE9", "notes"};
  folderAt(kept[0], false);
  for (size_t i = 1; i < kept.size(); ++i) folderAt(kept[i], true);
  root.Write("vorlik-xlsx-file01", "a file of that name");
  Age(root.Path("vorlik-xlsx-file01"), old);
  kept.push_back("vorlik-xlsx-file01");
  ASSERT_EQ(symlink("notes", root.Path("vorlik-xlsx-link01").c_str()), 0);
  Age(root.Path("vorlik-xlsx-link01"), old);
  kept.push_back("vorlik-xlsx-link01");
  if (geteuid() == 0) {  // only root can make a folder of another user's
    folderAt("vorlik-xlsx-other1", true);
    ASSERT_EQ(chown(root.Path("vorlik-xlsx-other1").c_str(), 65534, 65534), 0);
    kept.push_back("vorlik-xlsx-other1");
  }
  const WorkFolder inUse(root.Path(""), kPrefix);
  ASSERT_FALSE(inUse.Path().empty());
  Age(inUse.Path(), old);
  kept.push_back(inUse.Path().filename());

  RemoveLeftoverWorkFolders(root.Path(""), kPrefix);
  std::sort(kept.begin(), kept.end());
  EXPECT_EQ(root.Names(), kept);
  EXPECT_EQ(root.Read("notes/inner/left"), "left");

  // Making a folder sweeps as well.
  folderAt("vorlik-xlsx-Zz9Zz9", true);
  const WorkFolder next(root.Path(""), kPrefix);
  EXPECT_FALSE(std::filesystem::exists(root.Path("vorlik-xlsx-Zz9Zz9")));
}

}  // namespace
}  // namespace vorlik::platform
