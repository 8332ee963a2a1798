#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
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

// The ID of a process that has ended (and been reaped), so that no process has it for a while.
pid_t EndedProcess() {
  pid_t child = fork();
  if (child == 0) _exit(0);
  waitpid(child, nullptr, 0);
  return child;
}

// A save removes what killed saves left in its folder, and nothing of a process that still runs.
TEST(ReplaceFileContents, RemovesTemporaryFilesOfEndedProcesses) {
  testing::TempFolder folder;
  const std::string dead = std::to_string(EndedProcess());
  const std::string alive = std::to_string(getppid());
  const std::string own = std::to_string(getpid());
  const std::vector<std::string> kept = {
      ".dump.txt." + own + ".1.tmp",    // this process: a save of another thread
      ".dump.txt." + alive + ".0.tmp",  // a running process
      ".dump.txt.x" + dead + ".0.tmp",  // not a process ID
      "dump.txt." + dead + ".0.tmp",    // not hidden: not ours
      ".dump.txt." + dead + ".0.bak",
      "new.txt",
  };
  for (const std::string& name : kept) folder.Write(name, "kept");
  folder.Write(".dump.txt." + dead + ".0.tmp", "half");
  folder.Write(".script.bin." + dead + ".17.tmp", "half");

  ASSERT_TRUE(ReplaceFileContents(folder.Path("new.txt"), "new"));
  std::vector<std::string> expected = kept;
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(folder.Names(), expected);
}

TEST(ReadWholeFile, MissingFileOrFolderGivesNothing) {
  testing::TempFolder folder;
  ReadError error;
  EXPECT_EQ(ReadWholeFile(folder.Path("missing"), &error), std::nullopt);
  EXPECT_EQ(error.text, folder.Path("missing") + ": No such file or directory");
  EXPECT_FALSE(error.tooLarge);
  EXPECT_EQ(ReadWholeFile(folder.Path("")), std::nullopt);
  folder.Write("empty", "");
  EXPECT_EQ(ReadWholeFile(folder.Path("empty")), "");
}

// A file beyond the limit is refused from its size, before any of it is held in memory; a pipe,
// which has no size, is stopped once it passes the limit.
TEST(ReadWholeFile, RefusesFilesBeyondTheLimit) {
  testing::TempFolder folder;
  folder.Write("small", "12345678");
  EXPECT_EQ(ReadWholeFile(folder.Path("small"), nullptr, 8), "12345678");
  ReadError error;
  EXPECT_EQ(ReadWholeFile(folder.Path("small"), &error, 7), std::nullopt);
  EXPECT_EQ(error.text, folder.Path("small") + ": larger than 7 bytes");
  EXPECT_TRUE(error.tooLarge);

  // A sparse file of 64 MiB and one byte costs no disk and would cost the memory.
  const std::string huge = folder.Path("huge");
  ASSERT_EQ(truncate((folder.Write("huge", ""), huge).c_str(), kMaxWholeFileBytes + 1), 0);
  EXPECT_EQ(ReadWholeFile(huge, &error), std::nullopt);
  EXPECT_EQ(error.text, huge + ": larger than 64 MiB");

  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  ASSERT_EQ(write(fds[1], "0123456789", 10), 10);
  close(fds[1]);
  EXPECT_EQ(ReadWholeFile("/proc/self/fd/" + std::to_string(fds[0]), &error, 9), std::nullopt);
  close(fds[0]);
  EXPECT_TRUE(error.tooLarge) << error.text;
}

}  // namespace
}  // namespace vorlik::platform
