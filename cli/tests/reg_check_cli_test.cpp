// vorlik-cli reg check end to end on the simulated monitor: each check on controller 65 prints
// the planted faults of its kind and fails, writes its workbook on request, and refuses damaged
// information files.
#include <fcntl.h>
#include <gmock/gmock.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "cli/tests/cli_test_fixture.h"
#include "libs/spreadsheet/tests/crafted_zip.h"
#include "libs/spreadsheet/tests/xlsx_peek.h"
#include "tools/datagen/controller_source.h"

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
  std::vector<std::string> lines = Lines(run.out);
  ASSERT_GE(lines.size(), 3u);
  // The closing line exactly as the check writes it, the manual count on a line of its own.
  EXPECT_THAT(lines.back(), ::testing::MatchesRegex("Manually: [1-9][0-9]*"));
  lines.pop_back();
  EXPECT_THAT(lines.back(), ::testing::MatchesRegex("Total count: [1-9][0-9]*, Error count: " +
                                                    std::to_string(lines.size() - 1)));
  lines.pop_back();  // one line per failure is left
  for (size_t k = 0; k < lines.size(); ++k)
    EXPECT_THAT(lines[k], ::testing::MatchesRegex("0x[0-9A-F]{4}\t[0-9 :]+\t[^\t]+\t[^\t]+"));
  const auto sheets = spreadsheet::testing::PeekWorkbook((folder_ / "r.xlsx").string());
  ASSERT_TRUE(sheets);
  ASSERT_EQ(sheets->size(), 3u);
  EXPECT_EQ((*sheets)[1].name, "DummyCheck");
  EXPECT_EQ((*sheets)[2].name, "Manually");
  EXPECT_EQ((*sheets)[1].LastRow(), static_cast<int>(lines.size() + 1));  // header + failures
  EXPECT_EQ((*sheets)[1].cells.at({1, 6}).text, "已确认");
  EXPECT_EQ((*sheets)[1].cells.at({2, 1}).text, lines[0].substr(0, 6));
  EXPECT_GT((*sheets)[2].LastRow(), 1);

  // The same report as text, through the command line's own reader.
  const CliRun shown = Run("report show r.xlsx --sheet DummyCheck");
  ASSERT_EQ(shown.exitCode, 0) << shown.err;
  const std::vector<std::string> rows = Lines(shown.out);
  ASSERT_EQ(rows.size(), lines.size() + 2);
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
  const std::vector<std::string> defaultLines = Lines(byDefault.out);
  ASSERT_EQ(defaultLines.size(), Planted(datagen::FaultKind::WrongReset) + 2);
  EXPECT_THAT(defaultLines[defaultLines.size() - 2],
              ::testing::MatchesRegex("Total count: [0-9]+, Different count: " +
                                      std::to_string(Planted(datagen::FaultKind::WrongReset))));
  EXPECT_THAT(defaultLines.back(), ::testing::MatchesRegex("Manually: [0-9]+"));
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

// Runs vorlik-cli in the test's folder, sends it Ctrl-C (SIGINT) after `interruptAfter` and waits
// up to `deadline` for it to end; a program still running then is killed and the run has no
// exit code.
struct InterruptedRun {
  int exitCode = -1;
  bool endedInTime = false;
  std::string err;
};

class InterruptedCheckTest : public CliTest {
 protected:
  InterruptedRun RunInterrupted(std::vector<std::string> arguments,
                                std::chrono::milliseconds interruptAfter) {
    const std::string errPath = (folder_ / "stderr").string();
    const pid_t child = fork();
    if (child == 0) {
      const int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      const int null = open("/dev/null", O_RDWR);
      const std::string program = programFolder_ + "vorlik-cli";
      const std::string state = (folder_ / "sim.state").string();
      std::vector<char*> argv{const_cast<char*>(program.c_str())};
      for (auto& a : arguments) argv.push_back(a.data());
      argv.push_back(nullptr);
      if (err >= 0 && null >= 0 && dup2(null, 0) == 0 && dup2(null, 1) == 1 && dup2(err, 2) == 2 &&
          chdir(folder_.c_str()) == 0 && setenv("VORLIK_SIM_STATE", state.c_str(), 1) == 0)
        execv(program.c_str(), argv.data());
      _exit(127);
    }
    InterruptedRun run;
    if (child < 0) return run;
    std::this_thread::sleep_for(interruptAfter);
    kill(child, SIGINT);
    int status = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (waitpid(child, &status, WNOHANG) == 0) {
      if (std::chrono::steady_clock::now() > deadline) {
        kill(child, SIGKILL);
        waitpid(child, &status, 0);
        run.err = ReadAll(errPath);
        return run;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    run.endedInTime = true;
    if (WIFEXITED(status)) run.exitCode = WEXITSTATUS(status);
    run.err = ReadAll(errPath);
    return run;
  }
};

// One record on chip 65's command-selected port 0x0361 (32 indexes) with index 0xFFFFFFFF: the
// check used to read the port for ever and not hear Ctrl-C. Now the file is refused at once.
TEST_F(InterruptedCheckTest, TheCraftedReserveFileIsRefusedAndNeverRunsOn) {
  const InterruptedRun run =
      RunInterrupted({"--chip", "65", "reg", "check", "reserve", "--info",
                      VORLIK_CHECK_FIXTURES "reserve_runaway_index.bin"},
                     std::chrono::milliseconds(500));
  ASSERT_TRUE(run.endedInTime) << run.err;
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_THAT(run.err, HasSubstr("Record 1 of the register information file (type 2, address "
                                 "0x0361, sub-address 0xFFFFFFFF)"));
  EXPECT_THAT(run.err, HasSubstr("the 32 indexes of port 0x0361"));
  EXPECT_THAT(run.err, HasSubstr("Out of port range! ErrorCode:0x20E"));
}

// On a slow bus the installed reserve check takes long; Ctrl-C cancels it as it does a Read All.
TEST_F(InterruptedCheckTest, CtrlCCancelsAReserveCheck) {
  const InterruptedRun run = RunInterrupted(
      {"--chip", "65", "--sim", "delay-us=300", "reg", "check", "reserve"},
      std::chrono::milliseconds(800));
  ASSERT_TRUE(run.endedInTime) << run.err;
  EXPECT_EQ(run.exitCode, 130);  // 128 + SIGINT, as shells expect of an interrupted command
  EXPECT_THAT(run.err, HasSubstr("User cancel! ErrorCode:0x20C"));
}

}  // namespace
}  // namespace vorlik::cli::testing
