// Two simulated monitors in one process standing for two processes on one state file.
#include "libs/comm/simulator/state_file.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstddef>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>

#include "libs/comm/simulator/state_codec.h"
#include "libs/comm/tests/fixture_chip_model.h"
#include "libs/comm/tests/temporary_folder.h"
#include "platform/core/atomic_file.h"

namespace vorlik::commlib::sim {
namespace {

class SimStateFileTest : public ::testing::Test {
 protected:
  int32_t Write(StateFile& file, SimDevice& device, uint16_t address, uint8_t value) {
    return file.Transact(device, [&](SimDevice& d) {
      return d.Write(RegisterSpace::Wide, address, {&value, 1}, true);
    });
  }
  uint8_t Read(StateFile& file, SimDevice& device, uint16_t address) {
    uint8_t value = 0xEE;
    EXPECT_EQ(file.Transact(device,
                            [&](SimDevice& d) {
                              return d.Read(RegisterSpace::Wide, address, {&value, 1}, true);
                            }),
              kOk);
    return value;
  }

  // A write by another process that ends as a killed one does: without letting go of the state.
  bool WriteInAProcessThatIsKilled(uint16_t address, uint8_t value) {
    const pid_t writer = fork();
    if (writer == 0) {
      StateFile file(path);
      SimDevice device(FixtureModel());
      _exit(Write(file, device, address, value) == kOk ? 0 : 1);
    }
    int status = 0;
    return writer > 0 && waitpid(writer, &status, 0) == writer && WIFEXITED(status) &&
           WEXITSTATUS(status) == 0;
  }

  // A process whose operation runs a second time under the lock, because another side stored
  // something while it ran the first time; there it calls `underTheLock`, which ends it.
  pid_t ForkHoldingTheLock(const std::function<void()>& underTheLock) {
    const pid_t holder = fork();
    if (holder != 0) return holder;
    StateFile file(path), other(path);
    SimDevice device(FixtureModel()), otherDevice(FixtureModel());
    int runs = 0;
    file.Transact(device, [&](SimDevice& d) {
      if (++runs == 2) underTheLock();
      uint8_t value = 0x33;
      const int32_t result = d.Write(RegisterSpace::Wide, 0x3002, {&value, 1}, true);
      Write(other, otherDevice, 0x3003, 0x44);
      return result;
    });
    _exit(3);
  }

  ino_t Inode() const {
    struct stat status {};
    EXPECT_EQ(stat(path.c_str(), &status), 0);
    return status.st_ino;
  }

  test::TemporaryFolder folder;
  const std::string path = (folder / "nested/sim.state").string();
  StateFile fileA{path}, fileB{path};
  SimDevice deviceA{FixtureModel()}, deviceB{FixtureModel()};
};

TEST_F(SimStateFileTest, EachSideSeesTheOthersChanges) {
  ASSERT_EQ(Write(fileA, deviceA, 0x3000, 0x11), kOk);
  EXPECT_EQ(Read(fileB, deviceB, 0x3000), 0x11);
  ASSERT_EQ(Write(fileB, deviceB, 0x3001, 0x22), kOk);
  ASSERT_EQ(Write(fileA, deviceA, 0x3002, 0x33), kOk);
  EXPECT_EQ(Read(fileB, deviceB, 0x3000), 0x11);
  EXPECT_EQ(Read(fileB, deviceB, 0x3001), 0x22);
  EXPECT_EQ(Read(fileB, deviceB, 0x3002), 0x33);
}

TEST_F(SimStateFileTest, ReadingDoesNotRewriteTheFile) {
  ASSERT_EQ(Write(fileA, deviceA, 0x3000, 0x11), kOk);
  const ino_t before = Inode();
  Read(fileB, deviceB, 0x3000);
  Read(fileA, deviceA, 0x3000);
  EXPECT_EQ(Inode(), before) << "every store replaces the file";
}

TEST_F(SimStateFileTest, PowerCycleForgetsTheStateForBothSides) {
  ASSERT_EQ(Write(fileA, deviceA, 0x1000, 0x0F), kOk);
  EXPECT_EQ(Read(fileB, deviceB, 0x1000), 0x5F);
  ASSERT_EQ(fileB.PowerCycle(deviceB), kOk);
  EXPECT_FALSE(std::filesystem::exists(path));
  EXPECT_EQ(Read(fileB, deviceB, 0x1000), 0x5A);
  EXPECT_EQ(Read(fileA, deviceA, 0x1000), 0x5A);
}

TEST_F(SimStateFileTest, WhatIsNotAStateFileIsLeftAloneAndEveryOperationFails) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  struct Case {
    const char* name;
    std::string contents;
  };
  const Case cases[] = {
      {"a damaged line", "vorlik-sim-state 2 chip 65\nr 3000 zz\n"},
      {"a user's file", "my notes\n"},
      {"an empty file", ""},
      {"binary", std::string("\x7f"
                             "ELF\0\xff\xfe",
                             7)},
      {"a later version", "vorlik-sim-state 9\nchip 65\n"},
  };
  for (const Case& c : cases) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << c.contents;
    StateFile file(path);
    SimDevice device(FixtureModel());
    uint8_t value = 0xEE;
    EXPECT_EQ(file.Transact(device,
                            [&](SimDevice& d) {
                              return d.Read(RegisterSpace::Wide, 0x1000, {&value, 1}, true);
                            }),
              kStateUnreadable)
        << c.name;
    EXPECT_EQ(Write(file, device, 0x3001, 0x01), kStateUnreadable) << c.name;
    EXPECT_EQ(file.PowerCycle(device), kStateUnreadable) << c.name;
    EXPECT_EQ(platform::ReadWholeFile(path), c.contents) << c.name;
  }
}

