// vorlik-cli twochip list, --twochip and slaves, on the simulated two-chip monitor with the
// two-chip file shipped in docs/.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "cli/tests/cli_test_fixture.h"

namespace vorlik::cli::testing {
namespace {

using ::testing::HasSubstr;

// Each test gets its own program folder holding a copy of the shipped TwoChipInfo.ini, so tests
// that rewrite or delete that file, or create VorlikSetting.ini, affect no other test.
class TwoChipCliTest : public CliTest {
 protected:
  void SetUp() override {
    CliTest::SetUp();
    // The folder must exist before the copy, because the file goes into the bin/ of this folder,
    // where the command line reads it.
    UseOwnProgramFolder();
    std::filesystem::copy_file(std::string(VORLIK_SOURCE_DIR) + "docs/TwoChipInfo.ini",
                               folder_ / "bin/TwoChipInfo.ini");
  }
};

TEST_F(TwoChipCliTest, ListShowsTheEntriesAfterNormal) {
  const CliRun run = Run("twochip list");
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out,
            "Normal\ttype 0\tisp 0x94\tisp-continuous 0x96\tdebug 0x6A\n"
            "SecondChip\ttype 2\tisp 0x98\tisp-continuous 0x9A\tdebug 0x6E\n"
            "SecondChipOwnAddresses\ttype 1\tisp 0x98\tisp-continuous 0x9A\tdebug 0x6E\n");
}

TEST_F(TwoChipCliTest, ListTellsOfDuplicatesAndOfAMissingFile) {
  // The file's only entry reuses the name Normal, which the list already shows first, so it is
  // dropped with a warning while the output and the status stay those of Normal alone.
  Write("bin/TwoChipInfo.ini",
        "[TwoChipInfo]\r\nTwoChipSolutionCount=1\r\n[TwoChipType0]\r\nTwoChipName=Normal\r\n");
  CliRun run = Run("twochip list");
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.out, "Normal\ttype 0\tisp 0x94\tisp-continuous 0x96\tdebug 0x6A\n");
  EXPECT_THAT(run.err, HasSubstr("More than one Two Chip info has same scaler name. Ignore it."));
  // With no file at all, the list is empty, the reason goes to stderr and the status is still 0.
  std::filesystem::remove(folder_ / "bin/TwoChipInfo.ini");
  run = Run("twochip list");
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.out, "");
  EXPECT_THAT(run.err, HasSubstr("no two-chip entries"));
}

TEST_F(TwoChipCliTest, TheSecondChipIsIdentifiedAndReadThroughTheMaster) {
  // This monitor simulates a second controller of type 45 reached through the master, while the
  // master itself identifies as 65.
  const char* monitor = "--sim chip2=45,chip2-at=master";
  CliRun run = Run(std::string(monitor) + " identify");
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_THAT(run.out, HasSubstr("IC type 65:"));
  run = Run(std::string(monitor) + " --twochip SecondChip --trace identify");
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_THAT(run.out, HasSubstr("IC type 45:"));
  // The second controller's identification is read at its debug slave.
  EXPECT_THAT(run.err, HasSubstr("a=0x6E w=5 [11-00-00-00-00]"));
  run = Run(std::string(monitor) + " --twochip Normal identify");
  EXPECT_THAT(run.out, HasSubstr("IC type 65:"));
  // Without a second controller the switch fails, with the window's message and the code.
  run = Run("--twochip SecondChip identify");
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.out, "");
  EXPECT_THAT(run.err, HasSubstr("EnableI2CMasterMode Fail!!"));
  EXPECT_THAT(run.err, HasSubstr("I2C no ack!"));
}

TEST_F(TwoChipCliTest, AnUnknownEntryIsABadArgument) {
  // An unknown entry name is a bad argument, status 2, and the message lists every known name.
  const CliRun run = Run("--twochip Third identify");
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_THAT(run.err, HasSubstr("--twochip Third: no such two-chip entry (known: Normal, "
                                 "SecondChip, SecondChipOwnAddresses)"));
}

TEST_F(TwoChipCliTest, SlavesShowsAndSetsTheSettings) {
  CliRun run = Run("slaves");
  EXPECT_EQ(run.exitCode, 0) << run.err;
  // With no settings file the defaults are shown: auto-detect on, isp 0x94, debug 0x6A and
  // isp-continuous 0x96.
  EXPECT_EQ(run.out, "auto-detect: on\nisp: 0x94\ndebug: 0x6A\nisp-continuous: 0x96\n");

  // Setting any address turns auto-detect off; the file stores addresses in decimal, so 0x6E is
  // saved as 110 and 0x98 as 152.
  run = Run("slaves --debug 6e --isp 0x98");
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out, "auto-detect: off\nisp: 0x98\ndebug: 0x6E\nisp-continuous: 0x96\n");
  const std::string settings = ReadAll(folder_ / "bin/VorlikSetting.ini");
  EXPECT_THAT(settings, HasSubstr("bAutoDetectSlaveAddr=0\r\n"));
  EXPECT_THAT(settings, HasSubstr("DebugSlaveAddr=110\r\n"));
  EXPECT_THAT(settings, HasSubstr("IspSlaveAddr=152\r\n"));
  // The next device operation uses them: the second controller answers at 0x6E.
  run = Run("--sim chip2=45 identify");
  EXPECT_THAT(run.out, HasSubstr("IC type 45:"));

  // --auto only turns auto-detect back on; the stored addresses are kept.
  run = Run("slaves --auto");
  EXPECT_EQ(run.out, "auto-detect: on\nisp: 0x98\ndebug: 0x6E\nisp-continuous: 0x96\n");
}

TEST_F(TwoChipCliTest, SlavesRefusesWhatTheDialogRefuses) {
  struct Case {
    const char* arguments;
    const char* message;
  };
  // The first two messages are the dialog's own; an empty address is refused by the command line
  // with its own message.
  for (const Case& c : {Case{"--isp 941", "Input character length more than 1bytes!!!"},
                        Case{"--debug 6G", "Input character illegal!!!"},
                        Case{"--isp-continuous ''", "one or two hexadecimal digits"}}) {
    const CliRun run = Run(std::string("slaves ") + c.arguments);
    EXPECT_EQ(run.exitCode, 2) << c.arguments;
    EXPECT_THAT(run.err, HasSubstr(c.message)) << c.arguments;
  }
  // Combining --auto with an address is refused, and after all these refusals the settings file
  // was never created.
  EXPECT_EQ(Run("slaves --auto --isp 94").exitCode, 2);
  EXPECT_FALSE(std::filesystem::exists(folder_ / "bin/VorlikSetting.ini"));
}

}  // namespace
}  // namespace vorlik::cli::testing
