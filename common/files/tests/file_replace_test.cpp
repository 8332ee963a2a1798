// Replacing files: the old file survives everything but a finished write. Tests run as root in
// the build containers, where permission bits stop nothing; unwritable targets are therefore made
// with the immutable attribute, a folder in the way, a file in place of a folder, and locks.
// The read-only file and folder cases run only for an ordinary user.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>

#include "common/files/file_replace.h"
#include "common/files/text_file.h"
#include "platform/core/atomic_file.h"
#include "platform/core/tests/temp_folder.h"

namespace vorlik::files {
namespace {

using platform::PromptAnswer;
using platform::ScriptedPrompt;
using platform::testing::TempFolder;

const std::vector<std::string> kRefused = {kPleaseCloseMessage};
// More than the small disk below holds.
const std::string kBigContents(256 * 1024, 'x');

// Keeps a target unwritable while any copy lives and undoes that when the last one goes; empty
// when the target could not be made unwritable.
class Hold {
 public:
  Hold() = default;
  explicit Hold(std::function<void()> undo) : undo_(std::make_shared<Undo>(std::move(undo))) {}
  explicit operator bool() const { return undo_ != nullptr; }

 private:
  struct Undo {
    std::function<void()> undo;
    ~Undo() { undo(); }
  };
  std::shared_ptr<Undo> undo_;
};

bool SetImmutable(const std::string& path, bool on) {
  int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  int flags = 0;
  bool done = ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
  flags = on ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
  done = done && ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
  close(fd);
  return done;
}

Hold Immutable(const std::string& path) {
  if (!SetImmutable(path, true)) return {};
  return Hold([path] { SetImmutable(path, false); });
}

Hold Descriptor(int fd) {
  if (fd < 0) return {};
  return Hold([fd] { close(fd); });
}

Hold Flocked(const std::string& path, int operation) {
  int fd = open(path.c_str(), O_RDWR | O_CLOEXEC);
  if (fd >= 0 && flock(fd, operation | LOCK_NB) != 0) {
    close(fd);
    return {};
  }
  return Descriptor(fd);
}

Hold OfdLocked(const std::string& path, short type) {
  int fd = open(path.c_str(), O_RDWR | O_CLOEXEC);
  struct flock lock {};
  lock.l_type = type;
  lock.l_whence = SEEK_SET;
  if (fd >= 0 && fcntl(fd, F_OFD_SETLK, &lock) != 0) {
    close(fd);
    return {};
  }
  return Descriptor(fd);
}

// Another program holding a classic record lock, as editors and databases do.
Hold LockedByAnotherProcess(const std::string& path) {
  int ready[2], release[2];
  if (pipe(ready) != 0 || pipe(release) != 0) return {};
  pid_t child = fork();
  if (child == 0) {
    close(ready[0]);
    close(release[1]);
    int fd = open(path.c_str(), O_RDWR);
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    char status = fd >= 0 && fcntl(fd, F_SETLK, &lock) == 0 ? 'y' : 'n';
    (void)!write(ready[1], &status, 1);
    (void)!read(release[0], &status, 1);  // until the parent closes its end
    _exit(0);
  }
  close(ready[1]);
  close(release[0]);
  char status = 'n';
  bool locked = child > 0 && read(ready[0], &status, 1) == 1 && status == 'y';
  close(ready[0]);
  Hold hold([child, releaseEnd = release[1]] {
    close(releaseEnd);
    if (child > 0) waitpid(child, nullptr, 0);
  });
  return locked ? hold : Hold();
}

// `path` with permission bits `mode`; a folder's bits do not stop root, so `rootToo` says whether
// the case holds for root as well (a file marked read-only is kept for root too).
Hold ReadOnlyMode(const std::string& path, mode_t mode, bool rootToo = false) {
  if (geteuid() == 0 && !rootToo) return {};
  struct stat old {};
  if (stat(path.c_str(), &old) != 0 || chmod(path.c_str(), mode) != 0) return {};
  return Hold([path, old] { chmod(path.c_str(), old.st_mode & 07777); });
}

// A file system of 64 KiB mounted on `path` (tests run as root in the build containers); empty
// where mounting is not allowed.
Hold SmallDisk(const std::string& path) {
  std::filesystem::create_directory(path);
  if (mount("tmpfs", path.c_str(), "tmpfs", 0, "size=64k") != 0) return {};
  return Hold([path] { umount2(path.c_str(), MNT_DETACH); });
}

// An unwritable target: `setUp` makes it below `folder` and returns the path to save to and what
// keeps it unwritable (empty when this machine cannot make it so). `message` is what the user is
// told, from the folder's path ending in '/'.
struct UnwritableCase {
  const char* name;
  bool targetExists;  // ConfirmReplace asks only about an existing target
  std::function<std::pair<std::string, Hold>(TempFolder&)> setUp;
  std::function<std::string(const std::string& folder)> message;
  std::string_view bytes = "new contents";
};

std::string NoPermission(const std::string& folder) {
  return "Save file fail! No permission to write " + folder + "a.txt.";
}
std::string NoPermissionInSub(const std::string& folder) {
  return "Save file fail! No permission to write " + folder + "sub/a.txt.";
}
std::string PleaseClose(const std::string&) { return kPleaseCloseMessage; }

std::string Existing(TempFolder& folder, const char* name) {
  folder.Write(name, "old contents");
  return folder.Path(name);
}

void PrintTo(const UnwritableCase& c, std::ostream* out) { *out << c.name; }

const UnwritableCase kUnwritable[] = {
    {"immutable file", true,
     [](TempFolder& f) { auto p = Existing(f, "a.txt"); return std::pair(p, Immutable(p)); },
     NoPermission},
    {"file in an immutable folder", true,
     [](TempFolder& f) {
       std::filesystem::create_directory(f.Path("sub"));
       f.Write("sub/a.txt", "old contents");
       return std::pair(f.Path("sub/a.txt"), Immutable(f.Path("sub")));
     },
     NoPermissionInSub},
    {"new file in an immutable folder", false,
     [](TempFolder& f) {
       std::filesystem::create_directory(f.Path("sub"));
       return std::pair(f.Path("sub/a.txt"), Immutable(f.Path("sub")));
     },
     NoPermissionInSub},
    {"missing folder", false,
     [](TempFolder& f) { return std::pair(f.Path("sub/a.txt"), Hold([] {})); },
     [](const std::string& folder) {
       return "Save file fail! The folder " + folder + "sub does not exist.";
     }},
    {"full disk", false,
     [](TempFolder& f) { return std::pair(f.Path("disk/a.txt"), SmallDisk(f.Path("disk"))); },
     [](const std::string& folder) {
       return "Save file fail! The disk of " + folder + "disk/a.txt is full.";
     },
     std::string_view(kBigContents)},
    {"folder in the way", true,
     [](TempFolder& f) {
       std::filesystem::create_directory(f.Path("a.txt"));
       f.Write("a.txt/inside", "old contents");
       return std::pair(f.Path("a.txt"), Hold([] {}));
     },
     [](const std::string& folder) { return "Save file fail! " + folder + "a.txt is a folder."; }},
    {"pipe in the way", true,
     [](TempFolder& f) {
       const std::string p = f.Path("a.txt");
       return std::pair(p, mkfifo(p.c_str(), 0600) == 0 ? Hold([] {}) : Hold());
     },
     [](const std::string& folder) {
       return "Save file fail! " + folder + "a.txt is not a file (a device or a pipe): it is left "
              "alone.";
     }},
    {"file in place of its folder", false,
     [](TempFolder& f) {
       f.Write("sub", "old contents");
       return std::pair(f.Path("sub/a.txt"), Hold([] {}));
     },
     [](const std::string& folder) { return "Save file fail! " + folder + "sub is not a folder."; }},
    {"exclusive flock", true,
     [](TempFolder& f) { auto p = Existing(f, "a.txt"); return std::pair(p, Flocked(p, LOCK_EX)); },
     PleaseClose},
    {"shared flock", true,
     [](TempFolder& f) { auto p = Existing(f, "a.txt"); return std::pair(p, Flocked(p, LOCK_SH)); },
     PleaseClose},
    {"write record lock", true,
     [](TempFolder& f) { auto p = Existing(f, "a.txt"); return std::pair(p, OfdLocked(p, F_WRLCK)); },
     PleaseClose},
    {"read record lock", true,
     [](TempFolder& f) { auto p = Existing(f, "a.txt"); return std::pair(p, OfdLocked(p, F_RDLCK)); },
     PleaseClose},
    {"record lock of another process", true,
     [](TempFolder& f) {
       auto p = Existing(f, "a.txt");
       return std::pair(p, LockedByAnotherProcess(p));
     },
     PleaseClose},
    {"read-only file", true,
     [](TempFolder& f) {
       auto p = Existing(f, "a.txt");
       return std::pair(p, ReadOnlyMode(p, 0444, true));
     },
     NoPermission},
    {"read-only folder", true,
     [](TempFolder& f) {
       std::filesystem::create_directory(f.Path("sub"));
       f.Write("sub/a.txt", "old contents");
       return std::pair(f.Path("sub/a.txt"), ReadOnlyMode(f.Path("sub"), 0555));
     },
     NoPermissionInSub},
};

// Everything in the folder with its contents, to show that a refused write changed nothing.
std::map<std::string, std::string> Snapshot(const TempFolder& folder) {
  std::map<std::string, std::string> files;
  std::filesystem::path root = std::filesystem::path(folder.Path(""));
  for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
    std::string name = std::filesystem::relative(entry.path(), root).string();
    files[name] = entry.is_regular_file() ? *platform::ReadWholeFile(entry.path().string()) : "/";
  }
  return files;
}

class Unwritable : public ::testing::TestWithParam<UnwritableCase> {
 protected:
  // Makes the case, or skips the test saying why it cannot be made here.
  void SetUp() override {
    auto [path, hold] = GetParam().setUp(folder_);
    if (!hold) GTEST_SKIP() << "cannot make a " << GetParam().name << " on this machine";
    path_ = path;
    hold_ = hold;
    before_ = Snapshot(folder_);
  }

