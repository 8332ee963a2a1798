#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "cli/tests/cli_test_fixture.h"

namespace {

using vorlik::cli::testing::CliRun;
using vorlik::cli::testing::CliTest;

TEST_F(CliTest, ResultPrintsTheStatusBarText) {
  struct Case {
    const char* code;
    const char* out;
  };
  const Case cases[] = {
      {"0x1E", "IC Type don't support! ErrorCode:0x1E\n"},
      {"30", "IC Type don't support! ErrorCode:0x1E\n"},
      {"0x2800", " ErrorCode:0x2800\n"},
      {"0", "OK\n"},
      {"6", "DLL is not initialized ErrorCode:0x6\n"},
      {"0xFFFFFFFF", " ErrorCode:0xFFFFFFFF\n"},
  };
  for (const auto& c : cases) {
    CliRun run = Run(std::string("result ") + c.code);
    EXPECT_EQ(run.exitCode, 0) << c.code;
    EXPECT_EQ(run.out, c.out);
  }
}

TEST_F(CliTest, BadArgumentsGiveOneLineAndStatusTwo) {
  const char* cases[] = {"result 0xZZ",         "result",
                         "result 0x100000000",  "reg read 0x10000",
                         "reg write 0x10 0x100", "reg read 0xFFFF 2",
                         "--comm Serial identify", "--chip 0 identify",
                         "frobnicate"};
  for (const char* arguments : cases) {
    CliRun run = Run(arguments);
    EXPECT_EQ(run.exitCode, 2) << arguments;
    EXPECT_TRUE(run.out.empty()) << arguments;
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << arguments << ": " << run.err;
  }
}

TEST_F(CliTest, IdentifyNamesTheSimulatedChip) {
  CliRun run = Run("identify");
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out, "IC type 65: TLD3565\nConnection: Simulated monitor (sim:65)\n");

  run = Run("--chip 45 identify");
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out, "IC type 45: TLD2645\nConnection: Simulated monitor (sim:45)\n");

  // Chip numbers are decimal, as `chip list` prints them; 0x41 is the same chip as 65.
  run = Run("--chip 0x41 identify");
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out, "IC type 65: TLD3565\nConnection: Simulated monitor (sim:65)\n");
  const CliRun help = Run("--help");
  EXPECT_NE(help.out.find("NUMBER in 1..78"), std::string::npos) << help.out;
  EXPECT_NE(Run("--chip 79 identify").err.find("out of range 1..78"), std::string::npos);

  run = Run("--chip 54 --comm newnorvaneusb identify");
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.err, "IC Type don't support! ErrorCode:0x1E\n");
}

TEST_F(CliTest, SimulatorParametersShowTheirFaultsAndBadOnesAreNamed) {
  struct Case {
    const char* arguments;
    int exitCode;
    const char* out;
    const char* err;
  };
  const Case cases[] = {
      {"--sim bus-khz=3400 identify", 0,
       "IC type 65: TLD3565\nConnection: Simulated monitor (sim:65)\n", ""},
      {"--chip 45 --sim fault=none identify", 0,
       "IC type 45: TLD2645\nConnection: Simulated monitor (sim:45)\n", ""},
      {"--sim fault=nack reg read 0x10", 1, "", "ErrorCode:0xB0E"},
      // A USB entry byte: its handshake polls the busy bit, which never clears.
      {"--sim fault=busy-bit reg read 0xDF18_0000_0", 1, "", "Polling Mcu Register Cmd Fail!"},
  };
  for (const Case& c : cases) {
    CliRun run = Run(c.arguments);
    EXPECT_EQ(run.exitCode, c.exitCode) << c.arguments << ": " << run.err;
    EXPECT_EQ(run.out, c.out) << c.arguments;
    EXPECT_NE(run.err.find(c.err), std::string::npos) << c.arguments << ": " << run.err;
  }
}

// A device command stops the firmware and leaves it stopped, as the window does until Scaler Run;
// --run-after and `scaler run` let it run again.
TEST_F(CliTest, TheFirmwareStaysStoppedUnlessTheCommandLineLetsItRun) {
  auto frames = [](const std::string& trace) {
    std::string opcodes;
    for (size_t at = trace.find(" w="); at != std::string::npos; at = trace.find(" w=", at + 1))
      opcodes += trace.substr(trace.find('[', at) + 1, 2) + " ";
    return opcodes;
  };
  CliRun run = Run("--trace reg read 0x10");
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(frames(run.err).find("02 "), std::string::npos) << run.err;
  EXPECT_NE(frames(run.err).find("01 "), std::string::npos) << "ScalerStop: " << run.err;

  run = Run("--trace --run-after reg read 0x10");
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const std::string opcodes = frames(run.err);
  EXPECT_EQ(opcodes.substr(opcodes.size() - 3), "02 ") << "ScalerRun last: " << run.err;

  for (const char* action : {"stop", "run", "reset"}) {
    run = Run(std::string("--trace scaler ") + action);
    EXPECT_EQ(run.exitCode, 0) << action << ": " << run.err;
  }
  const std::string runFrames = frames(Run("--trace scaler run").err);
  EXPECT_EQ(runFrames.find("01 "), std::string::npos) << "no ScalerStop: " << runFrames;
  EXPECT_EQ(runFrames.substr(runFrames.size() - 3), "02 ") << runFrames;

  const CliRun help = Run("reg read --help");
  EXPECT_NE(help.out.find("firmware is stopped first"), std::string::npos) << help.out;
  EXPECT_NE(Run("--help").out.find("--run-after"), std::string::npos);
}

