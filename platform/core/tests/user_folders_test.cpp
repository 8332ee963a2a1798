/*
 * Tests where run-time files go and how their folders are made. ChooseRunTimeFolders is run over a
 * table of environments. KeepsFilesBesideProgram is checked against a real folder with and without
 * the install mark and write permission. PrepareRunTimeFolders is exercised on a temporary
 * installed program folder and home. ConfigFileToRead is checked for its order of user copy before
 * installed copy.
 */
#include <gmock/gmock.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/core/atomic_file.h"
#include "platform/core/tests/case_printer.h"
#include "platform/core/tests/temp_folder.h"
#include "platform/core/user_folders.h"

namespace vorlik::platform {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using testing::PrintTo;
using testing::TempFolder;

constexpr char kProgram[] = "/usr/lib/vorlik/";

struct ChoiceCase {
  const char* name;
  bool besideProgram;
  UserEnvironment environment;
  RunTimeFolders expected;
};

// A trailing slash is never doubled: "/x/data/" gives "/x/data/vorlik/", and home "/home/u/" gives
// "/home/u/.config/vorlik/". Relative values such as "./data" and "cache/" fall back to the home.
// A missing or relative home gives all-empty folders even when all three variables are absolute.
const ChoiceCase kChoiceCases[] = {
    {"BuildFolderKeepsEverythingBesideTheProgram",
     true,
     {"/x/config", "/x/data", "/x/cache", "/home/u"},
     {true, kProgram, kProgram, kProgram}},
    {"VariablesUnsetUseTheUsualPlacesInTheHome",
     false,
     {"", "", "", "/home/u"},
     {false, "/home/u/.config/vorlik/", "/home/u/.local/share/vorlik/", "/home/u/.cache/vorlik/"}},
    {"AbsoluteVariablesAreUsed",
     false,
     {"/x/config", "/x/data/", "/x/cache", "/home/u"},
     {false, "/x/config/vorlik/", "/x/data/vorlik/", "/x/cache/vorlik/"}},
    {"RelativeVariablesAreIgnored",
     false,
     {"config", "./data", "cache/", "/home/u"},
     {false, "/home/u/.config/vorlik/", "/home/u/.local/share/vorlik/", "/home/u/.cache/vorlik/"}},
    {"OneVariableSetTheOthersFromTheHome",
     false,
     {"", "/x/data", "", "/home/u/"},
     {false, "/home/u/.config/vorlik/", "/x/data/vorlik/", "/home/u/.cache/vorlik/"}},
    {"NoHomeNamesNoFolder", false, {"/x/config", "/x/data", "/x/cache", ""}, {}},
    {"RelativeHomeNamesNoFolder", false, {"", "", "", "home/u"}, {}},
};

class ChooseRunTimeFoldersTest : public ::testing::TestWithParam<ChoiceCase> {};

TEST_P(ChooseRunTimeFoldersTest, PicksTheFolders) {
  const ChoiceCase& c = GetParam();
  // Every case gets the same kProgram; in the beside-program case the environment is ignored and
  // all three folders equal it.
  const RunTimeFolders folders = ChooseRunTimeFolders(kProgram, c.besideProgram, c.environment);
  EXPECT_EQ(folders.besideProgram, c.expected.besideProgram);
  EXPECT_EQ(folders.config, c.expected.config);
  EXPECT_EQ(folders.data, c.expected.data);
  EXPECT_EQ(folders.cache, c.expected.cache);
}

INSTANTIATE_TEST_SUITE_P(Cases, ChooseRunTimeFoldersTest, ::testing::ValuesIn(kChoiceCases));

struct BesideCase {
  const char* name;
  bool marked;    // holds the install mark
  bool writable;  // the owner may write the folder
  bool expected;
};

const BesideCase kBesideCases[] = {
    {"WritableBuildFolder", false, true, true},
    {"InstalledFolderEvenWhenWritable", true, true, false},
    {"InstalledReadOnlyFolder", true, false, false},
    {"ReadOnlyFolder", false, false, false},
};

class KeepsFilesBesideProgramTest : public ::testing::TestWithParam<BesideCase> {};

TEST_P(KeepsFilesBesideProgramTest, FollowsTheMarkAndThePermission) {
  const BesideCase& c = GetParam();
  // root writes any folder; only the mark can keep it out of an installed one.
  if (!c.writable && !c.marked && geteuid() == 0) GTEST_SKIP() << "root writes every folder";
  TempFolder folder;
  if (c.marked) folder.Write(kInstalledMarkFile, "installed\n");
  const std::string program = folder.Path("");
  // 0555 takes write permission from everyone, so access(W_OK) fails for a non-root user.
  if (!c.writable) chmod(program.c_str(), 0555);
  EXPECT_EQ(KeepsFilesBesideProgram(program), c.expected);
  // Write permission is given back so the TempFolder destructor can delete the mark file inside.
  chmod(program.c_str(), 0755);
}

INSTANTIATE_TEST_SUITE_P(Cases, KeepsFilesBesideProgramTest, ::testing::ValuesIn(kBesideCases));

TEST(KeepsFilesBesideProgram, AnUnknownProgramFolderKeepsNothing) {
  // An empty folder is not absolute, so the answer is false before any access or lstat call.
  EXPECT_FALSE(KeepsFilesBesideProgram(""));
}

// An installed program folder with the settings it ships, and a home of its own.
class PrepareTest : public ::testing::Test {
 protected:
  PrepareTest() {
    fs::create_directories(root.Path("program"));
    root.Write("program/VorlikSetting.ini", "[Vorlik]\r\nCommID=4\r\n");
    root.Write("program/" + std::string(kInstalledMarkFile), "installed\n");
    // false is passed although the folder is writable, and no XDG variable is set. The three
    // folders therefore fall under root's "home" as .config, .local/share and .cache, each with
    // vorlik/. None of these exist yet, so Prepare must make every level.
    folders = ChooseRunTimeFolders(program, false, {"", "", "", root.Path("home")});
  }
  std::vector<std::string> Prepare() const { return PrepareRunTimeFolders(folders, program); }
  std::optional<std::string> UserSettings() const {
    return ReadWholeFile(folders.config + "VorlikSetting.ini");
  }

