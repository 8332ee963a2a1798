#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "atomic_file.h"
#include "case_printer.h"
#include "temp_folder.h"

namespace vorlik::platform {
namespace {

using testing::PrintTo;
using namespace std::string_literals;

mode_t ModeOf(const std::string& path) {
  struct stat status {};
  stat(path.c_str(), &status);
  return status.st_mode & 07777;
}

TEST(ReplaceFileContents, WritesExactBytesAndKeepsPermissions) {
  testing::TempFolder folder;
  std::string path = folder.Path("data.bin");
  std::string bytes = "a\0b\r\n\xff"s;
  ASSERT_TRUE(ReplaceFileContents(path, bytes));
  EXPECT_EQ(ReadWholeFile(path), bytes);
  mode_t umaskValue = umask(0);
  umask(umaskValue);
  EXPECT_EQ(ModeOf(path), 0666 & ~umaskValue);

  chmod(path.c_str(), 0640);
  ASSERT_TRUE(ReplaceFileContents(path, "new"));
  EXPECT_EQ(ReadWholeFile(path), "new");
  EXPECT_EQ(ModeOf(path), 0640u);

  // Without the flush the replacement is just as whole and leaves nothing beside it.
  ASSERT_TRUE(ReplaceFileContents(path, "newer", nullptr, Durability::kRenameOnly));
  EXPECT_EQ(ReadWholeFile(path), "newer");
  EXPECT_EQ(ModeOf(path), 0640u);
  EXPECT_EQ(folder.Names(), std::vector<std::string>{"data.bin"});
}

struct FailureCase {
  const char* name;
  std::string (*prepare)(const testing::TempFolder& folder);  // the path to write
};

const FailureCase kFailureCases[] = {
    {"EmptyPath", [](const testing::TempFolder&) { return std::string(); }},
    {"MissingFolder", [](const testing::TempFolder& f) { return f.Path("missing/data.bin"); }},
    {"FolderIsAFile",
     [](const testing::TempFolder& f) {
       f.Write("plain", "x");
       return f.Path("plain/data.bin");
     }},
    {"TargetIsAFolder",
     [](const testing::TempFolder& f) {
       std::filesystem::create_directory(f.Path("data.bin"));
       return f.Path("data.bin");
     }},
};

class ReplaceFileFailure : public ::testing::TestWithParam<FailureCase> {};

TEST_P(ReplaceFileFailure, LeavesNoTraceAndSaysWhy) {
  testing::TempFolder folder;
  std::string path = GetParam().prepare(folder);
  std::vector<std::string> namesBefore = folder.Names();
  std::string error;
  EXPECT_FALSE(ReplaceFileContents(path, "new", &error));
  EXPECT_FALSE(error.empty());
  EXPECT_EQ(folder.Names(), namesBefore);
}

INSTANTIATE_TEST_SUITE_P(Cases, ReplaceFileFailure, ::testing::ValuesIn(kFailureCases));

// A file size limit makes the write fail half-way, as a full disk would; permission bits cannot
// do that here because the tests may run as root.
TEST(ReplaceFileContents, FailedWriteKeepsOldFileWhole) {
  testing::TempFolder folder;
  std::string path = folder.Path("data.bin");
  folder.Write("data.bin", "old contents");
  rlimit saved{};
  getrlimit(RLIMIT_FSIZE, &saved);
  auto previousHandler = signal(SIGXFSZ, SIG_IGN);
  rlimit limited = saved;
  limited.rlim_cur = 1024;
  setrlimit(RLIMIT_FSIZE, &limited);
  std::string error;
  bool replaced = ReplaceFileContents(path, std::string(4096, 'n'), &error);
  setrlimit(RLIMIT_FSIZE, &saved);
  signal(SIGXFSZ, previousHandler);

  EXPECT_FALSE(replaced);
  EXPECT_NE(error.find("cannot write"), std::string::npos) << error;
  EXPECT_EQ(ReadWholeFile(path), "old contents");
  EXPECT_EQ(folder.Names(), std::vector<std::string>{"data.bin"});
}

TEST(ReadWholeFile, MissingFileOrFolderGivesNothing) {
  testing::TempFolder folder;
  EXPECT_EQ(ReadWholeFile(folder.Path("missing")), std::nullopt);
  EXPECT_EQ(ReadWholeFile(folder.Path("")), std::nullopt);
  folder.Write("empty", "");
  EXPECT_EQ(ReadWholeFile(folder.Path("empty")), "");
}

}  // namespace
}  // namespace vorlik::platform