TEST_F(SimStateFileTest, NodesThatAreNotFilesAreNotEvenOpened) {
  const std::string fifo = (folder / "fifo").string(), directory = (folder / "dir").string();
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  std::filesystem::create_directories(directory);
  for (const std::string& node : {fifo, directory, std::string("/dev/null")}) {
    StateFile file(node);
    SimDevice device(FixtureModel());
    EXPECT_EQ(Write(file, device, 0x3001, 0x01), kStateUnreadable) << node;
    EXPECT_FALSE(std::filesystem::exists(node + ".lock")) << node;
  }
  struct stat status {};
  ASSERT_EQ(stat("/dev/null", &status), 0);
  EXPECT_TRUE(S_ISCHR(status.st_mode));
}

// The lock beside the state is the simulator's own: a file of that name that is not (the user's
// notes, an empty file, a file of another format) is never written, and every operation fails
// with the reason. Nothing at all is made beside a state file that is refused.
TEST_F(SimStateFileTest, ALockFileThatIsNotOursIsLeftAloneAndEveryOperationFails) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  for (const std::string& contents :
       {std::string("my notes"), std::string("my notes\n"), std::string(), std::string(24, 'x')}) {
    std::ofstream(path + ".lock", std::ios::binary | std::ios::trunc) << contents;
    StateFile file(path);
    SimDevice device(FixtureModel());
    EXPECT_EQ(Write(file, device, 0x3001, 0x01), kStateUnreadable) << contents;
    EXPECT_EQ(file.PowerCycle(device), kStateUnreadable) << contents;
    EXPECT_EQ(platform::ReadWholeFile(path + ".lock"), contents);
    EXPECT_FALSE(std::filesystem::exists(path)) << contents;
  }
  std::filesystem::remove(path + ".lock");
  std::ofstream(path) << "my notes";
  StateFile file(path);
  SimDevice device(FixtureModel());
  EXPECT_EQ(Write(file, device, 0x3001, 0x01), kStateUnreadable);
  EXPECT_FALSE(std::filesystem::exists(path + ".lock")) << "a lock beside the user's file";
  EXPECT_EQ(platform::ReadWholeFile(path), "my notes");
}

