// vorlik-cli gt run and gt decode, end to end: the real command line, Comm.so with the simulated
// monitor and the real encryption library.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "cli_test_fixture.h"

namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

using vorlik::cli::testing::CliRun;
using vorlik::cli::testing::ReadAll;

class ScriptorCliTest : public vorlik::cli::testing::CliTest {};

// Writes 0x5A to register 0x10, then reads it back against patterns.
const char kChecks[] =
    "4, _AUTOINC, 0x9F, 0x00,\r\n"
    "4, _AUTOINC, 0x10, 0x5A,\r\n"
    "/* a note\r\n"
    "   over two lines */\r\n"
    "//READ(0x10) 8'b0101XXXX\r\n"
    "//READ(0x10) 8'b01011010\r\n"
    "//READ(0x10) 8'b1111XXXX\r\n"
    "//READ(0x10)\r\n"
    "_END\r\n";

TEST_F(ScriptorCliTest, RunPrintsEachStepWithItsResult) {
  Write("checks.gt", kChecks);
  CliRun run = Run("gt run checks.gt --check --stop-before-run");
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out,
            "4, _AUTOINC, 0x9F, 0x00,\tOK\n"
            "4, _AUTOINC, 0x10, 0x5A,\tOK\n"
            "//READ(0x10) 8'b0101XXXX\tOK\n"
            "//READ(0x10) 8'b01011010\tOK\n"
            "//READ(0x10) 8'b1111XXXX\t0x5A,\n"
            "//READ(0x10)\t0x5A,\n");
  EXPECT_EQ(run.err, "");
}

TEST_F(ScriptorCliTest, AFailedCheckEndsTheRunWhenAsked) {
  Write("checks.gt", kChecks);
  CliRun run = Run("gt run checks.gt --stop-on-check-fail");
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_THAT(run.out, HasSubstr("//READ(0x10) 8'b1111XXXX\t0x5A,\n"));
  EXPECT_THAT(run.out, ::testing::Not(HasSubstr("//READ(0x10)\t")));
  EXPECT_EQ(run.err, "Check Read Value Fail! ErrorCode:0x1608\n");
}

TEST_F(ScriptorCliTest, BadScriptsEndWithTheirMessages) {
  struct Case {
    const char* script;
    const char* options;
    const char* err;
  } cases[] = {
      {"/* a */ */\r\n", "", "CMD Error! Please check /* */!\nGT cmd is illegal! ErrorCode:0x1600\n"},
      {"4, _AUTOINC, 0x9F, 0x00,\r\n", "--ratio 0",
       "The ratio parameter from delay to sleep can not be zero!\n"},
      {"6, _AUTOINC, 0x10,\r\n1, 2, 3,\r\n", "",
       "Values to write is not enough! ErrorCode:0x1602\n"},
      {"Foo, 1\r\n", "", "GT cmd is illegal! ErrorCode:0x1600\n"},
  };
  for (const Case& c : cases) {
    Write("bad.gt", c.script);
    CliRun run = Run(std::string("gt run bad.gt ") + c.options);
    EXPECT_EQ(run.exitCode, 1) << c.script;
    EXPECT_EQ(run.err, c.err) << c.script;
  }
  CliRun missing = Run("gt run missing.gt");
  EXPECT_EQ(missing.exitCode, 1);
  // The page's "Open file fail!" named no file; the command line names it and says why.
  EXPECT_EQ(missing.err, "vorlik-cli: cannot read missing.gt: No such file or directory\n");
}

TEST_F(ScriptorCliTest, UniformJoinsAnEntryOverTwoLines) {
  Write("two.gt", "6, _AUTOINC, 0x10,\r\n1, 2, 3,\r\n//AIREAD(3, 0x10)\r\n");
  CliRun run = Run("gt run two.gt --uniform");
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out, "6, _AUTOINC, 0x10,1, 2, 3,\tOK\n//AIREAD(3, 0x10)\t0x01,0x02,0x03,\n");
}

TEST_F(ScriptorCliTest, ALoopLogsEveryPass) {
  Write("loop.gt", "//READ(0x10)\r\n");
  CliRun run = Run("gt run loop.gt --loop 3 --log loop.txt");
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out, "//READ(0x10)\t0x00,\n//READ(0x10)\t0x00,\n//READ(0x10)\t0x00,\n");
  std::string log = ReadAll(folder_ / "loop.txt");
  for (const char* header : {"Loop times: 0 ", "Loop times: 1 ", "Loop times: 2 "})
    EXPECT_THAT(log, HasSubstr(header));
}

TEST_F(ScriptorCliTest, AnEncryptedScriptDecodesToItsCatalogueRows) {
  Write("write.gt", "4, _AUTOINC, 0x9F, 0x00,\r\n");
  ASSERT_EQ(Run("gt compile write.gt -o write.bin --encrypt").exitCode, 0);
  EXPECT_EQ(fs::file_size(folder_ / "write.bin"), 11u);
  CliRun run = Run("gt decode write.bin --encrypt");
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out, "WriteReg, 0x9F, 0x00\n");

  // Read plainly, the encrypted bytes are no command table.
  CliRun plain = Run("gt decode write.bin");
  EXPECT_EQ(plain.exitCode, 1);
  EXPECT_THAT(plain.err, HasSubstr("File is illegal!"));

  // A binary script runs in command mode.
  ASSERT_EQ(Run("gt compile write.gt -o plain.bin").exitCode, 0);
  CliRun runBin = Run("gt run plain.bin");
  EXPECT_EQ(runBin.exitCode, 0) << runBin.err;
  EXPECT_EQ(runBin.out, "WriteReg, 0x9F, 0x00\tOK\n");
}

}  // namespace