// A bus that takes 8192 bytes a message, as i2c-dev does: a script's read of 9000 registers goes
// in two frames within it and gives the bytes the simulated monitor gives in one.
TEST_F(CliTest, AReadLongerThanTheBusTakesGivesTheSameBytes) {
  Write("long.gt", "//AIREAD(9000, 0x00)\r\n");
  // Each from the monitor's reset state: its counters step on every read.
  ASSERT_EQ(Run("sim reset").exitCode, 0);
  const CliRun whole = Run("gt run long.gt");
  ASSERT_EQ(whole.exitCode, 0) << whole.err;
  ASSERT_EQ(Run("sim reset").exitCode, 0);
  const CliRun framed = Run("--sim message-bytes=8192 --trace gt run long.gt");
  ASSERT_EQ(framed.exitCode, 0) << framed.err;
  EXPECT_TRUE(framed.out == whole.out) << "the bytes read differ";
  EXPECT_GT(framed.out.size(), 9000u * 5);
  EXPECT_NE(framed.err.find(" r=8192 "), std::string::npos) << framed.err;
  EXPECT_NE(framed.err.find(" r=810 "), std::string::npos) << framed.err;
}

// They used to fail as a device error (status 1) with a guess at the reason; the library knows it.
TEST_F(CliTest, AMonitorTheSimulatorCannotPlayIsABadArgumentWithTheLibrarysReason) {
  const std::pair<const char*, const char*> cases[] = {
      {"--chip 77 identify", "vorlik-cli: --chip 77: no simulated model of chip 77 (see --help)\n"},
      {"--sim speed=9 identify",
       "vorlik-cli: --sim speed=9: unknown parameter \"speed\" (see --help)\n"},
      {"--chip 45 --sim fault=loud reg read 0x10",
       "vorlik-cli: --chip 45 --sim fault=loud: \"loud\" is not a valid fault (see --help)\n"},
      {"--sim bus-khz=99999 chip list",
       "vorlik-cli: --sim bus-khz=99999: \"99999\" is not a valid bus-khz (see --help)\n"},
  };
  for (const auto& [arguments, err] : cases) {
    CliRun run = Run(arguments);
    EXPECT_EQ(run.exitCode, 2) << arguments;
    EXPECT_EQ(run.out, "") << arguments;
    EXPECT_EQ(run.err, err) << arguments;
  }
}

TEST_F(CliTest, ConnectChoosesTheConnectionForOneCommand) {
  CliRun run = Run("--connect sim:47 identify");
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out, "IC type 47: TLD2747\nConnection: Simulated monitor (sim:47)\n");
  EXPECT_EQ(run.err, "") << "the simulated monitor never asks before a write";

  run = Run("--connect sim:45 --comm FTDIUSB reg write 0x10 0x5A");
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.err, "");

  const std::pair<const char*, const char*> refused[] = {
      {"--connect usb:1 identify",
       "vorlik-cli: --connect usb:1: unknown transport \"usb\"; known: sim"},
      {"--connect sim:45 --chip 45 identify", "vorlik-cli: --chip excludes --connect"},
  };
  for (const auto& [arguments, err] : refused) {
    run = Run(arguments);
    EXPECT_EQ(run.exitCode, 2) << arguments;
    EXPECT_EQ(run.err.rfind(err, 0), 0u) << arguments << ": " << run.err;
  }
}

// The settings file gives each comm type its connection; one that cannot be opened is named with
// the reason, and nothing reaches the simulated monitor in its place.
TEST_F(CliTest, AConnectionThatCannotBeOpenedIsNamedWithItsReason) {
  UseOwnProgramFolder();
  Write("bin/VorlikSetting.ini", "[Comm]\r\nFTDIUSB=ftdi-nowhere:0\r\nGFXI2C=sim:45\r\n");
  CliRun run = Run("--comm GFXI2C identify");
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out, "IC type 45: TLD2645\nConnection: Simulated monitor (sim:45)\n");

  run = Run("--comm FTDIUSB reg read 0x10");
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err.rfind("vorlik-cli: cannot open the connection ftdi-nowhere:0: unknown "
                          "transport \"ftdi-nowhere\"",
                          0),
            0u)
      << run.err;
}

// Every transfer on stderr, in the order it went, like a bus trace.
TEST_F(CliTest, TracePrintsEveryTransfer) {
  CliRun run = Run("--trace reg read 0x10");
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out, "00\n");
  // The read of 0x0010: opcode 0x11 (read, 16-bit), address, count 1, the status and the byte.
  EXPECT_NE(run.err.find("] sim a=0x6A w=5 [11-00-10-00-00] r=2 [00-00] ok "), std::string::npos)
      << run.err;
  EXPECT_EQ(Run("reg read 0x10").err, "") << "no trace unless asked";
}