// The bare generation word of earlier versions, in the simulator's own folder, is its lock: it is
// replaced by a lock of this version, and the state goes on being kept.
TEST_F(SimStateFileTest, AnEarlierVersionsLockInTheOwnFolderIsReplaced) {
  const auto saved = [](const char* name) {
    const char* value = std::getenv(name);
    return value ? std::optional<std::string>(value) : std::nullopt;
  };
  const std::optional<std::string> xdg = saved("XDG_DATA_HOME"),
                                   state = saved(kStateEnvironmentVariable);
  setenv("XDG_DATA_HOME", (folder / "data").c_str(), 1);
  unsetenv(kStateEnvironmentVariable);
  const std::string own = StateFileLocation(65);
  std::filesystem::create_directories(std::filesystem::path(own).parent_path());
  std::ofstream(own + ".lock", std::ios::binary) << std::string(8, '\0');
  {
    StateFile file(own);
    SimDevice device(FixtureModel());
    EXPECT_EQ(Write(file, device, 0x3000, 0x42), kOk);
    EXPECT_EQ(Read(file, device, 0x3000), 0x42);
  }
  const std::optional<std::string> lock = platform::ReadWholeFile(own + ".lock");
  ASSERT_TRUE(lock);
  EXPECT_TRUE(lock->starts_with("vorlik-sim-lock\n")) << *lock;
  if (xdg)
    setenv("XDG_DATA_HOME", xdg->c_str(), 1);
  else
    unsetenv("XDG_DATA_HOME");
  if (state) setenv(kStateEnvironmentVariable, state->c_str(), 1);
}

// The lock of the version before, taken with flock, proves by its header that it is ours
// wherever it is: it is replaced too.
TEST_F(SimStateFileTest, TheFlockLockOfTheVersionBeforeIsReplaced) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream(path + ".lock", std::ios::binary) << "vorlik-sim-lock\n" << std::string(8, '\0');
  ASSERT_EQ(Write(fileA, deviceA, 0x3000, 0x42), kOk);
  EXPECT_EQ(Read(fileB, deviceB, 0x3000), 0x42);
  const std::optional<std::string> lock = platform::ReadWholeFile(path + ".lock");
  ASSERT_TRUE(lock);
  EXPECT_TRUE(lock->starts_with("vorlik-sim-lock\n"));
  EXPECT_GT(lock->size(), 24u);
}

// The simulated monitor's registers are the user's private data, as the folders it makes.
TEST_F(SimStateFileTest, StateLockAndFolderArePrivate) {
  ASSERT_EQ(Write(fileA, deviceA, 0x3000, 0x11), kOk);
  ASSERT_EQ(fileA.PowerCycle(deviceA), kOk);
  ASSERT_EQ(Write(fileA, deviceA, 0x3000, 0x11), kOk);  // the file made anew
  const auto mode = [](const std::string& name) {
    struct stat status {};
    EXPECT_EQ(stat(name.c_str(), &status), 0) << name;
    return status.st_mode & 0777;
  };
  EXPECT_EQ(mode(path), 0600u);
  EXPECT_EQ(mode(path + ".lock"), 0600u);
  EXPECT_EQ(mode(std::filesystem::path(path).parent_path().string()), 0700u);
}

TEST_F(SimStateFileTest, AStateThatCannotBeStoredFailsTheOperation) {
  // Under a path through a regular file nothing can be created, whoever runs the test.
  const std::string blocker = (folder / "blocker").string();
  std::ofstream(blocker) << "x";
  StateFile file(blocker + "/sim.state");
  SimDevice device(FixtureModel());
  EXPECT_NE(Write(file, device, 0x3001, 0x01), kOk);

  // A file that stops growing: the newest lines fill the lock file's space, and the write that
  // has to move them into the file is refused and not kept; what was stored stays.
  ASSERT_EQ(Write(fileA, deviceA, 0x3000, 0x11), kOk);
  struct rlimit saved {};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  struct rlimit limit = saved;
  limit.rlim_cur = static_cast<rlim_t>(std::filesystem::file_size(path));
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
  int32_t result = kOk;
  int written = 0;
  for (; result == kOk && written < 20000; ++written)
    result = Write(fileA, deviceA, 0x3001, static_cast<uint8_t>(written));
  setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, oldHandler);
  ASSERT_EQ(result, kStateNotStored);
  const uint8_t lastStored = static_cast<uint8_t>(written - 2);
  EXPECT_EQ(Read(fileA, deviceA, 0x3001), lastStored) << "the device keeps only what was stored";
  EXPECT_EQ(Read(fileB, deviceB, 0x3001), lastStored);
  EXPECT_EQ(Read(fileB, deviceB, 0x3000), 0x11);
  EXPECT_EQ(Write(fileA, deviceA, 0x3001, 0x22), kOk);
  EXPECT_EQ(Read(fileB, deviceB, 0x3001), 0x22);
}

