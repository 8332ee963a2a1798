/*
 * Tests how the program folder and settings path are found: the folder comes from the running
 * executable, GetFolderOfPath cuts a path after its last separator, and the settings path is
 * Setting.ini in a folder only while it stays within 259 characters.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "common/files/program_paths.h"
#include "common/files/settings_path.h"

namespace vorlik::files {
namespace {

TEST(ProgramPaths, ProgramFolderIsTheFolderOfThisExecutable) {
  // /proc/self/exe is a Linux path, so this check holds only there.
  std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe");
  EXPECT_EQ(GetProgramFolder(), executable.parent_path().string() + "/");
  EXPECT_EQ(GetProgramFolder(), VORLIK_TEST_DIR);
}

TEST(ProgramPaths, FolderOfPathKeepsEverythingUpToTheLastSeparator) {
  const struct {
    const char* path;
    const char* folder;
  } cases[] = {
      {"/x/y.ini", "/x/"}, {"/x/", "/x/"},   {"/y.ini", "/"},   {"a/b/c.txt", "a/b/"},
      {"y.ini", "/"},      {"", "/"},        {"/x/y/", "/x/y/"}, {"/x//y", "/x//"},
  };
  // A path with no separator, even an empty one, gives the root folder, and doubled separators are
  // kept as written.
  for (const auto& c : cases) EXPECT_EQ(GetFolderOfPath(c.path), c.folder) << c.path;
}

// "Setting.ini" is 11 characters: a folder of 248 characters gives exactly 259.
TEST(SettingsPath, LongerThan259CharactersOrNoFolderLeavesItEmpty) {
  // 246 characters between the slashes make a 248-character folder and a 259-character path, which
  // is kept; 247 make 260, which is refused.
  const struct {
    std::string folder;
    bool kept;
  } cases[] = {
      {"/" + std::string(246, 'a') + "/", true},
      {"/" + std::string(247, 'a') + "/", false},
      // Characters, not bytes: 248 characters in 372 bytes still fit.
      {"/" + [] { std::string s; for (int i = 0; i < 123; ++i) s += "\xC3\xA9"; return s; }() +
           std::string(123, 'b') + "/",
       true},
      {"", false},
  };
  for (const auto& c : cases) {
    std::string path = SettingsPathIn(c.folder);
    EXPECT_EQ(path, c.kept ? c.folder + "Setting.ini" : "") << c.folder.size() << " bytes";
  }
}

TEST(SettingsPath, DefaultIsSettingIniBesideTheProgram) {
  SetCurrentSettingsPath("/elsewhere/VorlikSetting.ini");
  EXPECT_EQ(CurrentSettingsPath(), "/elsewhere/VorlikSetting.ini");
  // DefaultSettingsPath overwrites what SetCurrentSettingsPath stored, leaving the default in
  // place for later tests.
  DefaultSettingsPath();
  EXPECT_EQ(CurrentSettingsPath(), std::string(VORLIK_TEST_DIR) + "Setting.ini");
}

}  // namespace
}  // namespace vorlik::files
