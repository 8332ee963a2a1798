#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <string>

#include "platform/core/atomic_file.h"
#include "platform/core/regular_file.h"
#include "platform/core/temporary_file.h"
#include "platform/core/tests/case_printer.h"
#include "platform/core/tests/temp_folder.h"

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

// Sets the time `name` was last changed to `age` ago.
void Age(const testing::TempFolder& folder, const std::string& name, std::chrono::seconds age) {
  const timespec when{time(nullptr) - age.count(), 0};
  const timespec times[2] = {when, when};
  ASSERT_EQ(utimensat(AT_FDCWD, folder.Path(name).c_str(), times, AT_SYMLINK_NOFOLLOW), 0) << name;
}

// A save sweeps only what an interrupted save of this program left: names of the program's own
// form, regular files of this user, untouched for minutes. Everything else in the folder is
// someone's: the user's hidden files that merely look like temporary files, a save in progress
// (of another process, or of another machine sharing the folder), another user's file.
TEST(ReplaceFileContents, SweepsOnlyItsOwnStaleTemporaryFiles) {
  testing::TempFolder folder;
  const auto old = kStaleTemporaryAge + std::chrono::minutes(1);
  const std::string ours = ".vorlik-0123456789abcdef.tmp";
  std::vector<std::string> kept = {
      ".notes.2023.12.tmp", ".photo.99999.1.tmp",  // the user's, as old as ours
      ".vorlik-0123456789abcde.tmp",               // not our form: 15 digits
      ".vorlik-0123456789ABCDEF.tmp",              // nor upper case
      "vorlik-0123456789abcdef.tmp",               // nor visible
      "new.txt",
  };
  for (const std::string& name : kept) {
    folder.Write(name, "kept");
    Age(folder, name, old);
  }
  folder.Write(".vorlik-fedcba9876543210.tmp", "a save in progress");
  kept.push_back(".vorlik-fedcba9876543210.tmp");
  ASSERT_EQ(symlink("new.txt", folder.Path(".vorlik-00000000000000aa.tmp").c_str()), 0);
  Age(folder, ".vorlik-00000000000000aa.tmp", old);
  kept.push_back(".vorlik-00000000000000aa.tmp");
  std::filesystem::create_directory(folder.Path(".vorlik-00000000000000bb.tmp"));
  Age(folder, ".vorlik-00000000000000bb.tmp", old);
  kept.push_back(".vorlik-00000000000000bb.tmp");
  if (geteuid() == 0) {  // only root can make a file of another user's
    folder.Write(".vorlik-00000000000000cc.tmp", "another user's");
    ASSERT_EQ(chown(folder.Path(".vorlik-00000000000000cc.tmp").c_str(), 65534, 65534), 0);
    Age(folder, ".vorlik-00000000000000cc.tmp", old);
    kept.push_back(".vorlik-00000000000000cc.tmp");
  }
  folder.Write(ours, "half");
  Age(folder, ours, old);

  ASSERT_TRUE(ReplaceFileContents(folder.Path("new.txt"), "new"));
  std::sort(kept.begin(), kept.end());
  EXPECT_EQ(folder.Names(), kept);
  EXPECT_EQ(folder.Read("new.txt"), "new");
}

TEST(ReplaceFileContents, TemporaryFilesHaveTheProgramsOwnNames) {
  testing::TempFolder folder;
  std::string first, second;
  const int a = CreateTemporaryBeside(folder.Path("report.xlsx"), first);
  const int b = CreateTemporaryBeside(folder.Path("report.xlsx"), second);
  ASSERT_GE(a, 0);
  ASSERT_GE(b, 0);
  close(a);
  close(b);
  EXPECT_NE(first, second);
  for (const std::string& path : {first, second}) {
    EXPECT_EQ(std::filesystem::path(path).parent_path(), std::filesystem::path(folder.Path("")).parent_path());
    EXPECT_TRUE(IsTemporaryFileName(std::filesystem::path(path).filename().string())) << path;
  }
}

// A new file is made whole under its name or not at all; a name in use is never touched.
TEST(CreateFileWithContents, CreatesOnlyWhatIsNotThere) {
  testing::TempFolder folder;
  ASSERT_TRUE(CreateFileWithContents(folder.Path("lock"), "ours", 0600));
  EXPECT_EQ(folder.Read("lock"), "ours");
  EXPECT_EQ(ModeOf(folder.Path("lock")), 0600u);
  folder.Write("notes", "my notes");
  ASSERT_EQ(symlink("notes", folder.Path("link").c_str()), 0);
  for (const char* name : {"lock", "notes", "link"}) {
    std::string error;
    EXPECT_FALSE(CreateFileWithContents(folder.Path(name), "theirs", 0600, &error)) << name;
    EXPECT_EQ(errno, EEXIST) << name;
    EXPECT_NE(error.find("cannot create"), std::string::npos) << error;
  }
  EXPECT_EQ(folder.Read("notes"), "my notes");
  EXPECT_EQ(folder.Read("lock"), "ours");
  EXPECT_EQ(folder.Names(), (std::vector<std::string>{"link", "lock", "notes"}));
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

}

// Only regular files are read: a pipe or a device has no end to wait for, and a FIFO without a
// writer would block the open itself.
TEST(ReadWholeFile, RefusesWhatIsNotARegularFile) {
  testing::TempFolder folder;
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  ASSERT_EQ(write(fds[1], "0123456789", 10), 10);
  close(fds[1]);
  ASSERT_EQ(mkfifo(folder.Path("fifo").c_str(), 0600), 0);
  for (const std::string& path :
       {"/proc/self/fd/" + std::to_string(fds[0]), folder.Path("fifo"), std::string("/dev/zero")}) {
    ReadError error;
    EXPECT_EQ(ReadWholeFile(path, &error), std::nullopt) << path;
    EXPECT_EQ(error.reason, kNotARegularFile) << path;
    EXPECT_FALSE(error.tooLarge) << path;
  }
  close(fds[0]);
}

// The one check every reader and every output path goes through.
TEST(RegularFile, InputsAndOutputsAreRegularFilesOnly) {
  testing::TempFolder folder;
  folder.Write("file", "x");
  ASSERT_EQ(mkfifo(folder.Path("fifo").c_str(), 0600), 0);
  std::filesystem::create_directory(folder.Path("dir"));
  struct Case {
    std::string path;
    std::optional<std::string> input, output;
  };
  const Case cases[] = {
      {folder.Path("file"), std::nullopt, std::nullopt},
      {folder.Path("new"), "No such file or directory", std::nullopt},
      {folder.Path("missing/new"), "No such file or directory", "No such file or directory"},
      {folder.Path("file/new"), "Not a directory", "Not a directory"},
      {folder.Path("fifo"), kNotARegularFile, kNotARegularFile},
      {"/dev/null", kNotARegularFile, kNotARegularFile},
      {folder.Path("dir"), kIsAFolder, kIsAFolder},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(InputFileProblem(c.path), c.input) << c.path;
    EXPECT_EQ(OutputFileProblem(c.path), c.output) << c.path;
    bool special = false;
    const int fd = OpenRegularFile(c.path, nullptr, &special);
    EXPECT_EQ(fd >= 0, !c.input) << c.path;
    EXPECT_EQ(special, c.input == kNotARegularFile) << c.path;
    if (fd >= 0) close(fd);
  }
}

}  // namespace
}  // namespace vorlik::platform
