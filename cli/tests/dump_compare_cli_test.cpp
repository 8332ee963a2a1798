// vorlik-cli dump compare and dump restore end to end on the simulated monitor: registers changed
// after a dump are differences, and a restore brings back a device whose next dump is byte for
// byte the first.
//
// Reaching a port or an OSD entry moves its index and address registers, which are dumped too:
// a Read All leaves them at its last entry, a register write at the written one. So the first
// dump of each test follows a dump that brings the fresh simulated monitor to that state, and
// besides the changed keys only such plain registers may differ.
#include <gmock/gmock.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "cli/tests/cli_test_fixture.h"
#include "tools/datagen/controller_source.h"

namespace vorlik::cli::testing {
namespace {

using ::testing::HasSubstr;
using ::testing::StartsWith;

// Keys of chip 65 of three forms (port index, paged port page and index, OSD entry byte) whose
// bits 1 and 2 take what is written.
const std::vector<std::string> kChangedKeys = {"0x0241_00", "0x0069_0030", "0x0092_0100_0"};

class DumpCompareTest : public CliTest {
 protected:
  void ChangeRegisters() {
    for (const std::string& key : kChangedKeys) {
      CliRun read = Run("reg read " + key);
      ASSERT_EQ(read.exitCode, 0) << read.err;
      char value[8];
      std::snprintf(value, sizeof value, "0x%02X",
                    static_cast<unsigned>(std::stoul(read.out, nullptr, 16) ^ 0x06));
      CliRun write = Run("reg write " + key + " " + value + " --mask 0xF9");
      ASSERT_EQ(write.exitCode, 0) << key << ": " << write.err;
    }
  }

  // The keys of the report's difference lines.
  static std::vector<std::string> ReportKeys(const std::string& report) {
    std::vector<std::string> keys;
    for (size_t start = report.find("\r\n") + 2; start < report.size();) {
      const size_t end = report.find("\r\n", start);
      if (end == std::string::npos) break;
      const std::string line = report.substr(start, end - start);
      if (!line.starts_with("Total count")) keys.push_back(line.substr(0, line.find(' ')));
      start = end + 2;
    }
    return keys;
  }