  TempFolder root;
  // root is declared before program and folders, so it exists when program is initialised. All
  // members are ready before the constructor body uses them.
  const std::string program = root.Path("program/");
  RunTimeFolders folders;
};

TEST_F(PrepareTest, FirstStartMakesPrivateFoldersAndCopiesTheInstalledSettings) {
  // An empty list means every folder was made and the shipped settings file was copied.
  EXPECT_THAT(Prepare(), IsEmpty());
  for (const std::string& folder : {folders.config, folders.data, folders.cache}) {
    struct stat status {};
    ASSERT_EQ(stat(folder.c_str(), &status), 0) << folder;
    // Masking with 0777 compares only permission bits, leaving out the file-type bits of st_mode.
    EXPECT_EQ(status.st_mode & 0777, 0700u) << folder;
  }
  EXPECT_EQ(UserSettings(), "[Vorlik]\r\nCommID=4\r\n");
  // Only the settings file: no working copy is left beside it, no file the program lacks.
  EXPECT_THAT(root.Names(), ElementsAre("home", "program"));
  std::vector<std::string> names;
  // The config folder is listed directly. Setting.ini is absent because the program folder does
  // not ship it, and an unshipped file is skipped.
  for (const auto& entry : fs::directory_iterator(folders.config))
    names.push_back(entry.path().filename().string());
  EXPECT_THAT(names, ElementsAre("VorlikSetting.ini"));
}

TEST_F(PrepareTest, TheUsersSettingsAreNeverReplaced) {
  ASSERT_THAT(Prepare(), IsEmpty());
  // The user's copy is changed after the first start, then the installed file too. The second
  // Prepare keeps the user's copy because SeedFile returns as soon as the target exists.
  ASSERT_TRUE(
      ReplaceFileContents(folders.config + "VorlikSetting.ini", "[Vorlik]\r\nCommID=1\r\n"));
  root.Write("program/VorlikSetting.ini", "[Vorlik]\r\nCommID=6\r\n");  // a newer package
  EXPECT_THAT(Prepare(), IsEmpty());
  EXPECT_EQ(UserSettings(), "[Vorlik]\r\nCommID=1\r\n");
}

TEST_F(PrepareTest, NothingIsCopiedThatTheInstallationDoesNotShip) {
  // With no installed file the loop skips the name before SeedFile, so no problem is reported, yet
  // the settings folder is still made.
  fs::remove(root.Path("program/VorlikSetting.ini"));
  EXPECT_THAT(Prepare(), IsEmpty());
  EXPECT_FALSE(fs::exists(folders.config + "VorlikSetting.ini"));
  EXPECT_TRUE(fs::is_directory(folders.config));
}

TEST_F(PrepareTest, AFolderThatCannotBeMadeIsNamedAndTheOthersAreStillMade) {
  // A file where the settings folder's parent should be: no one, root included, makes it.
  fs::create_directories(root.Path("home"));
  // mkdir of home/.config meets the file and gets EEXIST, which is let through, but the next
  // level, .config/vorlik, fails with ENOTDIR. The data and cache folders are still tried. Seeding
  // is skipped because config is not a folder, so exactly one problem is reported.
  root.Write("home/.config", "not a folder");
  const std::vector<std::string> problems = Prepare();
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_THAT(problems[0], HasSubstr("cannot create the settings folder " + folders.config));
  EXPECT_TRUE(fs::is_directory(folders.data));
  EXPECT_TRUE(fs::is_directory(folders.cache));
}

TEST_F(PrepareTest, AnInstalledSettingsFileThatCannotBeReadIsNamed) {
  fs::remove(root.Path("program/VorlikSetting.ini"));
  // A folder under the settings file's name passes the Exists check but cannot be read, so
  // SeedFile reports a read failure that names the installed path, and no copy is made.
  fs::create_directory(root.Path("program/VorlikSetting.ini"));
  const std::vector<std::string> problems = Prepare();
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_THAT(problems[0], HasSubstr(program + "VorlikSetting.ini"));
  EXPECT_FALSE(fs::exists(folders.config + "VorlikSetting.ini"));
}

TEST(PrepareRunTimeFolders, WithoutAHomeSaysThatNothingIsKept) {
  // A default RunTimeFolders is not beside the program and has an empty config, so the one fixed
  // message comes back before any folder is touched.
  EXPECT_THAT(PrepareRunTimeFolders({}, kProgram),
              ElementsAre("no home folder is known (HOME is unset or not absolute): settings, "
                          "default command files and temporary files are not kept"));
}

TEST(PrepareRunTimeFolders, BesideTheProgramNothingIsMadeOrCopied) {
  TempFolder program;
  program.Write("VorlikSetting.ini", "[Vorlik]\r\n");
  const std::string folder = program.Path("");
  // besideProgram returns at once, so no folder is made and no file is copied, even though the
  // settings file is present.
  EXPECT_THAT(PrepareRunTimeFolders({true, folder, folder, folder}, folder), IsEmpty());
  EXPECT_THAT(program.Names(), ElementsAre("VorlikSetting.ini"));
}

TEST(ConfigFileToRead, TheUsersCopyComesBeforeTheInstalledOne) {
  TempFolder root;
  fs::create_directories(root.Path("config"));
  const RunTimeFolders folders{false, root.Path("config/"), "", ""};
  // With no user copy yet the installed path comes back; once the user has one, that copy wins.
  // With empty folders the program path is returned without looking at the disk.
  EXPECT_EQ(ConfigFileToRead(folders, kProgram, "TwoChipInfo.ini"),
            std::string(kProgram) + "TwoChipInfo.ini");
  root.Write("config/TwoChipInfo.ini", "[TwoChipInfo]\r\n");
  EXPECT_EQ(ConfigFileToRead(folders, kProgram, "TwoChipInfo.ini"),
            root.Path("config/TwoChipInfo.ini"));
  EXPECT_EQ(ConfigFileToRead({}, kProgram, "TwoChipInfo.ini"),
            std::string(kProgram) + "TwoChipInfo.ini");
}

}  // namespace
}  // namespace vorlik::platform
