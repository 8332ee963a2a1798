// The check reports written through the real DLL/DEDiradAZ.so and read back with a reader of our
// own (xlsx_peek.h): sheet names and order, the cells of every column, the header's fill and the
// fonts, the "_Backup" rule for sheets already there, and the failures that leave a workbook as it
// was.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "libs/spreadsheet/tests/xlsx_peek.h"
#include "plugins/regdesk/core/database/ip_db.h"
#include "plugins/regdesk/core/report/check_report.h"
#include "plugins/regdesk/core/report/spreadsheet_binding.h"

namespace vorlik::regdesk {
namespace {

using spreadsheet::testing::PeekWorkbook;

// Ignores positions but keeps each ShowTitle text, so the reserve test can check the save titles.
class NoProgress : public ProgressSink {
 public:
  void SetRange(int) override {}
  void SetPosition(int) override {}
  void ShowTitle(std::string_view title) override { titles.emplace_back(title); }
  std::vector<std::string> titles;
};

class CheckReportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Each test gets its own folder, emptied first, so leftovers from an earlier run cannot change
    // a file count or add a backup sheet.
    folder = ::testing::TempDir() + "check_report_" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name() + "/";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    // Controller 65's installed folder holds the IPDB.bin the PIC column comes from.
    request = {folder + "report.xlsx", VORLIK_BIN_DIR, controllerFolder};
    // The PIC cells are compared with this list; tests index up to ips[3], hence the size check.
    ASSERT_TRUE(CLxDBIP().Load(controllerFolder + "IPDB.bin", ips));
    ASSERT_GT(ips.size(), 3u);
  }

  CheckOutcome Outcome() const {
    CheckOutcome outcome;
    // The last field selects the IP whose texts fill the PIC column; IP 3 expects ips[3].ipTextB.
    outcome.results = {{"0x1234", "3 : 0", "0x0F", "0x00", "", 3},
                       {"0x1235", "5", "1", "0", "", 99}};  // no IP 99: empty PIC
    outcome.manual = {{"0x0001", "0", "", "", "Manually check", 1}};
    return outcome;
  }

  std::string folder;
  const std::string controllerFolder = std::string(VORLIK_BIN_DIR) + "TLD3565/";
  ReportRequest request;
  std::vector<CLxIp> ips;
  platform::ScriptedPrompt prompt;
  NoProgress progress;
};

TEST_F(CheckReportTest, DummyReportHasTheCheckAndManualSheets) {
  ASSERT_EQ(WriteCheckReport(request, CheckKind::kDummy, Outcome(), prompt, progress), 0);
  const auto sheets = PeekWorkbook(request.path);
  ASSERT_TRUE(sheets);
  // Sheet 0 is the workbook's own first sheet; the report puts its check sheet at 1 and the manual
  // sheet at 2.
  ASSERT_EQ(sheets->size(), 3u);
  EXPECT_EQ((*sheets)[1].name, "DummyCheck");
  EXPECT_EQ((*sheets)[2].name, "Manually");
  const auto& check = (*sheets)[1];
  const std::vector<std::string> header = {"Addr", "Bits", "Write", "Read", "PIC", "已确认", "Comments"};
  EXPECT_EQ(check.Row(1, 7), header);
  EXPECT_EQ(check.Row(2, 7),
            (std::vector<std::string>{"0x1234", "3 : 0", "0x0F", "0x00", ips[3].ipTextB, "", ""}));
  EXPECT_EQ(check.Row(3, 7), (std::vector<std::string>{"0x1235", "5", "1", "0", "", "", ""}));
  EXPECT_EQ(check.LastRow(), 3);
  // The header's fill and size, the body's font, text format and borders, column 7's width.
  const auto& first = check.cells.at({1, 1});
  EXPECT_EQ(first.fill, "FFFFC000");
  EXPECT_EQ(first.fontSize, "12");
  EXPECT_EQ(first.fontName, "微软雅黑");
  const auto& body = check.cells.at({2, 3});
  EXPECT_EQ(body.fontSize, "9");
  EXPECT_TRUE(body.textFormat);
  EXPECT_TRUE(body.bordered);
  // Only the header carries a fill; body cells have none.
  EXPECT_EQ(body.fill, "");
  EXPECT_NEAR(std::stod(check.widths.at(7)), 30.71, 0.01);  // 30 and the padding
  EXPECT_EQ((*sheets)[2].Row(2, 7),
            (std::vector<std::string>{"0x0001", "0", "", "", ips[1].ipTextB, "", "Manually check"}));
}

TEST_F(CheckReportTest, DefaultReportHeadsColumnThreeDefault) {
  ASSERT_EQ(WriteCheckReport(request, CheckKind::kDefault, Outcome(), prompt, progress), 0);
  const auto sheets = PeekWorkbook(request.path);
  ASSERT_TRUE(sheets);
  EXPECT_EQ((*sheets)[1].name, "DefaultCheck");
  // Only the third header changes with the kind: "Default" here, "Write" in the dummy report.
  EXPECT_EQ((*sheets)[1].Row(1, 3), (std::vector<std::string>{"Addr", "Bits", "Default"}));
}

