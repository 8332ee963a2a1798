// vorlik-cli gt compile and table run, end to end: the real command line, the real encryption
// library and the simulated monitor.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <vector>

#include "cli/tests/cli_test_fixture.h"
#include "common/crypto/lx_aes_encrypt_comm.h"
#include "tools/datagen/controller_source.h"

namespace {

namespace fs = std::filesystem;
namespace datagen = vorlik::datagen;

using vorlik::cli::testing::CliRun;
using vorlik::cli::testing::ReadAll;
using vorlik::cli::testing::WriteAll;

class GtCliTest : public vorlik::cli::testing::CliTest {
 protected:
  // Writes `text` as script.gt and compiles it.
  CliRun Compile(const std::string& text, const std::string& options = "") {
    WriteAll(folder_ / "script.gt", text);
    return Run("gt compile script.gt " + options);
  }
};

std::string Repeated(const std::string& text, int times) {
  std::string result;
  for (int i = 0; i < times; ++i) result += text;
  return result;
}

// Every translation example of the script language.
TEST_F(GtCliTest, CompileTranslatesTheLanguageExamples) {
  struct Case {
    std::string script;
    const char* options;
    const char* out;
    const char* err;
    int exitCode;
  };
  const Case cases[] = {
      {"//delay(100)", "--ratio 10", "00 00 0A\n", "", 0},
      {"//delay(100)", "--ratio 1000", "00 00 01\n", "", 0},
      {"//DELAY(24000)", "", "00 00 02\n", "", 0},  // ratio 12000 by default
      {"//DELAY(2500, 1)", "", "1E 00 02\n", "", 0},
      {"//DELAY_XUS(300)", "", "1E 01 2C\n", "", 0},
      {"4, _AUTOINC, 0x9F, 0x00,", "", "03 9F 00\n", "", 0},
      {"6, _NON_AUTOINC, 0x30, 1, 2, 3,", "", "16 30 00 03 00 01 02 03\n", "", 0},
      {"4, _AUTOINC_32, 0x123456, 0x9ABCDE,", "", "1A 00 12 34 56 00 9A BC DE\n", "", 0},
      {"4, 3, 0x123456, 0x9ABCDE,", "", "", "Values to write is not enough! ErrorCode:0x1602\n", 1},
      {"//READ(0xAC),", "", "05 AC\n", "", 0},
      {"//READ(0xAC, 0x55)", "", "05 AC\n", "", 0},
      {"//IREAD(0x10, 1, 2, 3)", "", "17 10 00 03 01\n", "", 0},
      {"//NAREAD32(2, 0x123456)", "", "21 00 12 34 56 00 02 00\n", "", 0},
      {"//POLLING(0x12, 0x73, 0x05),", "", "22 12 F8 05\n", "", 0},
      {"//POLLING(0x12345, 0xFF, 0x1),", "", "23 00 01 23 45 00 00 00 FF 00 00 00 01\n", "", 0},
      {"/* only */\r\n// comments\r\n", "", "", "No cmd! ErrorCode:0x1601\n", 1},
      {"3, 1, 0x10,", "", "", "GT cmd is illegal! ErrorCode:0x1600\n", 1},
      {"6, _AUTOINC, 0x10, 1,", "", "", "Values to write is not enough! ErrorCode:0x1602\n", 1},
      {"4, _AUTOINC, 0x10, 0x1234,", "", "03 10 34\n", "", 0},
      // A table larger than the script page's 64 KiB, and values beyond the 65,536-byte stream.
      {Repeated("5, _AUTOINC, 0x10, 1, 2,\r\n", 13000), "", "", "Out of buffer! ErrorCode:0x1605\n",
       1},
      {Repeated("4, _AUTOINC, 0x10, 1,\r\n", 16385), "", "", "No cmd! ErrorCode:0x1601\n", 1},
      // A bad statement is reported and the translation goes on.
      {"//DELAY(abc)\r\n//READ(0xAC),", "", "05 AC\n", "Delay's parameter is invalid!\n", 0},
  };
  for (const auto& c : cases) {
    CliRun run = Compile(c.script, c.options);
    std::string shown = c.script.substr(0, 40);
    EXPECT_EQ(run.exitCode, c.exitCode) << shown;
    EXPECT_EQ(run.out, c.out) << shown;
    EXPECT_EQ(run.err, c.err) << shown;
  }
}

TEST_F(GtCliTest, CompileWritesThePlainAndTheEncryptedBinaryScript) {
  const std::string table("\x1A\x00\x12\x34\x56\x00\x9A\xBC\xDE", 9);
  WriteAll(folder_ / "old.bin", "an older script");
  CliRun run = Compile("4, _AUTOINC_32, 0x123456, 0x9ABCDE,", "-o old.bin");
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(ReadAll(folder_ / "old.bin"), table);

  run = Compile("4, _AUTOINC_32, 0x123456, 0x9ABCDE,", "-o secret.bin --encrypt");
  ASSERT_EQ(run.exitCode, 0) << run.err;
  std::string encrypted = ReadAll(folder_ / "secret.bin");
  ASSERT_EQ(encrypted.size(), 8 + table.size());
  EXPECT_NE(encrypted.substr(8), table);

  vorlik::crypto::CLxAESEncryptComm aes;
  ASSERT_TRUE(aes.Bind(VORLIK_BIN_DIR));
  std::string payload(encrypted.size(), '\0');
  aes.Decrypt(reinterpret_cast<const uint8_t*>(encrypted.data()),
              static_cast<uint32_t>(encrypted.size()), reinterpret_cast<uint8_t*>(payload.data()));
  aes.Release();
  EXPECT_EQ(payload, std::string("\x09\0\0\0\x09\0\0\0", 8) + table);

  // A failed translation leaves the old file alone.
  EXPECT_EQ(Compile("3, 1, 0x10,", "-o old.bin").exitCode, 1);
  EXPECT_EQ(ReadAll(folder_ / "old.bin"), table);
}

TEST_F(GtCliTest, BadArgumentsGiveStatusTwo) {
  WriteAll(folder_ / "script.gt", "//READ(0xAC),");
  for (const char* arguments :
       {"gt compile", "gt compile script.gt --ratio 0", "gt compile script.gt --ratio x",
        "gt compile script.gt --encrypt", "gt", "table run", "table run zz", "table run 0x123"}) {
    CliRun run = Run(arguments);
    EXPECT_EQ(run.exitCode, 2) << arguments;
    EXPECT_EQ(run.out, "") << arguments;
  }
  CliRun missing = Run("gt compile missing.gt");
  EXPECT_EQ(missing.exitCode, 1);
  EXPECT_EQ(missing.err, "vorlik-cli: cannot read missing.gt: No such file or directory\n");
}

TEST_F(GtCliTest, TableRunPrintsTheBytesReadAndTheResult) {
  // A 32-bit register of controller 65 that keeps every bit written, as eight hexadecimal digits.
  std::string word;
  for (const datagen::RegisterSource& reg : datagen::BuildController(65).registers32)
    if (word.empty() && (reg.readOnly | reg.writeOnly | reg.reserved) == 0 &&
        reg.fault.kind == datagen::FaultKind::None) {
      char text[9];
      std::snprintf(text, sizeof text, "%08X", reg.address);
      word = text;
    }
  ASSERT_FALSE(word.empty());
  struct Case {
    std::string arguments;
    const char* out;
    const char* err;
    int exitCode;
  };
  const Case cases[] = {
      // 0x0011 is a scratch register of every controller.
      {"table run 10 00 11 5A 12 00 11", "5A\nOK\n", "", 0},
      // Longer than any path: 1,800 sleeps of 0 ms.
      {"table run " + std::string(5400, '0'), "\nOK\n", "", 0},
      {"table run '10 00 11 A5, 0x12 0x00 0x11'", "A5\nOK\n", "", 0},
      {"table run 1A" + word + "12345678 21" + word + "000100", "78 56 34 12\nOK\n", "", 0},
      {"table run 00 00 01", "\nOK\n", "", 0},
      // A table that is not whole runs nothing, not even the commands before the bad one.
      {"table run 26", "", "Invalid command table! ErrorCode:0x1\n", 1},
      {"table run 05", "", "Invalid command table! ErrorCode:0x1\n", 1},
      {"table run 12 00 11 17", "", "Invalid command table! ErrorCode:0x1\n", 1},
      {"table run 10 00 11 5A 26", "", "Invalid command table! ErrorCode:0x1\n", 1},
      // A failing read's bytes never came from the device: only the bytes read are printed.
      {"table run 12 00 11 19 01 00 00 02 01", "A5\n", "Invalid Parameter! ErrorCode:0xB02\n", 1},
  };
  for (const auto& c : cases) {
    CliRun run = Run(c.arguments);
    EXPECT_EQ(run.exitCode, c.exitCode) << c.arguments;
    EXPECT_EQ(run.out, c.out) << c.arguments;
    EXPECT_EQ(run.err, c.err) << c.arguments;
  }
}

// A table that is not whole changes no register: the write before the bad command never runs.
TEST_F(GtCliTest, ATableThatIsNotWholeChangesNoRegister) {
  ASSERT_EQ(Run("table run 10 00 11 A5").exitCode, 0);
  EXPECT_EQ(Run("table run 10 00 11 5A 26").exitCode, 1);
  EXPECT_EQ(Run("table run 12 00 11").out, "A5\nOK\n");
}

TEST_F(GtCliTest, CompileOutputMustBeAFileInAFolderThatExists) {
  fs::create_directory(folder_ / "out");
  struct Case {
    const char* options;
    const char* err;
    int exitCode;
  } cases[] = {
      {"-o out", "vorlik-cli: -o: out is a folder, not a file\n", 1},
      {"-o missing/s.bin", "vorlik-cli: -o: the folder missing of missing/s.bin does not exist\n", 1},
      {"-o script.gt",
       "vorlik-cli: -o names the script itself: script.gt would be overwritten by its own table\n",
       2},
      {"-o ./script.gt",
       "vorlik-cli: -o names the script itself: ./script.gt would be overwritten by its own "
       "table\n",
       2},
  };
  for (const Case& c : cases) {
    CliRun run = Compile("4, _AUTOINC, 0x9F, 0x00,", c.options);
    EXPECT_EQ(run.exitCode, c.exitCode) << c.options;
    EXPECT_EQ(run.err, c.err) << c.options;
    EXPECT_EQ(ReadAll(folder_ / "script.gt"), "4, _AUTOINC, 0x9F, 0x00,") << c.options;
  }
  EXPECT_TRUE(fs::is_directory(folder_ / "out"));
  // Ranges of numbers are named as they are written: the ratio in decimal.
  CliRun ratio = Compile("//DELAY(10)", "--ratio 2147483648");
  EXPECT_EQ(ratio.exitCode, 2);
  EXPECT_NE(ratio.err.find("out of range 1..2147483647"), std::string::npos) << ratio.err;
}

// Numbers too big for their place are refused before anything is written.
TEST_F(GtCliTest, NumbersTooBigForTheirPlaceAreRefused) {
  struct Case {
    const char* script;
    const char* err;
  } cases[] = {
      {"4, _AUTOINC, 0x10, 0x12345,", "GT is illegal, register should be one byte! ErrorCode:0x1607\n"},
      {"4, _AUTOINC_32, 0x10, 0x100000000,", "GT cmd is illegal! ErrorCode:0x1600\n"},
  };
  for (const Case& c : cases) {
    CliRun run = Compile(c.script);
    EXPECT_EQ(run.exitCode, 1) << c.script;
    EXPECT_EQ(run.out, "") << c.script;
    EXPECT_EQ(run.err, c.err) << c.script;
  }
}

// A script compiled to a binary file and run from it on the simulated monitor.
TEST_F(GtCliTest, CompiledScriptRunsFromItsFile) {
  ASSERT_EQ(
      Compile("6, _AUTOINC, 0x20, 0xA1, 0xA2, 0xA3,\r\n//AIREAD(3, 0x20)\r\n", "-o s.bin").exitCode,
      0);
  CliRun run = Run("table run s.bin");
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out, "A1 A2 A3\nOK\n");
}

}  // namespace
