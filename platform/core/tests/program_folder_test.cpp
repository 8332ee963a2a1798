/*
 * Checks that ProgramFolder is the test executable's own folder and ends in '/', and that
 * ResolveInProgramFolder appends relative paths to that folder while returning absolute and empty
 * paths unchanged.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/core/program_folder.h"
#include "platform/core/tests/case_printer.h"

namespace vorlik::platform {
namespace {

using testing::PrintTo;
TEST(ProgramFolder, IsTheTestExecutablesFolderEndingInSlash) {
  std::string folder = ProgramFolder();
  ASSERT_FALSE(folder.empty());
  EXPECT_EQ(folder.back(), '/');
  // equivalent compares the two paths as filesystem objects, so the folder passes even when it is
  // spelled differently from VORLIK_TEST_DIR.
  EXPECT_TRUE(std::filesystem::equivalent(folder, VORLIK_TEST_DIR));
}

struct ResolveCase {
  const char* name;
  std::string path;
  std::string expectedAfterFolder;  // appended to ProgramFolder(); absolute cases start with '/'
};

// Each expected tail repeats the input, "./" included, so the join is a plain append of the
// relative path.
const ResolveCase kResolveCases[] = {
    {"BareName", "VorlikSetting.ini", "VorlikSetting.ini"},
    {"RelativeFolder", "PlugIn/PlugIn_RegDesk.so", "PlugIn/PlugIn_RegDesk.so"},
    {"DotRelative", "./Tmp/x", "./Tmp/x"},
};

class ResolveInProgramFolderTest : public ::testing::TestWithParam<ResolveCase> {};

TEST_P(ResolveInProgramFolderTest, JoinsRelativePathsToTheProgramFolder) {
  EXPECT_EQ(ResolveInProgramFolder(GetParam().path),
            ProgramFolder() + GetParam().expectedAfterFolder);
}

INSTANTIATE_TEST_SUITE_P(Cases, ResolveInProgramFolderTest, ::testing::ValuesIn(kResolveCases));

TEST(ResolveInProgramFolder, KeepsAbsoluteAndEmptyPaths) {
  EXPECT_EQ(ResolveInProgramFolder("/etc/vorlik/x.ini"), "/etc/vorlik/x.ini");
  // An empty path stays empty instead of turning into the program folder itself.
  EXPECT_EQ(ResolveInProgramFolder(""), "");
}

}  // namespace
}  // namespace vorlik::platform