TEST_F(CheckReportTest, AReportWithoutEntriesHasItsHeadersAndTheManualSheet) {
  // An empty outcome still writes both sheets, each holding just its header row.
  ASSERT_EQ(WriteCheckReport(request, CheckKind::kDdr, CheckOutcome{}, prompt, progress), 0);
  const auto sheets = PeekWorkbook(request.path);
  ASSERT_TRUE(sheets);
  ASSERT_EQ(sheets->size(), 3u);
  EXPECT_EQ((*sheets)[1].name, "DDRCheck");
  EXPECT_EQ((*sheets)[2].name, "Manually");
  for (size_t k : {1u, 2u}) {
    EXPECT_EQ((*sheets)[k].LastRow(), 1);
    EXPECT_EQ((*sheets)[k].cells.at({1, 7}).text, "Comments");
  }
}

TEST_F(CheckReportTest, ASecondReportKeepsTheFirstAsBackup) {
  ASSERT_EQ(WriteCheckReport(request, CheckKind::kDummy, Outcome(), prompt, progress), 0);
  CheckOutcome second;
  second.results = {{"0x4321", "7 : 0", "0xFF", "0x7F", "", 0}};
  // The existing DummyCheck and Manually sheets are renamed with "_Backup", and the new sheets are
  // added after them.
  ASSERT_EQ(WriteCheckReport(request, CheckKind::kDummy, second, prompt, progress), 0);
  const auto sheets = PeekWorkbook(request.path);
  ASSERT_TRUE(sheets);
  std::vector<std::string> names;
  for (const auto& sheet : *sheets) names.push_back(sheet.name);
  EXPECT_EQ(names, (std::vector<std::string>{"Sheet1", "DummyCheck_Backup", "Manually_Backup",
                                             "DummyCheck", "Manually"}));
  // The backup keeps the first report's cells and its header fill.
  EXPECT_EQ((*sheets)[1].cells.at({2, 1}).text, "0x1234");  // the first report, whole
  EXPECT_EQ((*sheets)[1].cells.at({1, 1}).fill, "FFFFC000");
  EXPECT_EQ((*sheets)[3].cells.at({2, 1}).text, "0x4321");
  // A third keeps both earlier ones: the older backup gets a counter.
  ASSERT_EQ(WriteCheckReport(request, CheckKind::kDummy, second, prompt, progress), 0);
  names.clear();
  const auto third = PeekWorkbook(request.path);
  ASSERT_TRUE(third);
  for (const auto& sheet : *third) names.push_back(sheet.name);
  // After a third write, position 1 keeps the plain "_Backup" name and exactly one sheet carries
  // the counter 1.
  EXPECT_EQ(names[1], "DummyCheck_Backup");
  EXPECT_EQ(std::ranges::count(names, std::string("DummyCheck_Backup1")), 1);
}

TEST_F(CheckReportTest, ReserveReportHasTwoSheetsOfFourColumns) {
  CheckOutcome outcome;
  outcome.results = {{"0x1200[7:4]", "", "", "", "", 2}};
  ASSERT_EQ(WriteCheckReport(request, CheckKind::kReserve, outcome, prompt, progress), 0);
  const auto sheets = PeekWorkbook(request.path);
  ASSERT_TRUE(sheets);
  ASSERT_EQ(sheets->size(), 3u);
  EXPECT_EQ((*sheets)[1].name, "ReserveErrorR");
  EXPECT_EQ((*sheets)[2].name, "ReserveErrorW");
  const std::vector<std::string> header = {"Addr", "PIC_SD", "PIC_DIC", "Comments"};
  EXPECT_EQ((*sheets)[1].Row(1, 4), header);
  EXPECT_EQ((*sheets)[1].Row(2, 4),
            (std::vector<std::string>{"0x1200[7:4]", ips[2].ipTextB, ips[2].ipTextC, ""}));
  EXPECT_EQ((*sheets)[2].Row(1, 4), header);  // no entries: the header alone
  EXPECT_EQ((*sheets)[2].LastRow(), 1);
  EXPECT_NEAR(std::stod((*sheets)[1].widths.at(4)), 30.71, 0.01);
  // The font and text format cover the four columns, not the ten of the other reports.
  for (int row : {1, 2, 11}) {
    // Row 11 lies below the entries, so the formatting covers rows beyond the data, yet no cell
    // exists in column 5.
    EXPECT_EQ((*sheets)[1].cells.at({row, 4}).fontName, "微软雅黑") << row;
    EXPECT_FALSE((*sheets)[1].cells.contains({row, 5})) << row;
  }
  // Each sheet save shows a title of the form "k/n: Save name".
  EXPECT_EQ(progress.titles,
            (std::vector<std::string>{"1/2: Save ReserveErrorR", "2/2: Save ReserveErrorW"}));
}

