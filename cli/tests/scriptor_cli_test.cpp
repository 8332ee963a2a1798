// vorlik-cli gt run and gt decode, end to end: the real command line, Comm.so with the simulated
// monitor and the real encryption library.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "cli/tests/cli_test_fixture.h"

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

// A read that does not match its pattern is marked with the check's status text and fails the
// run (it went by unmarked with status 0).
TEST_F(ScriptorCliTest, RunPrintsEachStepWithItsResult) {
  Write("checks.gt", kChecks);
  CliRun run = Run("gt run checks.gt --check --stop-before-run");
  EXPECT_EQ(run.exitCode, 1) << run.err;
  EXPECT_EQ(run.out,
            "4, _AUTOINC, 0x9F, 0x00,\tOK\n"
            "4, _AUTOINC, 0x10, 0x5A,\tOK\n"
            "//READ(0x10) 8'b0101XXXX\tOK\n"
            "//READ(0x10) 8'b01011010\tOK\n"
            "//READ(0x10) 8'b1111XXXX\t0x5A,\tCheck Read Value Fail! ErrorCode:0x1608\n"
            "//READ(0x10)\t0x5A,\n");
  EXPECT_EQ(run.err, "");

  // Without --check only an exact pattern is compared: nothing fails.
  EXPECT_EQ(Run("gt run checks.gt").exitCode, 0);
}

// A pseudo-statement with bad parameters is left out as on the page, but the run fails and the
// line is marked (it was skipped without a line and status 0).
TEST_F(ScriptorCliTest, ABadStatementFailsTheRunAndIsMarked) {
  Write("bad.gt", "//READ(zz)\r\n4, _AUTOINC, 0x10, 0x5A,\r\n//READ(0x10)\r\n");
  CliRun run = Run("gt run bad.gt");
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.out,
            "//READ(zz)\tGT cmd is illegal! ErrorCode:0x1600\n"
            "4, _AUTOINC, 0x10, 0x5A,\tOK\n"
            "//READ(0x10)\t0x5A,\n");
  EXPECT_EQ(run.err, "Read's parameter is invalid!\n");
}

// Counted reads followed by their expected pattern translate, run and compare.
TEST_F(ScriptorCliTest, CountedReadsAreCheckedAgainstTheirPatterns) {
  Write("counted.gt",
        "4, _AUTOINC, 0x10, 0x5A,\r\n"
        "//AIREAD(1, 0x10) 8'b01011010\r\n"
        "//NAREAD(1, 0x10), 8'b0101XXXX\r\n"
        "//FREAD(0x10, 0) 8'b01011010\r\n");
  CliRun run = Run("gt run counted.gt --check");
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out,
            "4, _AUTOINC, 0x10, 0x5A,\tOK\n"
            "//AIREAD(1, 0x10) 8'b01011010\tOK\n"
            "//NAREAD(1, 0x10), 8'b0101XXXX\tOK\n"
            "//FREAD(0x10, 0) 8'b01011010\tOK\n");
}

TEST_F(ScriptorCliTest, AFailedCheckEndsTheRunWhenAsked) {
  Write("checks.gt", kChecks);
  CliRun run = Run("gt run checks.gt --stop-on-check-fail");
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_THAT(run.out, HasSubstr("//READ(0x10) 8'b1111XXXX\t0x5A,\tCheck Read Value Fail!"));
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
  CliRun runEncrypted = Run("gt run write.bin --encrypt");
  EXPECT_EQ(runEncrypted.exitCode, 0) << runEncrypted.err;
  EXPECT_EQ(runEncrypted.out, "WriteReg, 0x9F, 0x00\tOK\n");
}

// A script that does not load whole runs nothing and fails: an encrypted one without
// --encrypt, one with a command that has no catalogue line, random bytes. (The decodable part
// ran, "File is illegal!" was printed and the status was 0.)
TEST_F(ScriptorCliTest, AScriptThatDoesNotLoadWholeRunsNothing) {
  Write("write.gt", "4, _AUTOINC, 0x10, 0x5A,\r\n4, _AUTOINC, 0x11, 0x5A,\r\n");
  ASSERT_EQ(Run("gt compile write.gt -o secret.bin --encrypt").exitCode, 0);
  // Two writes, then a busy-wait, which no catalogue line holds.
  Write("foreign.bin", std::string("\x03\x10\x5A\x03\x11\x5A\x1E\x00\x01", 9));
  Write("random.bin", std::string("\x03\x10\x5A\xC7\x31\x08\xF2", 7));
  for (const char* script : {"secret.bin", "foreign.bin", "random.bin"}) {
    ASSERT_EQ(Run("table run 03 10 A5 03 11 A5").exitCode, 0);
    CliRun run = Run(std::string("gt run ") + script);
    EXPECT_EQ(run.exitCode, 1) << script;
    EXPECT_EQ(run.out, "") << script;
    EXPECT_EQ(run.err, "File is illegal!\n") << script;
    EXPECT_EQ(Run("table run 05 10 05 11").out, "A5 A5\nOK\n") << script;
  }
}

TEST_F(ScriptorCliTest, ALogInAFolderThatDoesNotExistIsRefusedBeforeTheRun) {
  Write("write.gt", "4, _AUTOINC, 0x10, 0x5A,\r\n");
  ASSERT_EQ(Run("table run 03 10 A5").exitCode, 0);
  CliRun run = Run("gt run write.gt --log missing/log.txt");
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, "vorlik-cli: --log: the folder missing of missing/log.txt does not exist\n");
  EXPECT_EQ(Run("table run 05 10").out, "A5\nOK\n");
  // The loop count's range is named as it is written, in decimal.
  CliRun loop = Run("gt run write.gt --loop 20000");
  EXPECT_EQ(loop.exitCode, 2);
  EXPECT_THAT(loop.err, HasSubstr("out of range 1..10000"));
}

}  // namespace
