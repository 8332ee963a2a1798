// A check report added to workbooks a spreadsheet program made (written here with openpyxl):
// every part the report does not need is the same bytes afterwards, and openpyxl, a reader apart
// from ours, reads the user's sheets back as they were (values, types, styles, merges, widths,
// hidden sheets) and the report's sheets as laid out. Then the saves that must keep the file's
// mode and link, or refuse and leave it untouched.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>

#include "common/files/file_replace.h"
#include "plugins/regdesk/core/report/check_report.h"

namespace vorlik::regdesk {
namespace {

namespace fs = std::filesystem;

constexpr char kPython[] = "/usr/bin/python3";

class NoProgress : public ProgressSink {
 public:
  void SetRange(int) override {}
  void SetPosition(int) override {}
  void ShowTitle(std::string_view) override {}
};

// The output of a command, and whether it ended well.
std::pair<bool, std::string> Output(const std::string& command) {
  std::string out;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return {false, out};
  char buffer[4096];
  for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
  return {pclose(pipe) == 0, out};
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

class CheckReportWorkbookTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (std::system((std::string(kPython) + " -c 'import openpyxl' 2>/dev/null").c_str()) != 0)
      GTEST_SKIP() << "python3-openpyxl is not installed (scripts/install-deps installs it)";
    folder = ::testing::TempDir() + "check_report_workbooks_" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name() + "/";
    fs::remove_all(folder);
    fs::create_directories(folder);
    request = {folder + "book.xlsx", VORLIK_BIN_DIR, std::string(VORLIK_BIN_DIR) + "TLD3565/"};
    outcome.results = {{"0x1234", "3 : 0", "0x0F", "0x00", "", 3}};
    outcome.manual = {{"0x0001", "0", "", "", "Manually check", 1}};
  }

  std::vector<std::string> Fixtures(const std::string& what, const std::string& path) {
    const auto [ok, out] = Output(std::string(kPython) + " " VORLIK_WORKBOOK_FIXTURES " " + what +
                                  " '" + path + "'");
    EXPECT_TRUE(ok) << what << " " << path << "\n" << out;
    return Lines(out);
  }
  void Make(const std::string& kase) {
    ASSERT_TRUE(Output(std::string(kPython) + " " VORLIK_WORKBOOK_FIXTURES " make " + kase + " '" +
                       request.path + "'")
                    .first);
  }
  int32_t Report() { return WriteCheckReport(request, CheckKind::kDummy, outcome, prompt, progress); }

