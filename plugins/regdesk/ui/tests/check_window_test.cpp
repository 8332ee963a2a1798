// The check window opened from the register page, against the simulated monitor: the checks run
// in the progress window and list what the command line lists, a cancel stops them without a
// report, a failing device leaves the window usable, and bad information files are refused.
#include <gmock/gmock.h>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QHeaderView>
#include <QTableView>
#include <cstdio>
#include <filesystem>

#include "platform/core/code_page.h"
#include "platform/core/tests/command_lines.h"
#include "platform/qt/tests/test_application.h"
#include "platform/qt/window_message.h"
#include "plugins/regdesk/core/report/check_report.h"
#include "plugins/regdesk/ui/check_window.h"
#include "plugins/regdesk/ui/regdesk_messages.h"
#include "plugins/regdesk/ui/tests/regdesk_page_fixture.h"

namespace vorlik::regdesk::testing {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::StartsWith;
using Rows = std::vector<std::vector<std::string>>;
using platform::testing::CommandLines;

// Controller 65's installed register information files and manual lists.
constexpr char kInstalled[] = VORLIK_BIN_DIR "TLD3565/";

// A register information file of 40-byte records: (address, access, msb, lsb, default).
struct Record {
  uint16_t address;
  uint8_t access, msb, lsb, defaultValue;
};
std::string InfoFile(std::initializer_list<Record> records) {
  std::string bytes(16, '\0');
  bytes[8] = static_cast<char>(records.size());
  for (const Record& r : records) {
    std::string record(40, '\0');
    record[0] = static_cast<char>(r.address & 0xFF);
    record[1] = static_cast<char>(r.address >> 8);
    record[16] = 1;  // a plain register
    record[20] = static_cast<char>(r.access);
    record[24] = static_cast<char>(r.msb);
    record[25] = static_cast<char>(r.lsb);
    record[28] = static_cast<char>(r.defaultValue);
    bytes += record;
  }
  return bytes;
}

class CheckWindowTest : public RegDeskPageTest {
 protected:
  void SetUp() override {
    RegDeskPageTest::SetUp();
    // The controllers' databases, manual lists included, are the installed ones.
    const std::wstring root = platform::Utf8ToWide(VORLIK_BIN_DIR);
    platform::SendMessage(dialog, kMsgRegisterInfoPath,
                          reinterpret_cast<platform::WPARAM>(root.c_str()), 0);
    Find<QPushButton>("1027")->click();
    window = Page().findChild<CheckWindow*>("1020");
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(window->isVisible());
    host.Forget();
  }

  // The spreadsheet library in the program folder, where the report looks for it.
  void ProvideSpreadsheetLibrary() {
    std::filesystem::create_directory_symlink(VORLIK_BIN_DIR "DLL", folder.Path("DLL"));
  }

  void Click(const char* id) { Find<QAbstractButton>(id)->click(); }
  QString Label(const char* id) { return Find<QLabel>(id)->text(); }
  bool Shown(const char* id) { return Find<QLabel>(id)->isVisible(); }

  // ". . ." answered with `path`.
  void ChooseFile(const std::string& path) {
    prompt.QueueFile(platform::FileChoice{path, 0});
    Click("1074");
  }
  std::string SmallFile(std::initializer_list<Record> records) {
    folder.Write("small.bin", InfoFile(records));
    return folder.Path("small.bin");
  }

  // The grid's rows below its header, each ending in "red" when its bits cell is red.
  Rows GridRows() {
    Rows rows;
    grid::CDLXGrid& grid = window->Grid();
    auto* view = qobject_cast<QTableView*>(grid.Grid());
    const QVariant red(QBrush(QColor(255, 0, 0)));
    const int columns = Find<QRadioButton>("1082")->isChecked() ? 5 : 2;
    for (int row = 1; row < grid.GetRowCount(); ++row) {
      rows.emplace_back();
      for (int col = 0; col < columns; ++col)
        rows.back().push_back(grid.GetCellText(row, col).toStdString());
      if (view->model()->index(row - 1, 1).data(Qt::BackgroundRole) == red)
        rows.back().push_back("red");
    }
    return rows;
  }