TEST_F(CliTest, UnknownCommandsAreNamed) {
  const std::pair<const char*, const char*> cases[] = {
      {"frobnicate", "vorlik-cli: unknown command 'frobnicate' (see --help)\n"},
      {"--chip 45 frobnicate now", "vorlik-cli: unknown command 'frobnicate' (see --help)\n"},
      {"reg frob 0x10", "vorlik-cli: unknown command 'reg frob' (see --help)\n"},
      {"help frobnicate", "vorlik-cli: unknown command 'frobnicate' (see --help)\n"},
  };
  for (const auto& [arguments, err] : cases) {
    CliRun run = Run(arguments);
    EXPECT_EQ(run.exitCode, 2) << arguments;
    EXPECT_EQ(run.err, err) << arguments;
  }
}

TEST_F(CliTest, HelpAndVersionAnswerOnStdout) {
  CliRun help = Run("help");
  EXPECT_EQ(help.exitCode, 0) << help.err;
  EXPECT_EQ(help.out, Run("--help").out);
  EXPECT_NE(help.out.find("vorlik-cli"), std::string::npos) << help.out;
  EXPECT_NE(help.out.find("identify"), std::string::npos) << help.out;

  CliRun reg = Run("help reg dump");
  EXPECT_EQ(reg.exitCode, 0) << reg.err;
  EXPECT_EQ(reg.out, Run("reg dump --help").out);

  CliRun version = Run("--version");
  EXPECT_EQ(version.exitCode, 0) << version.err;
  EXPECT_EQ(version.out, "vorlik-cli 1.6.0.0\n");
}

// Output that never reached its file was reported as success.
TEST_F(CliTest, OutputThatCannotBeWrittenFailsTheCommand) {
  const char* cases[] = {"reg dump", "chip list", "result 0", "identify", "--help", "--version",
                         "reg read 0x10 4"};
  for (const char* arguments : cases) {
    CliRun run = Run(arguments, "/dev/full");
    EXPECT_EQ(run.exitCode, 1) << arguments;
    EXPECT_NE(run.err.find("vorlik-cli: the output could not be written"), std::string::npos)
        << arguments << ": " << run.err;
  }
}

TEST_F(CliTest, WrittenRegistersStayWrittenAcrossRuns) {
  CliRun before = Run("reg read 0x0009 3");
  ASSERT_EQ(before.exitCode, 0) << before.err;
  ASSERT_EQ(before.out.size(), std::string("00 00 00\n").size());

  ASSERT_EQ(Run("reg write 0x000A 0x5A").exitCode, 0);
  EXPECT_EQ(Run("reg read 0x000A").out, "5A\n");

  // Bits set in the mask keep their device value; the neighbours are untouched.
  ASSERT_EQ(Run("reg write 0x000A 0x0F --mask 0xF0").exitCode, 0);
  EXPECT_EQ(Run("reg read 0x0009 3").out,
            before.out.substr(0, 3) + "5F" + before.out.substr(5));

  // Page 0xFF is the MCU's register space.
  ASSERT_EQ(Run("reg write 0xFF10 0xA5").exitCode, 0);
  EXPECT_EQ(Run("reg read 0xFF10").out, "A5\n");

  // Power off and on: the reset values are back.
  ASSERT_EQ(Run("sim reset").exitCode, 0);
  EXPECT_EQ(Run("reg read 0x0009 3").out, before.out);
}

// What stands where the simulated monitor keeps its state (sim.state in the test's folder) and
// is not its state file is left as it is, and every device command fails saying why.
TEST_F(CliTest, AStateFileThatIsNotOneIsRefusedAndLeftAlone) {
  const std::filesystem::path state = folder_ / "sim.state";
  const auto check = [&](const char* what, const char* says) {
    for (const char* arguments : {"reg read 0x0010", "reg write 0x0010 0x5A", "sim reset"}) {
      const CliRun run = Run(arguments);
      EXPECT_EQ(run.exitCode, 1) << what << ": " << arguments;
      EXPECT_EQ(run.out, "") << what << ": " << arguments;
      EXPECT_NE(run.err.find(says), std::string::npos) << what << ": " << run.err;
    }
  };
  Write("sim.state", "my notes\n");
  check("a user's file", "is not a state file of the simulated monitor");
  EXPECT_EQ(vorlik::cli::testing::ReadAll(state), "my notes\n");

  std::filesystem::remove(state);
  std::filesystem::remove(folder_ / "sim.state.lock");
  std::filesystem::create_symlink("/dev/null", state);
  check("a device", "is not a regular file");
  EXPECT_TRUE(std::filesystem::is_character_file("/dev/null"));
  EXPECT_FALSE(std::filesystem::exists(folder_ / "sim.state.lock"));

  // A missing file is a monitor just switched on.
  std::filesystem::remove(state);
  EXPECT_EQ(Run("reg write 0x0010 0x5A").exitCode, 0);
  EXPECT_EQ(Run("reg read 0x0010").out, "5A\n");
}

}  // namespace
