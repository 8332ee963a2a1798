// The simulated monitor keeps its registers between processes, like a monitor that stays
// powered while the tools come and go.
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "libs/comm/tests/comm_test_support.h"
#include "platform/core/atomic_file.h"

namespace vorlik::commlib::test {
namespace {

namespace fs = std::filesystem;

// The first client picks chip 65 and writes the file; the second has no --cmdline and still reads
// 0xA5 from it.
TEST(CommSimPersistenceTest, StateOutlivesTheProcessUntilTheMonitorIsReset) {
  TemporaryFolder folder;
  const fs::path state = folder / "sim.state";
  const std::map<std::string, std::string> environment{{"VORLIK_SIM_STATE", state.string()}};

  // 0x000A is a read-write register of every controller, 0x08 at reset.
  ASSERT_EQ(RunClient({"--cmdline", "sim:65", "write", "0x0A", "0xA5"}, environment).status, 0);
  EXPECT_TRUE(fs::exists(state));
  EXPECT_EQ(RunClient({"read", "0x0A"}, environment).output, "A5\n");

  // sim-reset brings 0x000A back to 0x08 and deletes the file, so the next process also starts
  // from reset.
  const ClientRun reset = RunClient({"--cmdline", "sim:65 sim-reset", "read", "0x0A"}, environment);
  EXPECT_EQ(reset.status, 0);
  EXPECT_EQ(reset.output, "08\n");
  EXPECT_FALSE(fs::exists(state));
  EXPECT_EQ(RunClient({"read", "0x0A"}, environment).output, "08\n");
}

// With "none" the write lasts only for the one process that made it.
TEST(CommSimPersistenceTest, NoneKeepsNothing) {
  const std::map<std::string, std::string> environment{{"VORLIK_SIM_STATE", "none"}};
  ASSERT_EQ(RunClient({"write", "0x0A", "0xA5", "read", "0x0A"}, environment).output, "A5\n");
  EXPECT_EQ(RunClient({"read", "0x0A"}, environment).output, "08\n");
}

// An empty VORLIK_SIM_STATE falls back to XDG_DATA_HOME/vorlik/sim-<chip>.state, and an empty
// XDG_DATA_HOME to HOME/.local/share; the second run has no --cmdline and its file is named for
// chip 65.
TEST(CommSimPersistenceTest, StateLivesInTheUsersDataFolderPerChip) {
  TemporaryFolder folder;
  ASSERT_EQ(RunClient({"--cmdline", "sim:45", "write", "0x0A", "1"},
                      {{"VORLIK_SIM_STATE", ""}, {"XDG_DATA_HOME", (folder / "data").string()}})
                .status,
            0);
  EXPECT_TRUE(fs::exists(folder / "data/vorlik/sim-45.state"));

  ASSERT_EQ(RunClient({"write", "0x0A", "1"}, {{"VORLIK_SIM_STATE", ""},
                                               {"XDG_DATA_HOME", ""},
                                               {"HOME", (folder / "home").string()}})
                .status,
            0);
  EXPECT_TRUE(fs::exists(folder / "home/.local/share/vorlik/sim-65.state"));
}

class CommSimSharedStateTest : public CommLibraryTest {
 protected:
  // The variable is set before SetCmdLine chooses chip 65, and environment hands the same path to
  // each client, so this process and the clients share one state file.
  void SetUp() override {
    CommLibraryTest::SetUp();
    setenv("VORLIK_SIM_STATE", state.c_str(), 1);
    ASSERT_EQ(comm.SetCmdLine(L"sim:65"), 0);
  }
  uint8_t Read(uint32_t address) {
    // 0x5A stays in place if ReadRegEx does not fill the value.
    uint8_t value = 0x5A;
    EXPECT_EQ(comm.ReadRegEx(address, &value), 0);
    return value;
  }