  TempFolder folder_;
  std::string path_;
  Hold hold_;  // declared after the folder: undone before the folder is removed
  std::map<std::string, std::string> before_;
  ScriptedPrompt prompt_;
};

std::string Message(const UnwritableCase& c, const TempFolder& folder) {
  return c.message(folder.Path(""));
}

TEST_P(Unwritable, ConfirmReplaceAsksOnceThenSaysWhyNot) {
  prompt_.QueueAnswer(PromptAnswer::Ok);
  bool confirmed = ConfirmReplace(prompt_, path_);
  if (GetParam().targetExists) {
    EXPECT_FALSE(confirmed);
    EXPECT_EQ(prompt_.MessageTexts(),
              (std::vector<std::string>{kReplaceQuestion, Message(GetParam(), folder_)}));
  } else {
    EXPECT_TRUE(confirmed);  // nothing to replace; the write will find out
    EXPECT_TRUE(prompt_.Messages().empty());
  }
  EXPECT_EQ(Snapshot(folder_), before_);
}

TEST_P(Unwritable, WriteSaysWhyAndLeavesEverythingAsItWas) {
  EXPECT_FALSE(WriteFileReplacing(prompt_, path_, GetParam().bytes));
  EXPECT_EQ(prompt_.MessageTexts(), std::vector<std::string>{Message(GetParam(), folder_)});
  EXPECT_EQ(Snapshot(folder_), before_);  // the old file whole, no temporary file left
}

INSTANTIATE_TEST_SUITE_P(Files, Unwritable, ::testing::ValuesIn(kUnwritable),
                         [](const auto& info) {
                           std::string name = info.param.name;
                           for (char& c : name) if (!isalnum(static_cast<unsigned char>(c))) c = '_';
                           return name;
                         });

TEST(ConfirmReplace, NothingToReplaceNeedsNoQuestion) {
  TempFolder folder;
  ScriptedPrompt prompt;
  EXPECT_TRUE(ConfirmReplace(prompt, folder.Path("new.txt")));
  EXPECT_TRUE(prompt.Messages().empty());
}

// The user's file stays until its replacement is complete: answering OK deletes nothing.
TEST(ConfirmReplace, OkKeepsTheOldFileUntilTheNewOneIsWritten) {
  TempFolder folder;
  folder.Write("script.txt", "old contents");
  ScriptedPrompt prompt;
  prompt.QueueAnswer(PromptAnswer::Ok);
  ASSERT_TRUE(ConfirmReplace(prompt, folder.Path("script.txt")));
  EXPECT_EQ(prompt.MessageTexts(), std::vector<std::string>{kReplaceQuestion});
  EXPECT_EQ(prompt.Messages()[0].buttons, platform::PromptButtons::OkCancel);
  EXPECT_EQ(folder.Read("script.txt"), "old contents");

  ASSERT_TRUE(WriteFileReplacing(prompt, folder.Path("script.txt"), "new contents"));
  EXPECT_EQ(folder.Read("script.txt"), "new contents");
  EXPECT_EQ(folder.Names(), std::vector<std::string>{"script.txt"});
}

TEST(ConfirmReplace, CancelKeepsTheFileAndSaysNoMore) {
  TempFolder folder;
  folder.Write("script.txt", "old contents");
  ScriptedPrompt prompt;
  prompt.QueueAnswer(PromptAnswer::Cancel);
  EXPECT_FALSE(ConfirmReplace(prompt, folder.Path("script.txt")));
  EXPECT_EQ(prompt.MessageTexts(), std::vector<std::string>{kReplaceQuestion});
  EXPECT_EQ(folder.Read("script.txt"), "old contents");
}

TEST(WriteFileReplacing, CreatesOrReplacesAndKeepsThePermissionBits) {
  TempFolder folder;
  ScriptedPrompt prompt;
  ASSERT_TRUE(WriteFileReplacing(prompt, folder.Path("new.bin"), std::string("\0\1\2", 3)));
  EXPECT_EQ(folder.Read("new.bin"), std::string("\0\1\2", 3));

  folder.Write("kept.bin", "old");
  ASSERT_EQ(chmod(folder.Path("kept.bin").c_str(), 0640), 0);
  ASSERT_TRUE(WriteFileReplacing(prompt, folder.Path("kept.bin"), ""));
  EXPECT_EQ(folder.Read("kept.bin"), "");
  struct stat status {};
  ASSERT_EQ(stat(folder.Path("kept.bin").c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 07777, 0640u);
  EXPECT_TRUE(prompt.Messages().empty());
  EXPECT_EQ(folder.Names(), (std::vector<std::string>{"kept.bin", "new.bin"}));
}

TEST(WriteFileReplacing, ReplacesWhatALinkPointsToAndKeepsTheLink) {
  TempFolder folder;
  ScriptedPrompt prompt;
  folder.Write("real.txt", "old contents");
  std::filesystem::create_symlink(folder.Path("real.txt"), folder.Path("link.txt"));
  prompt.QueueAnswer(PromptAnswer::Ok);
  ASSERT_TRUE(ConfirmReplace(prompt, folder.Path("link.txt")));
  ASSERT_TRUE(WriteFileReplacing(prompt, folder.Path("link.txt"), "new contents"));
  EXPECT_TRUE(std::filesystem::is_symlink(folder.Path("link.txt")));
  EXPECT_EQ(folder.Read("real.txt"), "new contents");
}

// A lock that goes away is no lock: once the other program lets go, the save goes through.
TEST(WriteFileReplacing, SucceedsOnceTheLockIsGone) {
  TempFolder folder;
  ScriptedPrompt prompt;
  std::string path = Existing(folder, "a.txt");
  {
    Hold lock = Flocked(path, LOCK_EX);
    ASSERT_TRUE(lock);
    EXPECT_FALSE(WriteTextFile(prompt, path, "new contents"));
  }
  EXPECT_TRUE(WriteTextFile(prompt, path, "new contents"));
  EXPECT_EQ(folder.Read("a.txt"), "new contents");
  EXPECT_EQ(prompt.MessageTexts(), kRefused);
}

}  // namespace
}  // namespace vorlik::files