  CheckWindow* window = nullptr;
};

TEST_F(CheckWindowTest, TheDummyCheckListsWhatTheCommandLineFindsAndWritesTheWorkbook) {
  ProvideSpreadsheetLibrary();
  Click("1081");
  ChooseFile(std::string(kInstalled) + "DummyRegInfo.bin");
  EXPECT_EQ(Find<QLineEdit>("1073")->text().toStdString(),
            std::string(kInstalled) + "DummyRegInfo.bin");
  prompt.QueueFile(platform::FileChoice{folder.Path("report.xlsx"), 0});
  Click("1076");

  std::vector<std::string> cli =
      CommandLines("'" VORLIK_BIN_DIR "vorlik-cli' --chip 65 reg check dummy");
  ASSERT_GE(cli.size(), 3u);
  EXPECT_THAT(cli.back(), StartsWith("Manually: "));
  cli.pop_back();
  const std::string totals = cli.back();
  cli.pop_back();
  Rows expected;
  for (const std::string& line : cli) {
    const size_t key = line.find('\t'), bits = line.find('\t', key + 1);
    expected.push_back({line.substr(0, key), line.substr(key + 1, bits - key - 1), "red"});
  }
  ASSERT_FALSE(expected.empty());  // the controller's planted stuck bits
  // Every tested record is a row, the failing ones red; "Failing only" lists those alone.
  const Rows all = GridRows();
  Rows red;
  std::ranges::copy_if(all, std::back_inserter(red), [](const auto& row) { return row.size() == 3; });
  EXPECT_EQ(red, expected);
  EXPECT_GT(all.size(), 10 * expected.size());
  Click("failingOnly");
  EXPECT_EQ(GridRows(), expected);
  EXPECT_EQ(dialog->Session().Settings().checkFailingOnly, 1);
  Click("failingOnly");
  EXPECT_EQ(GridRows(), all);
  EXPECT_EQ(totals, "Total count: " + Label("1077").toStdString() +
                        ", Error count: " + Label("1078").toStdString());
  EXPECT_EQ(Label("1078").toInt(), static_cast<int>(expected.size()));
  EXPECT_TRUE(Shown("1084"));
  EXPECT_FALSE(Shown("1085"));

  EXPECT_EQ(host.Results(), (std::vector<int32_t>{0, 0}));  // "Check", the check
  EXPECT_THAT(prompt.MessageTexts(), IsEmpty());
  ASSERT_EQ(prompt.FileRequests().size(), 2u);
  EXPECT_EQ(prompt.FileRequests()[0].filter, ".bin |*.bin||");
  EXPECT_EQ(prompt.FileRequests()[1].filter, "Excel file|*.xlsx||");
  EXPECT_GT(std::filesystem::file_size(folder.Path("report.xlsx")), 0u);
  // The choice is kept for the next start.
  EXPECT_EQ(dialog->Session().Settings().regCheckType, 0);
  EXPECT_EQ(dialog->Session().Settings().dummyInfoOrDefaultRegPath,
            std::string(kInstalled) + "DummyRegInfo.bin");
}

TEST_F(CheckWindowTest, ACancelStopsTheCheckWithoutAReportAndTheWindowStaysUsable) {
  Click("1081");
  ChooseFile(SmallFile({{0x0000, 3, 7, 0, 0}, {0x0010, 3, 7, 0, 0}}));  // 0x0000 is read-only
  prompt.QueueAnswer(platform::PromptAnswer::Ok);  // "Do you want to quit now ?"
  QString title;
  platform::testing::WhenModalShown([&](QWidget* progress) {
    title = progress->windowTitle();
    EXPECT_FALSE(progress->close());  // asks, and the worker stops at its first step
  });
  Click("1076");
  EXPECT_EQ(title, "Progerss");
  EXPECT_EQ(host.Results(), (std::vector<int32_t>{0, kResultUserCancel}));
  EXPECT_THAT(prompt.MessageTexts(), ElementsAre("Do you want to quit now ?"));
  EXPECT_EQ(prompt.FileRequests().size(), 1u);  // the information file; no report offered
  EXPECT_THAT(GridRows(), IsEmpty());
  EXPECT_EQ(Label("1077"), "2");

  host.Forget();
  Click("1076");  // to the end this time; the report question is cancelled
  EXPECT_EQ(GridRows(), (Rows{{"0x0000", "7 : 0", "red"}, {"0x0010", "7 : 0"}}));
  EXPECT_EQ(Label("1078"), "1");
  EXPECT_EQ(host.Results(), (std::vector<int32_t>{0, 0}));
  EXPECT_EQ(prompt.FileRequests().size(), 2u);
}

TEST_F(CheckWindowTest, ADeviceFailingHalfWayEndsTheCheckWithItsCodeAndTheWindowStaysUsable) {
  Click("1081");
  ChooseFile(SmallFile(
      {{0x0000, 3, 7, 0, 0}, {0x0010, 3, 7, 0, 0}, {0x0011, 3, 7, 0, 0}, {0x0012, 3, 7, 0, 0}}));
  FailingDevice failing(3);
  device = &failing;
  Click("1076");
  EXPECT_EQ(host.Results(), (std::vector<int32_t>{0, kNoAck}));
  EXPECT_EQ(prompt.FileRequests().size(), 1u);  // no report of a run cut short

  device = &SimComm();
  host.Forget();
  Click("1076");
  EXPECT_EQ(host.Results(), (std::vector<int32_t>{0, 0}));
  EXPECT_EQ(GridRows(), (Rows{{"0x0000", "7 : 0", "red"},
                              {"0x0010", "7 : 0"},
                              {"0x0011", "7 : 0"},
                              {"0x0012", "7 : 0"}}));
}

TEST_F(CheckWindowTest, AReportWithoutTheSpreadsheetLibraryFailsAfterOneQuestion) {
  Click("1081");
  ChooseFile(SmallFile({{0x0000, 3, 7, 0, 0}}));
  prompt.QueueFile(platform::FileChoice{folder.Path("report.xlsx"), 0});
  Click("1076");  // the question for the library is answered Cancel
  EXPECT_THAT(prompt.MessageTexts(), ElementsAre(kNeedLibraryQuestion, kInitExcelFailText));
  EXPECT_EQ(host.Results(), (std::vector<int32_t>{0, kResultInitExcelFail}));
  EXPECT_FALSE(std::filesystem::exists(folder.Path("report.xlsx")));
  EXPECT_EQ(GridRows(), (Rows{{"0x0000", "7 : 0", "red"}}));  // the findings stay on screen
}

TEST_F(CheckWindowTest, BadFilesAreRefusedWithTheWindowsMessages) {
  folder.Write("unsorted.bin", InfoFile({{0x0020, 3, 7, 0, 0}, {0x0010, 3, 7, 0, 0}}));
  folder.Write("short.bin", InfoFile({{0x0010, 3, 7, 0, 0}}).substr(0, 30));
  struct Case {
    const char* radio;
    std::string file;  // chosen with ". . ."; empty: "Check" after the chosen file went away
    std::string message;
  } cases[] = {
      {"1081", folder.Path("unsorted.bin"), "This file is illegal!"},
      {"1093", folder.Path("unsorted.bin"), "The register information file is damaged: "},
      {"1092", folder.Path("short.bin"), "The register information file is damaged: "},
      {"1081", "", "Reg info path does't exist!"},
      {"1082", "", "Default reg file does't exist!"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.radio + (" " + c.file));
    Click(c.radio);
    if (c.file.empty()) {
      ChooseFile(SmallFile({{0x0010, 3, 7, 0, 0}}));
      std::filesystem::remove(folder.Path("small.bin"));
    }
    const size_t before = prompt.MessageTexts().size();
    if (c.file.empty())
      Click("1076");
    else
      ChooseFile(c.file);
    ASSERT_EQ(prompt.MessageTexts().size(), before + 1);
    EXPECT_THAT(prompt.MessageTexts().back(), StartsWith(c.message));
    if (c.file.empty()) continue;
    EXPECT_TRUE(Find<QLineEdit>("1073")->text().isEmpty());
    EXPECT_EQ(dialog->Session().Settings().dummyInfoOrDefaultRegPath, "");
  }
  EXPECT_THAT(host.Results(), Contains(0));  // "Check" clears the host's status first
}

TEST_F(CheckWindowTest, ChoosingAnotherCheckClearsTheFileAndShowsItsCount) {
  Click("1081");
  ChooseFile(SmallFile({{0x0010, 3, 7, 0, 0}}));
  EXPECT_FALSE(Find<QLineEdit>("1073")->text().isEmpty());
  struct Case {
    const char* radio;
    int stored;
    bool errorCount;
    const char* ownFile;  // the controller's own, preselected in place of the file chosen
  } cases[] = {{"1082", 1, false, "DefaultRegInfo.bin"},
               {"1092", 2, true, "DDRRegInfo.bin"},
               {"1093", 3, false, "ReserveRegInfo.bin"},
               {"1081", 0, true, "DummyRegInfo.bin"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.radio);
    Click(c.radio);
    EXPECT_EQ(dialog->Session().Settings().regCheckType, c.stored);
    EXPECT_EQ(Find<QLineEdit>("1073")->text().toStdString(), std::string(kInstalled) + c.ownFile);
    EXPECT_EQ(Shown("1084"), c.errorCount);
    EXPECT_EQ(Shown("1078"), c.errorCount);
    EXPECT_EQ(Shown("1085"), !c.errorCount);
    EXPECT_EQ(Shown("1079"), !c.errorCount);
  }
  // The same check again keeps the file.
  ChooseFile(SmallFile({{0x0010, 3, 7, 0, 0}}));
  Click("1081");
  EXPECT_EQ(Find<QLineEdit>("1073")->text().toStdString(), folder.Path("small.bin"));
}

TEST_F(CheckWindowTest, TheDefaultCheckReadsTheChosenPagesAndKeepsReadAllsChoice) {
  DeviceWrite(0x0011, 0x5A);                   // the soft reset puts it back
  dialog->Session().SetPageFlag(0x20, false);  // Read All's own choice
  Click("1082");
  ChooseFile(SmallFile({{0x0010, 3, 7, 0, 0x05}, {0x0011, 3, 7, 0, 0}, {0x3000, 3, 7, 0, 0}}));
  std::vector<QString> titles;
  platform::testing::WhenModalShown([&](QWidget* pages) {
    EXPECT_EQ(pages->objectName(), "1007");
    EXPECT_TRUE(Find<QCheckBox>("4032")->isChecked());  // every page to begin with
    for (int row = 1; row < 16; ++row)                  // the first sixteen pages only
      pages->findChild<QPushButton*>(QString::number(6000 + row))->click();
    platform::testing::WhenModalShown([&](QWidget* progress) {
      titles.push_back(progress->windowTitle());
      QObject::connect(progress, &QWidget::windowTitleChanged,
                       [&](const QString& title) { titles.push_back(title); });
    });
    pages->findChild<QPushButton*>("1")->click();
  });
  Click("1076");
  EXPECT_EQ(titles, (std::vector<QString>{"Progerss", "Reading...", "Comparing..."}));
  // Every compared record is a row; "Read" is the byte read as "%02X".
  EXPECT_EQ(GridRows(), (Rows{{"0x0010", "7 : 0", "00", "0x05", "", "red"},
                              {"0x0011", "7 : 0", "00", "0x00", ""}}));
  // The record of a page not chosen is counted as not checked.
  EXPECT_EQ(Label("1077"), "3 (1 not checked)");
  EXPECT_EQ(Label("1079"), "1");
  EXPECT_EQ(dialog->Session().Settings().pageSelect[0x20], 0);
  EXPECT_EQ(dialog->Session().Settings().pageSelect[0x21], 1);
  EXPECT_EQ(host.Results(), (std::vector<int32_t>{0, 0}));
  EXPECT_EQ(host.received.back().message, platform::kMsgRestoreBusSettings);
}

TEST_F(CheckWindowTest, TheControllersOwnFileIsPreselectedAndTheGridFitsTheWindow) {
  // No file chosen: the identified controller's own file of each check is shown.
  dialog->Session().SetRegCheck(3, "");
  window->hide();
  window->show();
  EXPECT_EQ(Find<QLineEdit>("1073")->text().toStdString(), std::string(kInstalled) + "ReserveRegInfo.bin");
  Click("1082");
  EXPECT_EQ(Find<QLineEdit>("1073")->text().toStdString(), std::string(kInstalled) + "DefaultRegInfo.bin");
  EXPECT_EQ(dialog->Session().Settings().dummyInfoOrDefaultRegPath,
            std::string(kInstalled) + "DefaultRegInfo.bin");
  // A file the user chose stays.
  ChooseFile(SmallFile({{0x0010, 3, 7, 0, 0}}));
  window->hide();
  window->show();
  EXPECT_EQ(Find<QLineEdit>("1073")->text().toStdString(), folder.Path("small.bin"));

  // The default check's five columns, "PIC" the last, are whole inside the grid.
  auto* view = qobject_cast<QTableView*>(window->Grid().Grid());
  ASSERT_NE(view, nullptr);
  const QHeaderView* columns = view->horizontalHeader();
  EXPECT_EQ(view->model()->columnCount(), 5);
  EXPECT_LE(columns->sectionViewportPosition(4) + columns->sectionSize(4), view->viewport()->width());
}

}  // namespace
}  // namespace vorlik::regdesk::testing
