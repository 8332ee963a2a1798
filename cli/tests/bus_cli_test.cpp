// vorlik-cli bus list on whatever machine runs the tests: three kinds, each with its buses or
// "none found", and success either way.
#include <gtest/gtest.h>

#include <regex>
#include <sstream>

#include "cli/tests/cli_test_fixture.h"

namespace {

using vorlik::cli::testing::CliRun;
using vorlik::cli::testing::CliTest;

TEST_F(CliTest, BusListNamesEveryKindWithItsBusesOrNoneFound) {
  CliRun run = Run("bus list");
  EXPECT_EQ(run.exitCode, 0) << run.err;
  // A heading per kind, then bus lines of that kind's connections or one "none found".
  const std::regex kShape(
      "I2C adapters \\(i2c-dev\\):\n(  none found\n|(  i2c-dev:[0-9]+  GFXI2C  [^\n]+\n)+)"
      "DP AUX channels \\(aux\\):\n(  none found\n|(  aux:[0-9]+  AUX  [^\n]+\n)+)"
      "FTDI devices \\(ftdi\\):\n(  none found\n|(  ftdi:[0-9]+  FTDIUSB  [^\n]+\n)+)"
      "(  \\(USB could not be searched: [^\n]+\\)\n)?");
  EXPECT_TRUE(std::regex_match(run.out, kShape)) << run.out;
}

TEST_F(CliTest, BusWithoutACommandIsABadArgument) {
  CliRun run = Run("bus");
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_TRUE(run.out.empty());
}

// FTDIUSB set to its real transport on a machine without an FTDI chip: the failure says "no
// device" and why, and nothing reaches the simulated monitor in its place.
TEST_F(CliTest, ARealBusWithoutItsDeviceFailsEveryOperationWithNoDevice) {
  UseOwnProgramFolder();
  Write("bin/VorlikSetting.ini", "[Comm]\r\nFTDIUSB=ftdi:0\r\n");
  for (const char* arguments : {"--comm FTDIUSB reg read 0x10", "--comm FTDIUSB identify",
                                "--comm FTDIUSB --yes reg write 0x10 0x5A"}) {
    CliRun run = Run(arguments);
    EXPECT_EQ(run.exitCode, 1) << arguments;
    EXPECT_TRUE(run.out.empty()) << arguments << ": " << run.out;
    // The reason is that no chip is plugged in, or that USB cannot be searched at all.
    const std::regex kNoDevice(
        "vorlik-cli: Not connected: ftdi:0: no FTDI device ftdi:0: [^\n]+\n"
        "Select FTDIUsb Fail! ErrorCode:0x1C03\n");
    EXPECT_TRUE(std::regex_match(run.err, kNoDevice)) << arguments << ": " << run.err;
  }
}

// Resetting the controller changes it beyond its registers: on a real bus it asks first, and a
// "no" leaves it alone.
TEST_F(CliTest, AResetOnARealBusAsksFirst) {
  UseOwnProgramFolder();
  Write("bin/VorlikSetting.ini", "[Comm]\r\nFTDIUSB=ftdi:0\r\n");
  CliRun run = Run("--comm FTDIUSB scaler reset </dev/null");
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_NE(run.err.find("? [y/N] "), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("nothing written"), std::string::npos) << run.err;
}

// No machine that runs the tests has 256 AUX channels.
TEST_F(CliTest, DpcdOnAChannelThatIsNotThereNamesItAndFails) {
  CliRun run = Run("bus dpcd aux:255 0x0000 16");
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_TRUE(run.out.empty());
  EXPECT_EQ(run.err,
            "vorlik-cli: no /dev/drm_dp_aux255: no such AUX channel (vorlik-cli bus list)\n"
            "Aux Init fail! ErrorCode:0x800\n");
}

TEST_F(CliTest, DpcdArgumentsOutsideTheChannelFormOrTheSpaceAreBad) {
  const char* cases[] = {"bus dpcd i2c-dev:3 0x0", "bus dpcd aux:x 0x0", "bus dpcd aux:0 0x100000",
                         "bus dpcd aux:0 0xFFFFF 2", "bus dpcd aux:0 0x0 0"};
  for (const char* arguments : cases) {
    CliRun run = Run(arguments);
    EXPECT_EQ(run.exitCode, 2) << arguments << ": " << run.err;
    EXPECT_TRUE(run.out.empty()) << arguments;
  }
}

}  // namespace