TEST_F(CheckReportTest, FailuresLeaveTheFolderAndAnyOldFileAsTheyWere) {
  // A folder that does not exist: nothing is created.
  request.path = folder + "missing/report.xlsx";
  // The missing folder gives kResultCreateReportFail, and the folder is not created.
  EXPECT_EQ(WriteCheckReport(request, CheckKind::kDummy, Outcome(), prompt, progress),
            kResultCreateReportFail);
  EXPECT_FALSE(std::filesystem::exists(folder + "missing"));
  // A file that is no workbook is neither opened nor replaced.
  request.path = folder + "notes.xlsx";
  std::ofstream(request.path) << "not a workbook";
  EXPECT_EQ(WriteCheckReport(request, CheckKind::kDummy, Outcome(), prompt, progress),
            kResultCreateReportFail);
  // The same non-workbook file gives kResultCreateReportFail for the dummy kind but
  // kResultInitExcelFail for the reserve kind; neither call changes the file.
  EXPECT_EQ(WriteCheckReport(request, CheckKind::kReserve, Outcome(), prompt, progress),
            kResultInitExcelFail);
  std::ifstream in(request.path);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "not a workbook");
  // No temporary file is left beside it.
  size_t files = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder)) ++files;
  // Only notes.xlsx remains; this count relies on SetUp having emptied the folder.
  EXPECT_EQ(files, 1u);
}

TEST_F(CheckReportTest, AMissingLibraryIsAskedForOnceThenInitExcelFails) {
  request.programFolder = folder;  // no DLL/ here
  // A single OK is queued to answer the library question.
  prompt.QueueAnswer(platform::PromptAnswer::Ok);
  EXPECT_EQ(WriteCheckReport(request, CheckKind::kDummy, Outcome(), prompt, progress),
            kResultInitExcelFail);
  // The library is asked for once, the failure message follows, and no report file is created.
  EXPECT_EQ(prompt.MessageTexts(),
            (std::vector<std::string>{kNeedLibraryQuestion, kInitExcelFailText}));
  EXPECT_FALSE(std::filesystem::exists(request.path));
}

TEST(SpreadsheetBinding, SheetNamesAreCutAndCounted) {
  EXPECT_EQ(CutSheetName("DummyCheck"), "DummyCheck");
  EXPECT_EQ(CutSheetName(std::string(31, 'a')), std::string(31, 'a'));
  // Names longer than 31 characters become 29 characters plus "~", so both 32 and 40 give 30
  // characters; a 31-character name is kept.
  EXPECT_EQ(CutSheetName(std::string(40, 'b')), std::string(29, 'b') + "~");
  EXPECT_EQ(CutSheetName(std::string(32, 'c')), std::string(29, 'c') + "~");
}

TEST(SpreadsheetBinding, CellTextsAndBlocksCheckTheirSizes) {
  CLxExcelComm excel;
  ASSERT_TRUE(excel.Load(std::string(VORLIK_BIN_DIR) + kSpreadsheetLibrary));
  ASSERT_EQ(excel.StartExcel(), 0);
  ASSERT_EQ(excel.NewWorkbook(), 0);
  // Row 0 is refused, and so is a 2 by 2 area given 3 texts; reversed bounds are accepted with 4
  // texts.
  EXPECT_EQ(excel.SetCellsText(0, 1, 2, 2, {"a", "b", "c", "d"}), kExcelBadCells);
  EXPECT_EQ(excel.SetCellsText(1, 1, 2, 2, {"a", "b", "c"}), kExcelBadCells);
  EXPECT_EQ(excel.SetCellsText(2, 2, 1, 1, {"a", "b", "c", "d"}), 0);  // reversed bounds
  // WriteBlock needs rows × columns texts: 2 × 2 = 4.
  EXPECT_EQ(excel.WriteBlock(2, 2, {"a", "b", "c"}), kExcelBadCells);
  EXPECT_EQ(excel.WriteBlock(2, 2, {"a", "b", "c", "d"}), 0);
  EXPECT_EQ(excel.SelectWorksheetByName("none"), kExcelNoSuchSheet);
  EXPECT_EQ(excel.GetWorksheetCount(), 1);
  EXPECT_EQ(excel.InsertWorksheet(2), 0);
  // A taken name gets the counter appended directly, so "Sheet1" becomes "Sheet11".
  EXPECT_EQ(excel.NameWorksheet(2, "Sheet1"), 0);  // taken: gets a counter
  EXPECT_EQ(excel.GetWorksheetName(2), "Sheet11");
  // NameWorksheet cuts long names the same way CutSheetName does.
  EXPECT_EQ(excel.NameWorksheet(2, std::string(40, 'x')), 0);
  EXPECT_EQ(excel.GetWorksheetName(2), std::string(29, 'x') + "~");
}

TEST(SpreadsheetBinding, AnExportTheLibraryLacksGives20) {
  CLxExcelComm excel;
  // The encryption library is a library, but not this one.
  ASSERT_TRUE(excel.Load(std::string(VORLIK_BIN_DIR) + "AESEncrypt/AESEncrypt.so"));
  // Load succeeds, but StartExcel and NameWorksheet each return kExcelMissingExport.
  EXPECT_EQ(excel.StartExcel(), kExcelMissingExport);
  EXPECT_EQ(excel.NameWorksheet(1, "x"), kExcelMissingExport);
}

}  // namespace
}  // namespace vorlik::regdesk
