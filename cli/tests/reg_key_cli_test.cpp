// vorlik-cli reg read/write with Read All keys and 32-bit registers, and dump show, end to end on
// the simulated monitor. Some simulated registers keep read-only bits, so writes are checked as
// round trips: either the value reads back, or the command says it could not be written.
#include <gmock/gmock.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <regex>
#include <string>
#include <vector>

#include "cli/tests/cli_test_fixture.h"
#include "common/crypto/lx_aes_encrypt_comm.h"
#include "tools/datagen/controller_source.h"

namespace vorlik::cli::testing {
namespace {

using ::testing::HasSubstr;

constexpr char kNotWritable[] = "Register can not be written!";

std::string Hex(unsigned value, int digits) {
  char text[12];
  std::snprintf(text, sizeof text, "%0*X", digits, value);
  return text;
}

class RegKeyTest : public CliTest {
 protected:
  // The value `reg read` prints for `key` (digits long); fails the test on anything else.
  unsigned ReadValue(const std::string& key, const std::string& chip = "", int digits = 2) {
    CliRun run = Run(chip + "reg read " + key);
    EXPECT_EQ(run.exitCode, 0) << key << ": " << run.err;
    EXPECT_TRUE(std::regex_match(run.out, std::regex("[0-9A-F]{" + std::to_string(digits) + "}\n")))
        << key << ": '" << run.out << "'";
    return run.out.empty() ? 0 : static_cast<unsigned>(std::stoul(run.out, nullptr, 16));
  }