  TemporaryFolder folder;
  const std::string state = (folder / "sim.state").string();
  const std::map<std::string, std::string> environment{{"VORLIK_SIM_STATE", state}};
};

TEST_F(CommSimSharedStateTest, TwoProcessesSeeEachOthersWrites) {
  // The result, asked for from 0x0C00, is used as two consecutive registers; each process writes
  // one and reads the other's.
  const uint32_t first = RegistersKeepingWrites(comm, 0x0C00, 2);
  ASSERT_EQ(comm.WriteRegEx(first, 0x11), 0);
  EXPECT_EQ(RunClient({"read", std::to_string(first)}, environment).output, "11\n");
  ASSERT_EQ(RunClient({"write", std::to_string(first + 1), "0x22"}, environment).status, 0);
  EXPECT_EQ(Read(first + 1), 0x22);
  EXPECT_EQ(Read(first), 0x11);
}

TEST_F(CommSimSharedStateTest, InterleavedWritesOfTwoProcessesAreAllKept) {
  constexpr uint32_t kCount = 6;
  const uint32_t theirs = RegistersKeepingWrites(comm, 0x4000, kCount);
  // Our run starts right after theirs, so the two runs never overlap.
  const uint32_t ours = RegistersKeepingWrites(comm, theirs + kCount, kCount);
  // The client fills its registers while this process writes its own; all twelve values are
  // checked afterwards, so the writes of both processes survive each other.
  std::thread other([&] {
    EXPECT_EQ(
        RunClient({"fill", std::to_string(theirs), std::to_string(kCount), "0x5A"}, environment)
            .status,
        0);
  });
  for (uint32_t offset = 0; offset < kCount; ++offset)
    ASSERT_EQ(comm.WriteRegEx(ours + offset, 0xA5), 0);
  other.join();
  for (uint32_t offset = 0; offset < kCount; ++offset) {
    EXPECT_EQ(Read(theirs + offset), 0x5A) << offset;
    EXPECT_EQ(Read(ours + offset), 0xA5) << offset;
  }
}

TEST_F(CommSimSharedStateTest, AnotherChipsStateIsKeptApart) {
  struct Case {
    const char* name;
    std::string contents;
    const char* value;  // what register 0x000A then reads
  };
  // A file naming only chip 45 leaves chip 65 at its reset 0x08; a file with sections for both
  // gives chip 65 its own value.
  const Case cases[] = {
      {"ours", "vorlik-sim-state 2 chip 65\nr 000A 77\n", "77\n"},
      {"another chip", "vorlik-sim-state 2 chip 45\nr 000A 77\n", "08\n"},
      {"both", "vorlik-sim-state 4\nchip 45\nr 000A 45\nchip 65\nr 000A 65\n", "65\n"},
  };
  for (const Case& c : cases) {
    std::ofstream(state, std::ios::binary | std::ios::trunc) << c.contents;
    EXPECT_EQ(RunClient({"read", "0x0A"}, environment).output, c.value) << c.name;
  }
  // Chip 45 played on the same file finds its registers after chip 65 has written.
  ASSERT_EQ(comm.WriteRegEx(0x000A, 0x66), 0);
  EXPECT_EQ(RunClient({"read", "0x0A"}, environment).output, "66\n");
  EXPECT_EQ(RunClient({"--cmdline", "sim:45", "read", "0x0A"}, environment).output, "45\n");
}

TEST_F(CommSimSharedStateTest, WhatIsNotAStateFileIsRefusedAndLeftAlone) {
  // A bad hex value, a register past 0xFFFF, binary bytes, an empty file and plain text.
  const std::string cases[] = {
      "vorlik-sim-state 2 chip 65\nr 0010 77\nr zz 1\n",
      "vorlik-sim-state 2 chip 65\nr 10000 77\n",
      std::string("\x7f" "ELF\0\xff\xfe", 7),
      "",
      "a user's notes\n",
  };
  for (const std::string& contents : cases) {
    std::ofstream(state, std::ios::binary | std::ios::trunc) << contents;
    // Each is refused: both client commands exit with 1, the in-process read fails, and the file
    // is left byte for byte as it was.
    EXPECT_EQ(RunClient({"read", "0x10"}, environment).status, 1) << contents;
    EXPECT_EQ(RunClient({"write", "0x10", "1"}, environment).status, 1) << contents;
    uint8_t value = 0x5A;
    EXPECT_NE(comm.ReadRegEx(0x0010, &value), 0) << contents;
    EXPECT_EQ(platform::ReadWholeFile(state), contents);
  }
}

}  // namespace
}  // namespace vorlik::commlib::test
