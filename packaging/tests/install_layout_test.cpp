// `cmake --install` of the build into a temporary prefix, and the installed programs run as a
// user runs them: from a program folder nobody may write, with fresh user folders. Settings must
// land in the user's folders, seeded from the installed ones, and nothing under the prefix may
// change.
#include <gmock/gmock.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/core/tests/temp_folder.h"

namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using vorlik::platform::testing::TempFolder;

// What the installation ships as the first settings of every user: a comm type the library
// refuses, so a run shows at once which settings file it read.
constexpr char kInstalledSettings[] = "[Vorlik]\r\nCommID=99\r\n";
constexpr char kRefusedCommType[] = "Comm Type Not Support!";

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

void WriteAll(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

int Shell(const std::string& command) {
  const int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Every path under `root` with its size and modification time: what a run must leave as it was.
std::vector<std::string> Snapshot(const fs::path& root) {
  std::vector<std::string> entries;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    struct stat status {};
    lstat(entry.path().c_str(), &status);
    entries.push_back(entry.path().string() + " " + std::to_string(status.st_size) + " " +
                      std::to_string(status.st_mtim.tv_sec) + "." +
                      std::to_string(status.st_mtim.tv_nsec));
  }
  std::sort(entries.begin(), entries.end());
  return entries;
}

void SetWritable(const fs::path& root, bool writable) {
  const auto permissions =
      fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write;
  const auto change = writable ? fs::perm_options::add : fs::perm_options::remove;
  for (const auto& entry : fs::recursive_directory_iterator(root))
    if (!entry.is_symlink()) fs::permissions(entry.path(), fs::perms::owner_write, change);
  fs::permissions(root, writable ? fs::perms::owner_write : permissions, change);
}

struct ProgramRun {
  int exitCode;
  std::string out;
  std::string err;
};

class InstallLayoutTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    prefix_ = new TempFolder;
    const std::string command = std::string("'") + VORLIK_CMAKE + "' --install '" +
                                VORLIK_BUILD_DIR + "' --prefix '" + Prefix() + "' >'" +
                                prefix_->Path("install.log") + "' 2>&1";
    installStatus_ = Shell(command);
    WriteAll(ProgramFolder() / "VorlikSetting.ini", kInstalledSettings);
    // Nobody may write the installed folder; root may all the same, and must not.
    SetWritable(ProgramFolder(), false);
  }
  static void TearDownTestSuite() {
    SetWritable(ProgramFolder(), true);
    delete prefix_;
    prefix_ = nullptr;
  }
  void SetUp() override {
    ASSERT_EQ(installStatus_, 0) << ReadAll(prefix_->Path("install.log"));
    before_ = Snapshot(Prefix());
  }
  void TearDown() override {
    EXPECT_EQ(Snapshot(Prefix()), before_) << "a run wrote under the prefix";
  }

  static std::string Prefix() { return prefix_->Path("usr"); }
  static fs::path ProgramFolder() { return fs::path(Prefix()) / "lib/vorlik"; }

  // Runs an installed program by its link in bin/, with this test's home and no XDG variables
  // but those of `environment` ("NAME=value ...").
  ProgramRun RunInstalled(const std::string& program, const std::string& arguments,
                          const std::string& environment = "") {
    const std::string out = home_.Path("stdout"), err = home_.Path("stderr");
    const std::string command =
        "env -u XDG_CONFIG_HOME -u XDG_DATA_HOME -u XDG_CACHE_HOME -u VORLIK_SIM_STATE HOME='" +
        Home() + "' QT_QPA_PLATFORM=offscreen " + environment + " '" + Prefix() + "/bin/" +
        program + "' " + arguments + " >'" + out + "' 2>'" + err + "'";
    return {Shell(command), ReadAll(out), ReadAll(err)};
  }
  std::string Home() const { return home_.Path("home"); }
  fs::path UserSettings() const { return fs::path(Home()) / ".config/vorlik/VorlikSetting.ini"; }

  static TempFolder* prefix_;
  static int installStatus_;
  TempFolder home_;
  std::vector<std::string> before_;
};

TempFolder* InstallLayoutTest::prefix_ = nullptr;
int InstallLayoutTest::installStatus_ = -1;