  // The changed keys are differences; any other is a plain register's.
  static void ExpectChangedKeys(const std::string& report) {
    const std::vector<std::string> keys = ReportKeys(report);
    for (const std::string& key : kChangedKeys) EXPECT_THAT(keys, ::testing::Contains(key));
    for (const std::string& key : keys)
      EXPECT_TRUE(key.size() == 6 ||
                  std::find(kChangedKeys.begin(), kChangedKeys.end(), key) != kChangedKeys.end())
          << key;
  }
};

TEST_F(DumpCompareTest, ChangedRegistersAreListedAndRestoredFromTheirDifferences) {
  ASSERT_EQ(Run("reg dump").exitCode, 0);
  ASSERT_EQ(Run("reg dump -o a.txt").exitCode, 0);
  ChangeRegisters();
  ASSERT_EQ(Run("reg dump -o b.txt").exitCode, 0);

  CliRun compare = Run("dump compare b.txt a.txt");
  EXPECT_EQ(compare.exitCode, 1) << compare.err;
  EXPECT_THAT(compare.out, StartsWith("Addr           Read           Target         Status"));
  ExpectChangedKeys(compare.out);

  CliRun restore = Run("dump restore a.txt --from b.txt --yes");
  ASSERT_EQ(restore.exitCode, 0) << restore.err;
  EXPECT_EQ(std::count(restore.out.begin(), restore.out.end(), '\n'),
            static_cast<long>(ReportKeys(compare.out).size()))
      << restore.out;
  ASSERT_EQ(Run("reg dump -o c.txt").exitCode, 0);
  EXPECT_EQ(ReadAll(folder_ / "c.txt"), ReadAll(folder_ / "a.txt"));
  CliRun same = Run("dump compare c.txt a.txt");
  EXPECT_EQ(same.exitCode, 0) << same.out;
  EXPECT_THAT(same.out, HasSubstr(", Diff count: 0\r\n"));
}

TEST_F(DumpCompareTest, ALiveRestoreLeavesTheDeviceHoldingTheBackup) {
  ASSERT_EQ(Run("reg dump").exitCode, 0);
  ASSERT_EQ(Run("reg dump -o a.txt --encrypt").exitCode, 0);
  ChangeRegisters();
  CliRun device = Run("dump compare --device a.txt --encrypt");
  EXPECT_EQ(device.exitCode, 1) << device.err;
  ExpectChangedKeys(device.out);

  CliRun restore = Run("dump restore a.txt --encrypt");
  ASSERT_EQ(restore.exitCode, 0) << restore.err;
  for (const std::string& key : kChangedKeys) EXPECT_THAT(restore.out, HasSubstr(key));
  ASSERT_EQ(Run("reg dump -o c.txt --encrypt").exitCode, 0);
  EXPECT_EQ(ReadAll(folder_ / "c.txt"), ReadAll(folder_ / "a.txt"));
  CliRun again = Run("dump compare --device a.txt --encrypt --all");
  EXPECT_EQ(again.exitCode, 0) << again.err;
  EXPECT_THAT(again.out, HasSubstr(", Diff count: 0\r\n"));
  EXPECT_THAT(again.out, HasSubstr("OK"));
}

// `dump` with the value of `key` replaced by `value` ("0x0010", "5A").
std::string WithValue(std::string dump, const std::string& key, const std::string& value) {
  const size_t at = dump.find("\r\n" + key + "=");
  EXPECT_NE(at, std::string::npos) << key;
  if (at != std::string::npos) dump.replace(at + key.size() + 3, 2, value);
  return dump;
}

// A register that does not take its value (0x0000 is read-only) is named at the end, and the
// restore writes the others: nothing says it stopped. Both from a file and from the device.
TEST_F(DumpCompareTest, ARegisterThatDoesNotTakeItsValueIsNamedAndTheOthersAreWritten) {
  ASSERT_EQ(Run("reg dump").exitCode, 0);
  ASSERT_EQ(Run("reg dump -o a.txt").exitCode, 0);
  const std::string dump = ReadAll(folder_ / "a.txt");
  auto value = [&](const std::string& key) {
    const size_t at = dump.find("\r\n" + key + "=") + key.size() + 3;
    return static_cast<unsigned>(std::stoul(dump.substr(at, 2), nullptr, 16));
  };
  char id[4], scratch[4];
  std::snprintf(id, sizeof id, "%02X", value("0x0000") ^ 0xFF);
  std::snprintf(scratch, sizeof scratch, "%02X", value("0x0010") ^ 0x5A);
  Write("b.txt", WithValue(WithValue(dump, "0x0000", id), "0x0010", scratch));
  for (const std::string from : {" --from a.txt --yes", ""}) {
    ASSERT_EQ(Run("reg write 0x0010 0x" + dump.substr(dump.find("\r\n0x0010=") + 9, 2)).exitCode,
              0);
    CliRun restore = Run("dump restore b.txt" + from);
    EXPECT_EQ(restore.exitCode, 1) << from;
    EXPECT_THAT(restore.err,
                HasSubstr("1 register(s) did not read back the value written: 0x0000."))
        << from << restore.err;
    EXPECT_THAT(restore.err, HasSubstr("1 register(s) written: 0x0010.")) << from << restore.err;
    EXPECT_THAT(restore.err, ::testing::Not(HasSubstr("stopped"))) << from;
    EXPECT_THAT(restore.err, ::testing::Not(HasSubstr("not written"))) << from;
    EXPECT_EQ(Run("reg read 0x0010").out, std::string(scratch) + "\n") << from;
  }
}

// A register of controller 55 that keeps every bit written, at offset 0xC0 or above of a 32-bit
// page that starts above offset 0: one that a listing from offset 0 would leave out.
std::string LateWritableWord() {
  const datagen::ControllerSource c = datagen::BuildController(55);
  for (const datagen::RegisterSource& reg : c.registers32) {
    const auto page = std::find_if(c.pages32.begin(), c.pages32.end(),
                                   [&](const auto& p) { return p.pageId == reg.address >> 8; });
    if (page != c.pages32.end() && page->first > 0 && (reg.address & 0xFF) >= 0xC0 &&
        (reg.readOnly | reg.writeOnly | reg.reserved) == 0 &&
        reg.fault.kind == datagen::FaultKind::None) {
      char key[16];
      std::snprintf(key, sizeof key, "0x%08X", reg.address);
      return key;
    }
  }
  ADD_FAILURE() << "no such register";
  return "0x00000000";
}

TEST_F(DumpCompareTest, ThirtyTwoBitDumpsRestoreToo) {
  const std::string chip = "--chip 55 ", key = LateWritableWord();
  ASSERT_EQ(Run(chip + "reg dump --32bit -o a.txt").exitCode, 0);
  EXPECT_THAT(ReadAll(folder_ / "a.txt"), HasSubstr(key + "="));
  CliRun read = Run(chip + "reg read " + key);
  ASSERT_EQ(read.exitCode, 0) << read.err;
  char value[16];
  std::snprintf(value, sizeof value, "0x%08lX", std::stoul(read.out, nullptr, 16) ^ 0xA5A5F00F);
  ASSERT_EQ(Run(chip + "reg write " + key + " " + value).exitCode, 0);
  CliRun differ = Run(chip + "dump compare --device a.txt --32bit");
  EXPECT_EQ(differ.exitCode, 1) << differ.err;
  EXPECT_THAT(differ.out, HasSubstr(key));
  EXPECT_THAT(differ.out, HasSubstr(", Diff count: 1\r\n"));
  CliRun restore = Run(chip + "dump restore a.txt --32bit");
  ASSERT_EQ(restore.exitCode, 0) << restore.err;
  ASSERT_EQ(Run(chip + "reg dump --32bit -o b.txt").exitCode, 0);
  EXPECT_EQ(ReadAll(folder_ / "b.txt"), ReadAll(folder_ / "a.txt"));
}

TEST_F(DumpCompareTest, BadFilesExitWithTwoAndSayWhy) {
  ASSERT_EQ(Run("reg dump --pages 0x00-0x02").exitCode, 0);
  ASSERT_EQ(Run("reg dump --pages 0x00-0x02 -o a.txt").exitCode, 0);
  ASSERT_EQ(Run("reg dump --pages 0x00-0x02 -o e.bin --encrypt").exitCode, 0);
  const std::string dump = ReadAll(folder_ / "a.txt");
  Write("zero.txt", "[ReadAll]\r\nScalerID=0\r\n0x0000=00\r\n");
  Write("cut.txt", dump.substr(0, dump.size() - 4));
  Write("other.txt", "[ReadAll]\r\nScalerID=37\r\n0x0000=00\r\n");
  const struct {
    std::string arguments;
    std::string message;
  } cases[] = {
      {"missing.txt a.txt", "cannot read"},
      {"zero.txt a.txt", "Current file is illegal!"},
      {"a.txt zero.txt", "Backup file is illegal!"},
      {"a.txt cut.txt", "it was cut short"},
      {"e.bin a.txt", "Current file is illegal!"},
      {"a.txt other.txt", "Their scaler ID is diffrent, do you want to continue?"},
      {"a.txt", "dump compare takes CURRENT BACKUP"},
  };
  for (const auto& c : cases) {
    CliRun run = Run("dump compare " + c.arguments);
    EXPECT_EQ(run.exitCode, 2) << c.arguments;
    EXPECT_THAT(run.err, HasSubstr(c.message)) << c.arguments;
  }
  EXPECT_EQ(Run("dump compare e.bin a.txt --encrypt").exitCode, 0);
  CliRun yes = Run("dump compare a.txt other.txt --yes");
  EXPECT_EQ(yes.exitCode, 1) << yes.err;
}

TEST_F(DumpCompareTest, DecryptSavesTheDumpAsPlainText) {
  ASSERT_EQ(Run("reg dump --pages 0x00-0x02").exitCode, 0);
  ASSERT_EQ(Run("reg dump --pages 0x00-0x02 -o a.txt").exitCode, 0);
  ASSERT_EQ(Run("reg dump --pages 0x00-0x02 -o e.bin --encrypt").exitCode, 0);
  ASSERT_NE(ReadAll(folder_ / "e.bin"), ReadAll(folder_ / "a.txt"));
  CliRun decrypt = Run("dump decrypt e.bin -o d.txt");
  ASSERT_EQ(decrypt.exitCode, 0) << decrypt.err;
  EXPECT_EQ(ReadAll(folder_ / "d.txt"), ReadAll(folder_ / "a.txt"));
  Write("junk.bin", std::string(64, '\x5A'));
  CliRun junk = Run("dump decrypt junk.bin -o j.txt");
  EXPECT_EQ(junk.exitCode, 1);
  EXPECT_THAT(junk.err, HasSubstr("does not decrypt to a Read All dump"));
  EXPECT_FALSE(std::filesystem::exists(folder_ / "j.txt"));
}

}  // namespace
}  // namespace vorlik::cli::testing
