// At start the main window checks the register pages' grid library and names what is wrong on
// stderr; the window opens either way.
#include <gmock/gmock.h>

#include <filesystem>
#include <fstream>

#include "host/ui/tests/host_fixture.h"

namespace vorlik::host::testing {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

using GridLibraryCheckTest = HostFixture;

// LXGrid.so is linked from the build output into the program folder; start-up must then write
// nothing containing "grid" to stderr.
TEST_F(GridLibraryCheckTest, AGridLibraryInTheProgramFolderPassesSilently) {
  std::filesystem::create_symlink(std::string(VORLIK_BIN_DIR) + "LXGrid.so",
                                  folder.Path("LXGrid.so"));
  ::testing::internal::CaptureStderr();
  Start({});
  EXPECT_THAT(::testing::internal::GetCapturedStderr(), Not(HasSubstr("grid")));
}

// With no LXGrid.so in the folder, the message carries the loader's own reason, and the window is
// still built.
TEST_F(GridLibraryCheckTest, AMissingGridLibraryIsNamedOnStderr) {
  ::testing::internal::CaptureStderr();
  Start({});
  const std::string errors = ::testing::internal::GetCapturedStderr();
  EXPECT_THAT(errors, HasSubstr("vorlik: cannot load the grid library"));
  EXPECT_THAT(errors, HasSubstr("No such file"));
  EXPECT_TRUE(frame->isWindow());
}

// A text file named LXGrid.so cannot be loaded; the message names its full path, and the window is
// still built.
TEST_F(GridLibraryCheckTest, AGridLibraryThatIsNoLibraryIsNamedOnStderr) {
  std::ofstream(folder.Path("LXGrid.so")) << "not a library";
  ::testing::internal::CaptureStderr();
  Start({});
  const std::string errors = ::testing::internal::GetCapturedStderr();
  EXPECT_THAT(errors, HasSubstr("vorlik: cannot load the grid library"));
  EXPECT_THAT(errors, HasSubstr(folder.Path("LXGrid.so")));
  EXPECT_TRUE(frame->isWindow());
}

}  // namespace
}  // namespace vorlik::host::testing
