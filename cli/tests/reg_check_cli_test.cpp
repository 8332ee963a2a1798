// vorlik-cli reg check end to end on the simulated monitor: each check on controller 65 prints
// the planted faults of its kind and fails, writes its workbook on request, and refuses damaged
// information files.
#include <gmock/gmock.h>

#include <sys/stat.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "cli_test_fixture.h"
#include "controller_source.h"
#include "crafted_zip.h"
#include "xlsx_peek.h"

namespace vorlik::cli::testing {
namespace {

using ::testing::HasSubstr;

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

size_t Planted(datagen::FaultKind kind) {
  size_t count = 0;
  for (const auto& reg : datagen::BuildController(65).registers) count += reg.fault.kind == kind;
  return count;
}

TEST_F(CliTest, DummyCheckPrintsTheStuckBitsAndWritesTheReport) {
  const CliRun run = Run("--chip 65 reg check dummy -o r.xlsx");
  EXPECT_EQ(run.exitCode, 1) << run.err;
  const std::vector<std::string> lines = Lines(run.out);
  ASSERT_GE(lines.size(), 2u);
  EXPECT_THAT(lines.back(), ::testing::StartsWith("Total count: "));
  EXPECT_THAT(lines.back(), HasSubstr(", Error count: " + std::to_string(lines.size() - 1)));
  for (size_t k = 0; k + 1 < lines.size(); ++k)
    EXPECT_THAT(lines[k], ::testing::MatchesRegex("0x[0-9A-F]{4}\t[0-9 :]+\t[^\t]+\t[^\t]+"));
  const auto sheets = spreadsheet::testing::PeekWorkbook((folder_ / "r.xlsx").string());
  ASSERT_TRUE(sheets);
  ASSERT_EQ(sheets->size(), 3u);
  EXPECT_EQ((*sheets)[1].name, "DummyCheck");
  EXPECT_EQ((*sheets)[2].name, "Manually");
  EXPECT_EQ((*sheets)[1].LastRow(), static_cast<int>(lines.size()));  // header + one per failure
  EXPECT_EQ((*sheets)[1].cells.at({1, 6}).text, "已确认");
  EXPECT_EQ((*sheets)[1].cells.at({2, 1}).text, lines[0].substr(0, 6));
  EXPECT_GT((*sheets)[2].LastRow(), 1);

  // The same report as text, through the command line's own reader.
  const CliRun shown = Run("report show r.xlsx --sheet DummyCheck");
  ASSERT_EQ(shown.exitCode, 0) << shown.err;
  const std::vector<std::string> rows = Lines(shown.out);
  ASSERT_EQ(rows.size(), lines.size() + 1);
  EXPECT_EQ(rows[0], "[DummyCheck]");
  EXPECT_EQ(rows[1], "Addr\tBits\tWrite\tRead\tPIC\t已确认\tComments");
  EXPECT_EQ(rows[2].substr(0, rows[2].find('\t')), lines[0].substr(0, 6));
  EXPECT_EQ(Run("report show r.xlsx --sheet Nothing").exitCode, 1);
  Write("plain.xlsx", "plain text");
  const CliRun plain = Run("report show plain.xlsx");
  EXPECT_EQ(plain.exitCode, 1);
  EXPECT_THAT(plain.err, HasSubstr("not a workbook"));
}

TEST_F(CliTest, CheckAtTheTopIsTheRegisterCheck) {
  const CliRun top = Run("--chip 65 check dummy --report r.xlsx");
  const CliRun reg = Run("--chip 65 reg check dummy");
  EXPECT_EQ(top.exitCode, 1) << top.err;
  EXPECT_EQ(top.out, reg.out);
  EXPECT_TRUE(std::filesystem::exists(folder_ / "r.xlsx"));
}

TEST_F(CliTest, DefaultAndReserveChecksFindTheirFaults) {
  const CliRun byDefault = Run("--chip 65 reg check default");
  EXPECT_EQ(byDefault.exitCode, 1) << byDefault.err;
  EXPECT_EQ(Lines(byDefault.out).size(), Planted(datagen::FaultKind::WrongReset) + 1);
  EXPECT_THAT(byDefault.out, HasSubstr("Different count: " +
                                       std::to_string(Planted(datagen::FaultKind::WrongReset))));
  const CliRun reserve = Run("--chip 65 reg check reserve -o r.xlsx");
  EXPECT_EQ(reserve.exitCode, 1) << reserve.err;
  const std::vector<std::string> lines = Lines(reserve.out);
  ASSERT_EQ(lines.size(), Planted(datagen::FaultKind::LeakyReserved) + 1);
  EXPECT_THAT(lines[0], ::testing::StartsWith("ReserveErrorW\t0x"));
  const auto sheets = spreadsheet::testing::PeekWorkbook((folder_ / "r.xlsx").string());
  ASSERT_TRUE(sheets);
  EXPECT_EQ((*sheets)[1].name, "ReserveErrorR");
  EXPECT_EQ((*sheets)[1].LastRow(), 1);
  EXPECT_EQ((*sheets)[2].name, "ReserveErrorW");
  EXPECT_EQ((*sheets)[2].LastRow(), static_cast<int>(lines.size()));
}

TEST_F(CliTest, DdrCheckPassesOnAHealthyWindow) {
  const CliRun run = Run("--chip 65 reg check ddr");
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_THAT(run.out, HasSubstr("Error count: 0"));
}

// Where LibreOffice is installed, it must take the report as it is; nothing here needs it.
TEST_F(CliTest, LibreOfficeConvertsAReportWhenInstalled) {
  if (std::system("command -v soffice >/dev/null 2>&1") != 0) GTEST_SKIP() << "no LibreOffice";
  ASSERT_EQ(Run("--chip 65 reg check dummy -o r.xlsx").exitCode, 1);
  const std::string convert = "cd '" + folder_.string() +
                              "' && soffice --headless --convert-to csv r.xlsx >/dev/null 2>&1";
  ASSERT_EQ(std::system(convert.c_str()), 0);
  EXPECT_TRUE(std::filesystem::exists(folder_ / "r.csv"));
}

// A report that cannot be written fails the command, and the check's results are printed all the
// same; what cannot be a workbook at all is refused before the check runs.
TEST_F(CliTest, AFailedReportKeepsTheResultsAndWhatIsNoFileIsRefusedFirst) {
  Write("notes.xlsx", "plain text");
  const CliRun run = Run("--chip 65 reg check dummy -o notes.xlsx");
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_THAT(run.out, HasSubstr("Total count: "));
  EXPECT_THAT(run.err, HasSubstr("notes.xlsx cannot be opened: it is not a workbook (no zip archive)"));
  EXPECT_EQ(ReadAll(folder_ / "notes.xlsx"), "plain text");

  ASSERT_EQ(mkfifo((folder_ / "pipe.xlsx").c_str(), 0644), 0);
  const CliRun pipe = Run("--chip 65 reg check dummy -o pipe.xlsx");
  EXPECT_EQ(pipe.exitCode, 2);
  EXPECT_EQ(pipe.out, "");  // the check did not run
  EXPECT_THAT(pipe.err, HasSubstr("Save file fail! pipe.xlsx is not a file (a device or a pipe)"));
}

// Crafted workbooks end at once with the limit they met, printing nothing.
TEST_F(CliTest, ReportShowRefusesWorkbooksTooLargeToPrint) {
  ASSERT_TRUE(spreadsheet::testing::WriteZip(
      (folder_ / "far.xlsx").string(),
      spreadsheet::testing::OneSheetWorkbook("<sheetData><row><c r=\"A1048576\"><v>1</v></c>"
                                             "<c r=\"XFD1\"><v>2</v></c></row></sheetData>")));
  const CliRun far = Run("report show far.xlsx");
  EXPECT_EQ(far.exitCode, 1);
  EXPECT_EQ(far.out, "");
  EXPECT_THAT(far.err, HasSubstr("the sheet \"S\" (1048576 rows, 16384 columns) would be"));
}

TEST_F(CliTest, DamagedInformationFilesAreRefused) {
  struct Case {
    const char* bytes;
    size_t size;
    const char* message;
  } cases[] = {
      {"", 0, "The register information file is damaged"},
      {"DUMMY\0\0\0\x05\0\0\0\x28\0\0\0", 16, "The register information file is damaged"},
  };
  for (const Case& c : cases) {
    Write("bad.bin", std::string(c.bytes, c.size));
    const CliRun run = Run("--chip 65 reg check dummy --info bad.bin -o r.xlsx");
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_THAT(run.err, HasSubstr(c.message));
    EXPECT_FALSE(std::filesystem::exists(folder_ / "r.xlsx"));
  }
  std::string unsorted("DUMMY\0\0\0\x02\0\0\0\x28\0\0\0", 16);
  unsorted += std::string("\x20\x00\x00\x00", 4) + std::string(36, '\0');
  unsorted += std::string("\x10\x00\x00\x00", 4) + std::string(36, '\0');
  Write("unsorted.bin", unsorted);
  const CliRun run = Run("--chip 65 reg check dummy --info unsorted.bin");
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_THAT(run.err, HasSubstr("This file is illegal!"));
  const CliRun missing = Run("--chip 65 reg check default --info none.bin");
  EXPECT_EQ(missing.exitCode, 1);
  EXPECT_THAT(missing.err, HasSubstr("Default reg file does't exist!"));
  EXPECT_EQ(Run("--chip 65 reg check frob").exitCode, 2);
}

}  // namespace
}  // namespace vorlik::cli::testing