TEST_F(SimStateFileTest, EachChipKeepsItsOwnRegistersInOneFile) {
  ChipModel otherModel = FixtureModel();
  otherModel.icType = 45;
  StateFile fileC{path};
  SimDevice other{otherModel};
  ASSERT_EQ(Write(fileA, deviceA, 0x3000, 0x65), kOk);
  ASSERT_EQ(Write(fileC, other, 0x3000, 0x45), kOk);
  ASSERT_EQ(Write(fileC, other, 0x3001, 0x46), kOk);
  EXPECT_EQ(Read(fileB, deviceB, 0x3000), 0x65);
  EXPECT_EQ(Read(fileB, deviceB, 0x3001), 0x00);
  EXPECT_EQ(Read(fileC, other, 0x3000), 0x45);

  // A power cycle forgets one chip's registers only.
  ASSERT_EQ(fileB.PowerCycle(deviceB), kOk);
  EXPECT_EQ(Read(fileA, deviceA, 0x3000), 0x00);
  StateFile fresh{path};
  SimDevice again{otherModel};
  EXPECT_EQ(Read(fresh, again, 0x3001), 0x46);
}

TEST_F(SimStateFileTest, AnOlderFileOfAnotherChipIsKept) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream(path) << "vorlik-sim-state 3 chip 45\nr 3000 45\n";
  EXPECT_EQ(Read(fileA, deviceA, 0x3000), 0x00);
  ASSERT_EQ(Write(fileA, deviceA, 0x3001, 0x65), kOk);
  const std::optional<std::string> text = platform::ReadWholeFile(path);
  ASSERT_TRUE(text);
  EXPECT_TRUE(text->starts_with("vorlik-sim-state 4\n")) << *text;
  ChipModel otherModel = FixtureModel();
  otherModel.icType = 45;
  SimDevice other{otherModel};
  StateFile fileC{path};
  EXPECT_EQ(Read(fileC, other, 0x3000), 0x45);
  EXPECT_EQ(Read(fileB, deviceB, 0x3001), 0x65);
}

