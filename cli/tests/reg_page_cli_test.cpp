// vorlik-cli reg page end to end on the simulated monitor: the grid's rows as text, "--" where the
// description has no register, the same values reg read gives.
#include <gmock/gmock.h>

#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "cli/tests/cli_test_fixture.h"

namespace vorlik::cli::testing {
namespace {

using ::testing::HasSubstr;

constexpr char kOffsets[] = "      0  1  2  3  4  5  6  7  8  9  A  B  C  D  E  F";

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The printed pages, each as its 18 lines.
std::vector<std::vector<std::string>> Pages(const std::string& out) {
  std::vector<std::vector<std::string>> pages(1);
  for (const std::string& line : Lines(out)) {
    if (line.empty()) {
      pages.emplace_back();
      continue;
    }
    pages.back().push_back(line);
  }
  return pages;
}

char Hex(int digit) {
  return "0123456789ABCDEF"[digit];
}

TEST_F(CliTest, RegPagePrintsEveryPageAsTheGridShowsIt) {
  const CliRun run = Run("reg page 0 --count 256");
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const auto pages = Pages(run.out);
  ASSERT_EQ(pages.size(), 256u);
  int reserved = 0, shown = -1;
  for (int page = 0; page < 256; ++page) {
    const std::vector<std::string>& lines = pages[page];
    ASSERT_EQ(lines.size(), 18u) << page;
    const std::string number{Hex(page >> 4), Hex(page & 0xF)};
    EXPECT_EQ(lines[0].substr(0, 8), "Page" + number + ": ") << page;
    EXPECT_EQ(lines[1], kOffsets);
    bool allDashes = true;
    for (int nibble = 0; nibble < 16; ++nibble) {
      const std::string& row = lines[2 + nibble];
      EXPECT_EQ(row.substr(0, 4), number + Hex(nibble) + "0");
      EXPECT_TRUE(std::regex_match(row.substr(4), std::regex("( ([0-9A-F]{2}|--)){16}"))) << row;
      allDashes = allDashes && row.substr(4).find_first_not_of(" -") == std::string::npos;
    }
    // The generator names reserved pages "Reserved": they have no register to show.
    if (lines[0] == "Page" + number + ": Reserved") {
      ++reserved;
      EXPECT_TRUE(allDashes) << page;
    } else if (!allDashes && shown < 0) {
      shown = page;
    }
  }
  EXPECT_GT(reserved, 0);
  ASSERT_GE(shown, 0);

  // The values are those reg read gives, cell by cell. Reading a stream port's data register moves
  // its index register on, so registers that differ between two reads are left out.
  const std::string first = "0x" + std::string{Hex(shown >> 4), Hex(shown & 0xF)} + "00";
  const CliRun page = Run("reg page " + std::to_string(shown));
  const CliRun read = Run("reg read " + first + " 256");
  const CliRun reread = Run("reg read " + first + " 256");
  ASSERT_EQ(page.exitCode, 0) << page.err;
  ASSERT_EQ(read.exitCode, 0) << read.err;
  ASSERT_EQ(reread.exitCode, 0) << reread.err;
  const std::vector<std::string> lines = Pages(page.out).front();
  ASSERT_EQ(lines.size(), 18u);
  int compared = 0;
  for (int offset = 0; offset < 256; ++offset) {
    const std::string cell = lines[2 + offset / 16].substr(5 + 3 * (offset % 16), 2);
    const std::string value = read.out.substr(3 * offset, 2);
    if (cell == "--" || value != reread.out.substr(3 * offset, 2)) continue;
    EXPECT_EQ(cell, value) << offset;
    ++compared;
  }
  EXPECT_GT(compared, 16);
}

TEST_F(CliTest, RegPageRefusesPagesBeyondTheMapAndReportsDeviceFailures) {
  for (const char* arguments :
       {"reg page 0x100", "reg page 0xFF --count 2", "reg page 0x10 --count 0", "reg page"}) {
    const CliRun run = Run(arguments);
    EXPECT_EQ(run.exitCode, 2) << arguments;
    EXPECT_EQ(run.out, "") << arguments;
  }
  const CliRun failed = Run("--sim fault=nack reg page 0x10");
  EXPECT_EQ(failed.exitCode, 1);
  EXPECT_EQ(failed.out, "");
  EXPECT_THAT(failed.err, HasSubstr("ErrorCode:0x"));
}

}  // namespace
}  // namespace vorlik::cli::testing