  // Writes `value` and checks the command's promise: exit 0 and the value read back printed, or
  // exit 1 with the read-back value printed and "not writable" on stderr. True for the first.
  bool WriteChecked(const std::string& key, unsigned value, const std::string& extra = "",
                    const std::string& chip = "", int digits = 2) {
    CliRun run = Run(chip + "reg write " + key + " 0x" + Hex(value, digits) + extra);
    EXPECT_TRUE(std::regex_match(run.out, std::regex("[0-9A-F]{" + std::to_string(digits) + "}\n")))
        << key << ": '" << run.out << "' " << run.err;
    if (run.exitCode == 0) {
      EXPECT_EQ(run.err, "") << key;
      return true;
    }
    EXPECT_EQ(run.exitCode, 1) << key;
    EXPECT_THAT(run.err, HasSubstr(kNotWritable)) << key;
    EXPECT_NE(run.out, Hex(value, digits) + "\n") << key;
    return false;
  }
};

// Per key form of chip 65 (port indexes, a paged port's page and index, OSD and USB entry
// bytes): keys to try until one is writable. The first of each happens to hold read-only bits.
const std::vector<std::vector<std::string>> kKeyForms65 = {
    {"0x0361_03", "0x0241_00", "0x0251_02"},
    {"0x0069_0003", "0x0069_0030"},
    {"0x0092_0001_0", "0x0092_0100_0"},
    {"0xDF18_0000_2", "0xDF18_0081_0"},
};

TEST_F(RegKeyTest, KeysWriteThroughAndReadBackOrSayTheyCannot) {
  int refused = 0;
  for (const auto& keys : kKeyForms65) {
    bool written = false;
    for (const auto& key : keys) {
      const unsigned value = ReadValue(key) ^ 0x06;
      if (!WriteChecked(key, value)) {
        ++refused;
        continue;
      }
      EXPECT_EQ(ReadValue(key), value) << key;
      written = true;
      break;
    }
    EXPECT_TRUE(written) << "no writable key among " << keys.front() << "...";
  }
  EXPECT_GT(refused, 0);
}

TEST_F(RegKeyTest, MasksKeepTheirBits) {
  // One key per way a masked write reaches its byte: indexed ports (8-bit index), a command port,
  // a paged port, OSD and USB entries. Only the bits outside the mask take the inverted value.
  const struct {
    const char* key;
    unsigned mask;
  } cases[] = {{"0x0241_00", 0xF9},    {"0x0251_02", 0xF9},     {"0x0361_05", 0xFD},
               {"0x0069_0030", 0xF9},  {"0x0092_0100_0", 0xF9}, {"0xDF18_0081_0", 0xF9}};
  for (const auto& c : cases) {
    const unsigned old = ReadValue(c.key);
    ASSERT_TRUE(WriteChecked(c.key, old ^ 0xFF, " --mask 0x" + Hex(c.mask, 2))) << c.key;
    EXPECT_EQ(ReadValue(c.key), old ^ (~c.mask & 0xFF)) << c.key;
  }
}

// The first 32-bit register of the generated controller that keeps every bit written.
std::string WritableWord(int32_t scalerId) {
  for (const datagen::RegisterSource& reg : datagen::BuildController(scalerId).registers32)
    if ((reg.readOnly | reg.writeOnly | reg.reserved) == 0 &&
        reg.fault.kind == datagen::FaultKind::None)
      return "0x" + Hex(reg.address, 8);
  ADD_FAILURE() << "no writable 32-bit register";
  return "0x00000000";
}

TEST_F(RegKeyTest, ThirtyTwoBitRegistersRoundTrip) {
  const std::string chip = "--chip 55 ", key = WritableWord(55);
  const unsigned old = ReadValue(key, chip, 8), value = old ^ 0xA5A5F00F;
  ASSERT_TRUE(WriteChecked(key, value, "", chip, 8));
  EXPECT_EQ(ReadValue(key, chip, 8), value);
  ASSERT_TRUE(WriteChecked(key, old, " --mask 0xFFFF0000", chip, 8));
  EXPECT_EQ(ReadValue(key, chip, 8), (value & 0xFFFF0000) | (old & 0xFFFF));
}

TEST_F(RegKeyTest, KeysNamingWhatTheDescriptionLacksFail) {
  // Ports, pages and indexes as well as OSD and USB entries, and bytes of them, that chip 65's
  // description does not have.
  for (const char* key : {"0x1234_00", "0x1234_0000", "0x1234_0000_0", "0x0241_0000",
                          "0x0092_0FF0_0", "0x0092_0000_3", "0xDF18_3F00_1", "0xDF18_0000_4"}) {
    for (const std::string command : {"reg read ", "reg write "}) {
      CliRun run = Run(command + key + (command == "reg write " ? " 0x12" : ""));
      EXPECT_EQ(run.exitCode, 1) << command << key;
      EXPECT_EQ(run.out, "") << command << key;
      EXPECT_THAT(run.err, HasSubstr("Page data register is not found!")) << command << key;
    }
  }
}

TEST_F(RegKeyTest, PlainRegisterWritesAreVerifiedUnlessToldNot) {
  struct Case {
    const char* arguments;
    int exitCode;
    const char* err;  // part of stderr; empty: nothing
  };
  const Case cases[] = {
      // The identification register is read-only.
      {"reg write 0x0000 0x12", 1, kNotWritable},
      {"reg write 0x0000 0x12 --no-verify", 0, ""},
      // The DDR window is closed after reset.
      {"reg write 0xA500 0x5A", 1, kNotWritable},
      // Controller 52 locks pages 0x22..0x7F with bit 6 of 0xFE22.
      {"--chip 52 reg write 0xFE22 0x40 --mask 0xBF", 0, ""},
      {"--chip 52 reg write 0x2210 0x12", 1, "DFP Register Can't Read/Write!"},
      {"--chip 52 reg write 0x2210 0x12 --no-verify", 0, ""},
      {"--chip 52 reg write 0xFE22 0x00 --mask 0xBF", 0, ""},
      // The MCU page goes through the MCU operations.
      {"reg write 0xFFEE 0x0C --mask 0xF3", 0, ""},
      {"reg write 0x0241_00 0x12 --no-verify", 2, "--no-verify"},
  };
  for (const Case& c : cases) {
    const CliRun run = Run(c.arguments);
    EXPECT_EQ(run.exitCode, c.exitCode) << c.arguments << ": " << run.err;
    EXPECT_EQ(run.out, "") << c.arguments;
    if (*c.err)
      EXPECT_THAT(run.err, HasSubstr(c.err)) << c.arguments;
    else
      EXPECT_EQ(run.err, "") << c.arguments;
  }
  EXPECT_EQ(ReadValue("0xFFEE") & 0x0C, 0x0Cu);
}

TEST_F(RegKeyTest, MalformedKeysGiveOneLineAndStatusTwo) {
  for (const char* arguments :
       {"reg read 0x0241_0", "reg read 0x0241_0G", "reg read 0x0241__00", "reg read 0x0241_00_",
        "reg read 0x0092_0100_00", "reg read 0x123456789", "reg read 0x0241_00 2",
        "reg write 0x0241_1 0x12", "reg write 0x0241_00 0x100",
        "reg write 0x0241_00 0x12 --mask 0x100", "reg write 0x00100004 0x100000000"}) {
    CliRun run = Run(arguments);
    EXPECT_EQ(run.exitCode, 2) << arguments;
    EXPECT_EQ(run.out, "") << arguments;
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << arguments << ": " << run.err;
  }
}

using DumpShowTest = CliTest;

constexpr char kDumpText[] = "[ReadAll]\r\nScalerID=41\r\n0x1133=5A\r\n0x0241_00=CB\r\n";

TEST_F(DumpShowTest, PlainAndEncryptedFilesShowTheirText) {
  const std::string file(kDumpText, sizeof kDumpText);  // with its terminating zero
  std::string encrypted(file.size(), '\0');
  crypto::CLxAESEncryptComm aes;
  ASSERT_TRUE(aes.Bind(VORLIK_BIN_DIR));
  aes.Encrypt(reinterpret_cast<const uint8_t*>(file.data()), static_cast<uint32_t>(file.size()),
              reinterpret_cast<uint8_t*>(encrypted.data()));
  aes.Release();
  ASSERT_NE(encrypted, file);
  Write("plain.bin", file);
  Write("secret.bin", encrypted);

  for (const char* arguments :
       {"dump show plain.bin", "dump show plain.bin --encrypt", "dump show secret.bin --encrypt"}) {
    CliRun run = Run(arguments);
    EXPECT_EQ(run.exitCode, 0) << arguments << ": " << run.err;
    EXPECT_EQ(run.out, kDumpText) << arguments;
  }
}

TEST_F(DumpShowTest, UnreadableFilesFailWithOneLine) {
  Write("secret.bin", "\x93\x11 not a dump");
  for (const char* arguments : {"dump show secret.bin", "dump show missing.bin",
                                "dump show missing.bin --encrypt", "dump show secret.bin --encrypt"}) {
    CliRun run = Run(arguments);
    EXPECT_EQ(run.exitCode, 1) << arguments;
    EXPECT_EQ(run.out, "") << arguments;
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << arguments << ": " << run.err;
  }
}

}  // namespace
}  // namespace vorlik::cli::testing