TEST_F(SimStateFileTest, ChangesAreAppendedAndTheFileIsCompactedWhenItHasDoubled) {
  ASSERT_EQ(Write(fileA, deviceA, 0x3000, 0x01), kOk);
  const ino_t first = Inode();
  const uintmax_t made = std::filesystem::file_size(path);
  // One register written over and over: each write appends one line, first to the journal's
  // newest lines in the lock file, then, when their space is full, to the file.
  for (int i = 0; i < 10; ++i) {
    ASSERT_EQ(Write(fileA, deviceA, 0x3000, static_cast<uint8_t>(i)), kOk);
    EXPECT_EQ(Read(fileB, deviceB, 0x3000), i) << "the other side reads what was appended";
  }
  for (int i = 0; i < 7000; ++i)
    ASSERT_EQ(Write(fileA, deviceA, 0x3000 + (i % 2), static_cast<uint8_t>(i)), kOk);
  EXPECT_GT(std::filesystem::file_size(path), made + 50'000) << "the lock's space is smaller";
  EXPECT_EQ(Inode(), first) << "appended, not replaced";
  EXPECT_EQ(Read(fileB, deviceB, 0x3000), static_cast<uint8_t>(6998));
  EXPECT_EQ(Read(fileB, deviceB, 0x3001), static_cast<uint8_t>(6999));
  // Written anew once it has doubled: the same registers, in a file of a few lines.
  for (int i = 0; Inode() == first && i < 20000; ++i)
    ASSERT_EQ(Write(fileA, deviceA, 0x3000 + (i % 2), static_cast<uint8_t>(i)), kOk);
  EXPECT_NE(Inode(), first);
  EXPECT_LT(std::filesystem::file_size(path), 100u);
  EXPECT_EQ(Read(fileB, deviceB, 0x3000), Read(fileA, deviceA, 0x3000));
  EXPECT_EQ(Read(fileB, deviceB, 0x3001), Read(fileA, deviceA, 0x3001));
  ASSERT_EQ(Write(fileB, deviceB, 0x3002, 0x77), kOk);
  EXPECT_EQ(Read(fileA, deviceA, 0x3002), 0x77);
}

// When the last process lets go of the state the file alone holds it, read by another reader.
TEST_F(SimStateFileTest, TheFileHoldsEverythingOnceTheProcessesLetGo) {
  {
    StateFile file(path);
    SimDevice device(FixtureModel());
    ASSERT_EQ(Write(file, device, 0x3000, 0x5A), kOk);
    ASSERT_EQ(Write(file, device, 0x3001, 0xA5), kOk);
  }
  const std::optional<std::string> text = platform::ReadWholeFile(path);
  ASSERT_TRUE(text);
  const std::optional<SimState> state =
      DecodeState(*text, FixtureModel(), SimDevice(FixtureModel()).ResetValues());
  ASSERT_TRUE(state) << *text;
  EXPECT_EQ(state->registers[0x3000], 0x5A);
  EXPECT_EQ(state->registers[0x3001], 0xA5);
}

// A process that lets go moves the newest lines, its own and the others', into the file while
// the others go on storing and reading.
TEST_F(SimStateFileTest, AProcessLettingGoMovesTheNewestLinesWhileOthersGoOn) {
  ASSERT_EQ(Write(fileA, deviceA, 0x3000, 0x11), kOk);
  ASSERT_EQ(Write(fileA, deviceA, 0x3001, 0x22), kOk);
  EXPECT_EQ(Read(fileB, deviceB, 0x3001), 0x22);
  const uintmax_t before = std::filesystem::file_size(path);
  {
    StateFile file(path);
    SimDevice device(FixtureModel());
    ASSERT_EQ(Write(file, device, 0x3002, 0x33), kOk);
  }
  EXPECT_GT(std::filesystem::file_size(path), before);
  ASSERT_EQ(Write(fileB, deviceB, 0x3003, 0x44), kOk);
  ASSERT_EQ(Write(fileA, deviceA, 0x3004, 0x55), kOk);
  StateFile fresh(path);
  SimDevice device(FixtureModel());
  for (const auto& [address, value] :
       {std::pair{0x3000, 0x11}, {0x3001, 0x22}, {0x3002, 0x33}, {0x3003, 0x44}, {0x3004, 0x55}}) {
    EXPECT_EQ(Read(fresh, device, static_cast<uint16_t>(address)), value) << address;
    EXPECT_EQ(Read(fileA, deviceA, static_cast<uint16_t>(address)), value) << address;
    EXPECT_EQ(Read(fileB, deviceB, static_cast<uint16_t>(address)), value) << address;
  }
}

// A process that ends without letting go (killed, or ended by _exit) leaves its newest lines in
// the lock file, and one that dies holding the lock blocks nobody: the next one takes it over and
// reads everything again.
TEST_F(SimStateFileTest, AProcessThatDiesLosesNothingStoredAndBlocksNobody) {
  ASSERT_EQ(Write(fileA, deviceA, 0x3000, 0x11), kOk);
  ASSERT_TRUE(WriteInAProcessThatIsKilled(0x3001, 0x22));
  EXPECT_EQ(Read(fileB, deviceB, 0x3001), 0x22);

  // A process that dies holding the lock.
  const pid_t holder = ForkHoldingTheLock([] { _exit(0); });
  ASSERT_GE(holder, 0);
  int status = 0;
  ASSERT_EQ(waitpid(holder, &status, 0), holder);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the operation ran again";
  ASSERT_EQ(Write(fileA, deviceA, 0x3004, 0x55), kOk);
  EXPECT_EQ(Read(fileB, deviceB, 0x3003), 0x44);
  EXPECT_EQ(Read(fileB, deviceB, 0x3002), 0x00) << "the dead process's operation was not stored";
  EXPECT_EQ(Read(fileB, deviceB, 0x3004), 0x55);
  EXPECT_EQ(Read(fileB, deviceB, 0x3001), 0x22);
}

// A process that ends does not wait for one that holds the lock (stopped, say): it leaves its
// newest lines in the lock file, where the others read them.
TEST_F(SimStateFileTest, AnEndingProcessDoesNotWaitForOneHoldingTheLock) {
  std::optional<StateFile> ending(path);
  SimDevice endingDevice(FixtureModel());
  ASSERT_EQ(Write(*ending, endingDevice, 0x3000, 0x11), kOk);
  ASSERT_EQ(Write(*ending, endingDevice, 0x3001, 0x22), kOk);
  int toHolder[2], toTest[2];
  ASSERT_EQ(pipe(toHolder), 0);
  ASSERT_EQ(pipe(toTest), 0);
  // The holder waits there for the test, at most five seconds.
  const pid_t holder = ForkHoldingTheLock([&] {
    const char held = 1;
    if (write(toTest[1], &held, 1) != 1) _exit(2);
    pollfd told{toHolder[0], POLLIN, 0};
    _exit(poll(&told, 1, 5000) == 1 ? 0 : 1);
  });
  ASSERT_GE(holder, 0);
  char held = 0;
  ASSERT_EQ(read(toTest[0], &held, 1), 1);
  ending.reset();
  const char done = 1;
  ASSERT_EQ(write(toHolder[1], &done, 1), 1);
  int status = 0;
  ASSERT_EQ(waitpid(holder, &status, 0), holder);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the ending process waited";
  for (int fd : {toHolder[0], toHolder[1], toTest[0], toTest[1]}) close(fd);
  EXPECT_EQ(Read(fileB, deviceB, 0x3000), 0x11);
  EXPECT_EQ(Read(fileB, deviceB, 0x3001), 0x22);
  EXPECT_EQ(Read(fileB, deviceB, 0x3003), 0x44);
}

// A state file put back by hand (a backup copied over it) is what the monitor holds: the newest
// lines that a killed process left behind the file it replaced do not apply to it.
TEST_F(SimStateFileTest, NewestLinesLeftBehindAReplacedFileDoNotApplyToIt) {
  ASSERT_EQ(Write(fileA, deviceA, 0x3000, 0x11), kOk);
  ASSERT_TRUE(WriteInAProcessThatIsKilled(0x3001, 0x22));
  const std::optional<std::string> backup = platform::ReadWholeFile(path);
  ASSERT_TRUE(backup);
  ASSERT_TRUE(platform::ReplaceFileContents(path, *backup + "r 3002 33\n"));
  StateFile file(path);
  SimDevice device(FixtureModel());
  EXPECT_EQ(Read(file, device, 0x3002), 0x33);
  EXPECT_EQ(Read(file, device, 0x3001), 0x00);
  EXPECT_EQ(Read(fileB, deviceB, 0x3001), 0x00);
}

// Damage in the lock file's newest lines is named there, not in the state file, which holds
// none of them; both files stay as they were.
TEST_F(SimStateFileTest, DamagedNewestLinesNameTheLockFileAndLeaveBothFilesAlone) {
  ASSERT_EQ(Write(fileA, deviceA, 0x3000, 0x11), kOk);
  ASSERT_EQ(Write(fileA, deviceA, 0x3001, 0x22), kOk);
  // Their first line, "chip 65", becomes one that no version writes.
  const std::string damage = "r zz 11\n";
  std::fstream lock(path + ".lock", std::ios::binary | std::ios::in | std::ios::out);
  lock.seekp(static_cast<std::streamoff>(kLockHeader.size() + offsetof(SharedJournal, pending)));
  lock.write(damage.data(), static_cast<std::streamsize>(damage.size()));
  lock.close();
  const std::optional<std::string> state = platform::ReadWholeFile(path),
                                   lockBytes = platform::ReadWholeFile(path + ".lock");
  StateFile file(path);
  SimDevice device(FixtureModel());
  ::testing::internal::CaptureStderr();
  uint8_t value = 0;
  EXPECT_EQ(file.Transact(device,
                          [&](SimDevice& d) {
                            return d.Read(RegisterSpace::Wide, 0x3000, {&value, 1}, true);
                          }),
            kStateUnreadable);
  EXPECT_EQ(Write(file, device, 0x3002, 0x33), kStateUnreadable);
  const std::string told = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(told.find(path + ".lock: the newest changes kept there are damaged"), std::string::npos)
      << told;
  EXPECT_EQ(platform::ReadWholeFile(path), state);
  EXPECT_EQ(platform::ReadWholeFile(path + ".lock"), lockBytes);
}

// Short-lived processes (the command line) each load the journal and append less than it holds:
// the journal is still compacted when it has doubled what it holds, instead of growing with
// every process that ever ran.
TEST_F(SimStateFileTest, AJournalAppendedToByManyProcessesIsCompactedToo) {
  uintmax_t largest = 0;
  for (int process = 0; process < 40; ++process) {
    StateFile file(path);
    SimDevice device(FixtureModel());
    for (int i = 0; i < 1000; ++i)
      ASSERT_EQ(Write(file, device, 0x3000 + (i % 2), static_cast<uint8_t>(process + i)), kOk);
    largest = std::max(largest, std::filesystem::file_size(path));
  }
  // 1,000 lines of 10 bytes a process; two registers' lines when compacted.
  EXPECT_LT(largest, 150'000u);
  StateFile file(path);
  SimDevice device(FixtureModel());
  EXPECT_EQ(Read(file, device, 0x3000), static_cast<uint8_t>(39 + 998));
  EXPECT_EQ(Read(file, device, 0x3001), static_cast<uint8_t>(39 + 999));
}

TEST_F(SimStateFileTest, HalfALineLeftByADeadProcessIsDropped) {
  ASSERT_EQ(Write(fileA, deviceA, 0x3000, 0x11), kOk);
  std::ofstream(path, std::ios::app) << "r 3001 2";
  StateFile file(path);
  SimDevice device(FixtureModel());
  EXPECT_EQ(Read(file, device, 0x3000), 0x11);
  EXPECT_EQ(Read(file, device, 0x3001), 0x00);
  ASSERT_EQ(Write(file, device, 0x3002, 0x33), kOk);
  EXPECT_EQ(Read(fileB, deviceB, 0x3002), 0x33);
  EXPECT_EQ(Read(fileB, deviceB, 0x3001), 0x00);
}

// A file grown far beyond any state (here sparse, so that it costs no disk) is refused unread,
// whether a process opens it afresh or another one has appended to it since it was read.
TEST_F(SimStateFileTest, AFileLargerThanAnyStateIsRefusedUnread) {
  ASSERT_EQ(Write(fileA, deviceA, 0x3000, 0x11), kOk);
  EXPECT_EQ(Read(fileB, deviceB, 0x3000), 0x11);
  std::error_code error;
  std::filesystem::resize_file(path, std::uintmax_t{2} << 40, error);
  if (error) GTEST_SKIP() << "no sparse file of 2 TiB here: " << error.message();
  // fileA appends behind the hole, and tells the others.
  ASSERT_EQ(Write(fileA, deviceA, 0x3001, 0x22), kOk);
  const auto refused = [&](StateFile& file, SimDevice& device) {
    ::testing::internal::CaptureStderr();
    uint8_t value = 0xEE;
    const int32_t result = file.Transact(device, [&](SimDevice& d) {
      return d.Read(RegisterSpace::Wide, 0x3000, {&value, 1}, true);
    });
    const std::string told = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(result, kStateUnreadable);
    EXPECT_NE(told.find(path + " is larger than 64 MiB"), std::string::npos) << told;
  };
  refused(fileB, deviceB);
  StateFile fresh(path);
  SimDevice device(FixtureModel());
  refused(fresh, device);
  EXPECT_EQ(std::filesystem::file_size(path) >> 40, 2u);
}

TEST(SimStateFileLocationTest, FollowsTheEnvironment) {
  struct Case {
    const char* state;  // null: unset
    const char* xdg;
    const char* home;
    const char* expected;
  };
  const Case cases[] = {
      {"none", "/x", "/h", ""},
      {"/tmp/my.state", "/x", "/h", "/tmp/my.state"},
      {nullptr, "/x", "/h", "/x/vorlik/sim-45.state"},
      {nullptr, nullptr, "/h", "/h/.local/share/vorlik/sim-45.state"},
      {nullptr, "relative", "/h", "/h/.local/share/vorlik/sim-45.state"},
      {nullptr, nullptr, nullptr, ""},
  };
  const auto set = [](const char* name, const char* value) {
    if (value)
      setenv(name, value, 1);
    else
      unsetenv(name);
  };
  const auto saved = [](const char* name) {
    const char* value = std::getenv(name);
    return value ? std::optional<std::string>(value) : std::nullopt;
  };
  const std::optional<std::string> home = saved("HOME"), xdg = saved("XDG_DATA_HOME"),
                                   state = saved(kStateEnvironmentVariable);
  for (const Case& c : cases) {
    set(kStateEnvironmentVariable, c.state);
    set("XDG_DATA_HOME", c.xdg);
    set("HOME", c.home);
    EXPECT_EQ(StateFileLocation(45), c.expected)
        << (c.state ? c.state : "-") << " " << (c.xdg ? c.xdg : "-");
  }
  set("HOME", home ? home->c_str() : nullptr);
  set("XDG_DATA_HOME", xdg ? xdg->c_str() : nullptr);
  set(kStateEnvironmentVariable, state ? state->c_str() : nullptr);
}

}  // namespace
}  // namespace vorlik::commlib::sim
