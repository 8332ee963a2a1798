// vorlik-cli mdio end to end on the simulated controller 52, and the 32-bit dump of controller
// 55's page 0x1005.
#include <gmock/gmock.h>

#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "cli/tests/cli_test_fixture.h"

namespace vorlik::cli::testing {
namespace {

using ::testing::HasSubstr;

// This version keeps each line's carriage return, so the lines of a 32-bit dump below can be
// matched with a trailing "\r".
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

TEST_F(CliTest, MdioWritesAndReadsEachSide) {
  // The DFP side (the default) and the UFP side hold separate values at the same address, and each
  // read prints four uppercase hex digits.
  ASSERT_EQ(Run("--chip 52 mdio write 0x158 0x1234").exitCode, 0);
  ASSERT_EQ(Run("--chip 52 mdio write --ufp 0x158 0xbeef").exitCode, 0);
  CliRun dfp = Run("--chip 52 mdio read 0x158");
  ASSERT_EQ(dfp.exitCode, 0) << dfp.err;
  EXPECT_EQ(dfp.out, "1234\n");
  CliRun ufp = Run("--chip 52 mdio read --ufp 0x158");
  ASSERT_EQ(ufp.exitCode, 0) << ufp.err;
  EXPECT_EQ(ufp.out, "BEEF\n");
}

TEST_F(CliTest, MdioReadPrintsTheMapAsTheWindowShowsIt) {
  ASSERT_EQ(Run("--chip 52 mdio write --ufp 0x150 0x0A0B").exitCode, 0);
  for (const char* side : {"", " --ufp"}) {
    // An empty side reads the DFP map.
    CliRun run = Run(std::string("--chip 52 mdio read") + side);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::vector<std::string> lines = Lines(run.out);
    ASSERT_EQ(lines.size(), 8u) << run.out;
    // The map is printed as eight rows whose bases skip 0x010 to 0x0FF and 0x140. Each row is its
    // base followed by 16 cells, each " XXXX" or " ----".
    const char* bases[] = {"0x000", "0x100", "0x110", "0x120", "0x130", "0x150", "0x160", "0x170"};
    for (size_t row = 0; row < 8; ++row) {
      EXPECT_EQ(lines[row].substr(0, 5), bases[row]);
      EXPECT_TRUE(std::regex_match(lines[row].substr(5), std::regex("( ([0-9A-F]{4}|----)){16}")))
          << lines[row];
    }
    // 0x003 is no register on either side; 0x150 is one on the UFP side only.
    EXPECT_EQ(lines[0].substr(5 + 3 * 5, 5), " ----");
    // Cell n of a row starts at 5 + 5n. Cell 0 of the 0x150 row shows the written 0A0B only on the
    // UFP side.
    EXPECT_EQ(lines[5].substr(5, 5), *side ? " 0A0B" : " ----");
  }
}

TEST_F(CliTest, MdioRefusals) {
  struct Case {
    std::string arguments;
    int exitCode;
    std::string message;
  };
  // Without --chip there is no MDIO interface (status 1). An address outside the map, text that is
  // not a number, a value above 16 bits or a missing value is an argument error (status 2).
  const Case cases[] = {
      {"mdio read", 1, "no MDIO interface"},
      {"--chip 52 mdio read 0x140", 2, "not a register of the MDIO map"},
      {"--chip 52 mdio read 0x180", 2, "not a register of the MDIO map"},
      {"--chip 52 mdio read zz", 2, "not a register of the MDIO map"},
      {"--chip 52 mdio write 0x158 0x10000", 2, "VALUE"},
      {"--chip 52 mdio write 0x158", 2, "VALUE"},
      {"--chip 52 mdio", 2, "subcommand"},
  };
  for (const Case& c : cases) {
    CliRun run = Run(c.arguments);
    EXPECT_EQ(run.exitCode, c.exitCode) << c.arguments << "\n" << run.err;
    EXPECT_THAT(run.err, HasSubstr(c.message)) << c.arguments;
    // Each refusal prints nothing on stdout.
    EXPECT_EQ(run.out, "") << c.arguments;
  }
  CliRun help = Run("mdio read --help");
  EXPECT_EQ(help.exitCode, 0);
  EXPECT_THAT(help.out, HasSubstr("--ufp"));
}

TEST_F(CliTest, MdioOfALockedSideFailsWithItsMessage) {
  // Bit 6 of 0xFE20 locks the UFP side; its low bits are read-only.
  ASSERT_EQ(Run("--chip 52 reg write 0xFE20 0x40 --mask 0x3F").exitCode, 0);
  // With the UFP side locked, a read of that side fails with status 1 and its message, while the
  // DFP side still reads.
  CliRun ufp = Run("--chip 52 mdio read --ufp");
  EXPECT_EQ(ufp.exitCode, 1);
  EXPECT_THAT(ufp.err, HasSubstr("UFP Register Can't Read/Write!"));
  EXPECT_EQ(ufp.out, "");
  EXPECT_EQ(Run("--chip 52 mdio read").exitCode, 0);
}

TEST_F(CliTest, The32BitDumpOfOnePageListsOnlyItsWords) {
  CliRun run = Run("--chip 55 reg dump --32bit --pages 0x1005");
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_THAT(run.out, HasSubstr("\r\n0x001005C4="));
  const std::vector<std::string> lines = Lines(run.out);
  ASSERT_GT(lines.size(), 2u);
  for (size_t i = 2; i < lines.size(); ++i)
    EXPECT_TRUE(std::regex_match(lines[i], std::regex("0x001005[0-9A-F][048C]=[0-9A-F]{8}\r")))
        << lines[i];
}

}  // namespace
}  // namespace vorlik::cli::testing