  std::string folder;
  ReportRequest request;
  CheckOutcome outcome;
  platform::ScriptedPrompt prompt;
  NoProgress progress;
};

// The lines openpyxl reads of the user's sheets, a renamed sheet under its old name; after a
// report (`reported`) without the report's own sheets.
std::vector<std::string> SheetLines(const std::vector<std::string>& described,
                                    const std::map<std::string, std::string>& oldNames,
                                    bool reported) {
  std::vector<std::string> lines;
  for (std::string line : described) {
    if (line.starts_with("name|")) continue;
    const size_t start = line.find('|') + 1, end = line.find('|', start);
    const std::string sheet = line.substr(start, end - start);
    if (const auto old = oldNames.find(sheet); old != oldNames.end()) {
      line.replace(start, end - start, old->second);
    } else if (reported && (sheet == "DummyCheck" || sheet == "Manually")) {
      continue;  // the report's own
    }
    lines.push_back(line);
  }
  return lines;
}

TEST_F(CheckReportWorkbookTest, TheUsersSheetsAndPartsStayAsTheyWere) {
  const std::set<std::string> listing = {"xl/workbook.xml", "xl/_rels/workbook.xml.rels",
                                         "[Content_Types].xml", "docProps/app.xml",
                                         "xl/styles.xml"};
  struct Case {
    const char* name;
    std::map<std::string, std::string> renamed;  // new name -> old
    std::vector<std::string> sheets;             // the names afterwards
    std::vector<std::string> definedNames;
  } cases[] = {
      {"everything",
       {{"DummyCheck_Backup", "DummyCheck"}, {"Manually_Backup", "Manually"}},
       {"Notes", "Hidden", "DummyCheck_Backup", "Manually_Backup", "DummyCheck", "Manually"},
       {"name|OldFirst|DummyCheck_Backup!$A$2", "name|Price|Notes!$B$2"}},
      {"long_text", {}, {"Notes", "DummyCheck", "Manually"}, {}},
      {"backup_chain",
       {{"DummyCheck_Backup1", "DummyCheck"}, {"Manually_Backup1", "Manually"}},
       {"Notes", "DummyCheck_Backup", "DummyCheck_Backup1", "Manually_Backup", "Manually_Backup1",
        "DummyCheck", "Manually"},
       {}},
      {"quoted", {}, {"Notes", "'quoted'", "DummyCheck", "Manually"}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Make(c.name);
    const std::vector<std::string> partsBefore = Fixtures("parts", request.path);
    const std::vector<std::string> before = Fixtures("describe", request.path);
    ASSERT_EQ(Report(), 0) << ::testing::PrintToString(prompt.MessageTexts());
    const std::vector<std::string> partsAfter = Fixtures("parts", request.path);
    const std::vector<std::string> after = Fixtures("describe", request.path);

    // Byte for byte: every part but those that list sheets and styles.
    const std::set<std::string> kept(partsAfter.begin(), partsAfter.end());
    for (const std::string& part : partsBefore) {
      if (listing.contains(part.substr(0, part.find(' ')))) continue;
      EXPECT_TRUE(kept.contains(part)) << part;
    }
    EXPECT_EQ(partsAfter.size(), partsBefore.size() + 2);  // the two new sheets

    // openpyxl reads the user's sheets as before, renamed ones included.
    EXPECT_EQ(SheetLines(after, c.renamed, true), SheetLines(before, {}, false));
    std::vector<std::string> sheets, names;
    for (const std::string& line : after) {
      if (line.starts_with("sheet|")) sheets.push_back(line.substr(6, line.rfind('|') - 6));
      if (line.starts_with("name|")) names.push_back(line);
    }
    EXPECT_EQ(sheets, c.sheets);
    EXPECT_EQ(names, c.definedNames);

    // The report's sheets as laid out: the header filled, the body in 9 point text cells.
    const std::set<std::string> described(after.begin(), after.end());
    for (const char* line :
         {"cell|DummyCheck|A1|s|'Addr'|@|bold=False|fill=FFFFC000|font=微软雅黑 12.0",
          "cell|DummyCheck|F1|s|'已确认'|@|bold=False|fill=FFFFC000|font=微软雅黑 12.0",
          "cell|DummyCheck|A2|s|'0x1234'|@|bold=False|fill=|font=微软雅黑 9.0",
          "cell|DummyCheck|D2|s|'0x00'|@|bold=False|fill=|font=微软雅黑 9.0",
          "cell|Manually|G2|s|'Manually check'|@|bold=False|fill=|font=微软雅黑 9.0",
          "width|DummyCheck|G|30.7109375"})
      EXPECT_TRUE(described.contains(line)) << line;
  }
}

TEST_F(CheckReportWorkbookTest, AReportKeepsTheModeAndTheLinkOfTheWorkbook) {
  Make("long_text");
  ASSERT_EQ(chmod(request.path.c_str(), 0600), 0);
  const std::string link = folder + "link.xlsx";
  fs::create_symlink(request.path, link);
  request.path = link;
  ASSERT_EQ(Report(), 0);
  EXPECT_TRUE(fs::is_symlink(link));
  struct stat status {};
  ASSERT_EQ(stat((folder + "book.xlsx").c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 07777, 0600u);
  EXPECT_EQ(Fixtures("describe", folder + "book.xlsx").front(), "sheet|Notes|visible");
  // Nothing but the workbook and its link in the folder: no temporary file is left.
  size_t entries = 0;
  for ([[maybe_unused]] const auto& entry : fs::directory_iterator(folder)) ++entries;
  EXPECT_EQ(entries, 2u);
}

// The report's result and its last message, written as an ordinary user would: root may write
// any file, so under root the report runs in a child process as the user nobody.
std::pair<int32_t, std::string> ReportAsUser(const std::function<int32_t(platform::ScriptedPrompt&)>& report) {
  platform::ScriptedPrompt prompt;
  if (geteuid() != 0) {
    const int32_t result = report(prompt);
    return {result, prompt.MessageTexts().empty() ? "" : prompt.MessageTexts().back()};
  }
  int channel[2];
  if (pipe(channel) != 0) return {-1, "no pipe"};
  const pid_t child = fork();
  if (child == 0) {
    close(channel[0]);
    if (setgid(65534) != 0 || setuid(65534) != 0) _exit(1);
    const int32_t result = report(prompt);
    const std::string message = std::to_string(result) + "\n" +
                                (prompt.MessageTexts().empty() ? "" : prompt.MessageTexts().back());
    _exit(write(channel[1], message.data(), message.size()) == static_cast<ssize_t>(message.size()) ? 0 : 1);
  }
  close(channel[1]);
  std::string out;
  char buffer[4096];
  for (ssize_t n; (n = read(channel[0], buffer, sizeof buffer)) > 0;) out.append(buffer, static_cast<size_t>(n));
  close(channel[0]);
  int status = 0;
  waitpid(child, &status, 0);
  const size_t end = out.find('\n');
  if (end == std::string::npos) return {-1, out};
  return {std::stoi(out.substr(0, end)), out.substr(end + 1)};
}

TEST_F(CheckReportWorkbookTest, WorkbooksThatCannotBeWrittenAreRefusedUntouched) {
  fs::permissions(folder, fs::perms::all);  // the ordinary user may make files here
  Make("everything");
  ASSERT_EQ(chmod(request.path.c_str(), 0444), 0);
  const std::string bytes = ReadBytes(request.path);
  const auto [result, message] = ReportAsUser([this](platform::ScriptedPrompt& asked) {
    return WriteCheckReport(request, CheckKind::kDummy, outcome, asked, progress);
  });
  EXPECT_EQ(result, kResultCreateReportFail);
  EXPECT_EQ(message, files::SaveFailureMessage(request.path, EACCES));
  EXPECT_EQ(ReadBytes(request.path), bytes);
  struct stat status {};
  ASSERT_EQ(stat(request.path.c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 07777, 0444u);

  // A pipe is refused before anything reads it (reading would wait for a writer for ever).
  request.path = folder + "pipe.xlsx";
  ASSERT_EQ(mkfifo(request.path.c_str(), 0644), 0);
  EXPECT_EQ(Report(), kResultCreateReportFail);
  ASSERT_EQ(prompt.MessageTexts().size(), 1u);
  EXPECT_EQ(prompt.MessageTexts()[0], std::string(files::kSaveFailMessage) + " " + request.path +
                                          " is not a file (a device or a pipe): it is left alone.");
  EXPECT_TRUE(fs::is_fifo(request.path));
}

}  // namespace
}  // namespace vorlik::regdesk