TEST_F(InstallLayoutTest, ProgramsInBinTheProgramFolderInLibVorlikDocumentsInShare) {
  for (const char* program : {"vorlik", "vorlik-cli"}) {
    const fs::path link = fs::path(Prefix()) / "bin" / program;
    ASSERT_TRUE(fs::is_symlink(link)) << link;
    EXPECT_EQ(fs::read_symlink(link), fs::path("../lib/vorlik") / program);
  }
  for (const char* file :
       {"lib/vorlik/Comm.so", "lib/vorlik/LXGrid.so", "lib/vorlik/AESEncrypt/AESEncrypt.so",
        "lib/vorlik/PlugIn/PlugIn_Scriptor.so", "lib/vorlik/PlugIn/DebugMessage/DebugMessage.so",
        "lib/vorlik/Installed.txt",
        "lib/vorlik/TLD3565/DB.bin", "share/doc/vorlik/README.md", "share/doc/vorlik/copyright",
        "share/doc/vorlik/changelog.gz", "share/applications/vorlik.desktop",
        "share/icons/hicolor/scalable/apps/vorlik.svg",
        "share/bash-completion/completions/vorlik-cli", "lib/udev/rules.d/70-vorlik.rules",
        "lib/modules-load.d/vorlik.conf"})
    EXPECT_TRUE(fs::is_regular_file(fs::path(Prefix()) / file)) << file;
  if (VORLIK_MAN_PAGES) {
    for (const char* page : {"vorlik.1.gz", "vorlik-cli.1.gz"})
      EXPECT_TRUE(fs::is_regular_file(fs::path(Prefix()) / "share/man/man1" / page)) << page;
  }
  // The controllers' data, the same on every architecture, is shared data; the program folder
  // links to it.
  for (const char* model : {"TLD3565", "TLD2645"}) {
    const fs::path link = ProgramFolder() / model;
    ASSERT_TRUE(fs::is_symlink(link)) << link;
    EXPECT_EQ(fs::read_symlink(link), fs::path("../../share/vorlik") / model);
    EXPECT_TRUE(fs::is_regular_file(fs::path(Prefix()) / "share/vorlik" / model / "DB.bin"));
  }
  EXPECT_FALSE(fs::is_symlink(ProgramFolder() / "PlugIn"));
  // What runs in the build folder wrote beside the programs is not installed.
  for (const char* name : {"Setting.ini", "DefaultGT", "Tmp"})
    EXPECT_FALSE(fs::exists(ProgramFolder() / name)) << name;
}

TEST_F(InstallLayoutTest, AFreshUserGetsTheInstalledSettingsAndKeepsTheirOwn) {
  ProgramRun run = RunInstalled("vorlik-cli", "identify");
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_THAT(run.err, HasSubstr(kRefusedCommType));  // the installed settings were read
  EXPECT_EQ(ReadAll(UserSettings()), kInstalledSettings);
  for (const char* folder : {".config/vorlik", ".local/share/vorlik", ".cache/vorlik"})
    EXPECT_TRUE(fs::is_directory(fs::path(Home()) / folder)) << folder;

  WriteAll(UserSettings(), "[Vorlik]\r\nCommID=1\r\n");
  run = RunInstalled("vorlik-cli", "identify");
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out, "IC type 65: TLD3565\nConnection: Simulated monitor (sim:65)\n");
  EXPECT_EQ(ReadAll(UserSettings()), "[Vorlik]\r\nCommID=1\r\n");
  // The controller's database is found through the program folder's link.
  run = RunInstalled("vorlik-cli", "reg fields 0x0011");
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_THAT(run.out, HasSubstr("SYS_SCRATCH1"));
}

TEST_F(InstallLayoutTest, AChoiceMadeInTheWindowIsKeptForTheNextStart) {
  const std::string config = home_.Path("config");
  const std::string environment = "XDG_CONFIG_HOME='" + config + "'";
  // "Cmd" on the GT page: command mode, kept by the page when the window closes.
  ProgramRun run =
      RunInstalled("vorlik", "--screenshot '" + home_.Path("first.png") + "' --page 1 --press 6029",
                   environment);
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_THAT(ReadAll(config + "/vorlik/VorlikSetting.ini"), HasSubstr("bCmdType=1"));
  EXPECT_FALSE(fs::exists(UserSettings()));

  run = RunInstalled("vorlik", "--screenshot '" + home_.Path("second.png") + "' --page 0",
                     environment);
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_THAT(ReadAll(config + "/vorlik/VorlikSetting.ini"), HasSubstr("bCmdType=1"));
}

TEST_F(InstallLayoutTest, AUserFolderThatCannotBeMadeIsNamedAndTheProgramStillRuns) {
  WriteAll(home_.Path("file"), "not a folder");
  const std::string environment = "XDG_CONFIG_HOME='" + home_.Path("file") + "'";
  const std::string told = "cannot create the settings folder " + home_.Path("file") + "/vorlik/";
  ProgramRun run = RunInstalled("vorlik-cli", "identify", environment);
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out, "IC type 65: TLD3565\nConnection: Simulated monitor (sim:65)\n");
  EXPECT_THAT(run.err, HasSubstr("vorlik-cli: " + told));

  run = RunInstalled("vorlik", "--screenshot '" + home_.Path("main.png") + "'", environment);
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_THAT(run.err, HasSubstr("vorlik: " + told));
  EXPECT_TRUE(fs::exists(home_.Path("main.png")));
}

}  // namespace
