// DEDiradAZ.so through its exports, as a caller loads it: the results callers rely on, texts and
// styles read back from the written file by a reader of the test's own, workbooks opened with
// their sheets, and saves that fail without touching what was there.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <fstream>

#include "libs/spreadsheet/tests/crafted_zip.h"
#include "libs/spreadsheet/tests/xlsx_peek.h"
#include "platform/core/dynamic_library.h"

namespace vorlik::spreadsheet {
namespace {

using testing::PeekWorkbook;

class Library {
 public:
  // The library is loaded from the build's binary folder, and SetUp fails every test when it could
  // not be opened.
  Library() : library_(std::string(VORLIK_BIN_DIR) + "DLL/DEDiradAZ.so") {}
  bool Loaded() const { return library_.IsOpen(); }

  // The export's type is built from the deduced argument types, so each call must pass exactly the
  // types the export takes; hence the casts to wchar_t pointers and the float literals below. A
  // missing export fails the test and returns -1.
  template <typename... Arguments>
  int Call(const char* name, Arguments... arguments) {
    auto function = library_.As<int (*)(Arguments...)>(name);
    EXPECT_NE(function, nullptr) << name;
    return function ? function(arguments...) : -1;
  }

 private:
  platform::DynamicLibrary library_;
};

class DediradazTest : public ::testing::Test {
 protected:
  // Each test gets a folder of its own, named after it and emptied first, and a started library
  // with a new workbook whose one sheet answers to "sheet1".
  void SetUp() override {
    ASSERT_TRUE(lib.Loaded());
    folder = ::testing::TempDir() + "dediradaz_" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name() + "/";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    ASSERT_EQ(lib.Call("StartExcel"), 0);
    ASSERT_EQ(lib.Call("NewWorkbook"), 0);
  }
  // This runs even when the test has already called ExitExcel, as ResultsTheCallersRelyOn does,
  // and its result is not checked.
  void TearDown() override { lib.Call("ExitExcel"); }

  // Each byte is widened to one wide character, so the path reaches the library unchanged only
  // while it is ASCII.
  std::wstring Path(const char* name) const {
    const std::string path = folder + name;
    return std::wstring(path.begin(), path.end());
  }
  std::string Narrow(const char* name) const { return folder + name; }

  Library lib;
  std::string folder;
};

TEST_F(DediradazTest, ResultsTheCallersRelyOn) {
  // The calls run in the order listed, since a braced list evaluates its elements left to right,
  // and each depends on the state left by the ones before. The second sheet exists only after
  // "insert at the end", and the names are tried on it. SHEET1 is refused because names clash
  // without regard to case.
  struct Case {
    const char* what;
    int result;
    int expected;
  } cases[] = {
      {"a sheet that is not there", lib.Call("SelectWorksheetByName", L"Nothing"), 8},
      {"the new workbook's sheet", lib.Call("SelectWorksheetByName", L"sheet1"), 0},
      {"count", lib.Call("GetWorksheetCount"), 1},
      {"insert at the end", lib.Call("InsertWorksheet", 2), 0},
      {"insert beyond the end", lib.Call("InsertWorksheet", 4), 3},
      {"name too long", lib.Call("SetWorksheetName", 2, L"abcdefghijklmnopqrstuvwxyz012345"), 3},
      {"name with a bracket", lib.Call("SetWorksheetName", 2, L"a[b"), 3},
      {"empty name", lib.Call("SetWorksheetName", 2, L""), 3},
      {"name another sheet has", lib.Call("SetWorksheetName", 2, L"SHEET1"), 3},
      {"a good name", lib.Call("SetWorksheetName", 2, L"已确认 sheet"), 0},
      {"cells from row 0", lib.Call("SelectCells", 0, 1, 2, 2), 3},
      {"save without a path", lib.Call("SaveWorkbook"), 6},
  };
  for (const Case& c : cases) EXPECT_EQ(c.result, c.expected) << c.what;
  // The buffer holds 8 characters but only 4 are offered, so the name comes back as 3 characters
  // and a terminator.
  wchar_t name[8] = {};
  ASSERT_EQ(lib.Call("GetWorksheetName", 2, static_cast<wchar_t*>(name), 4), 0);
  EXPECT_EQ(std::wstring(name), L"已确认");  // cut to the buffer
  lib.Call("ExitExcel");
  EXPECT_EQ(lib.Call("NewWorkbook"), 1);  // not started
}

TEST_F(DediradazTest, TextsAndStylesReadBack) {
  const wchar_t* texts[] = {L"A1", L"A2", L"B1", L"B2"};  // column after column
  // The cells map read below is keyed by (row, column), so {1, 2} is B1 and {3, 2} is B3.
  ASSERT_EQ(lib.Call("SetCellsText", 1, 1, 2, 2, static_cast<const wchar_t* const*>(texts)), 0);
  // Only A1:B1 gets the fill and the font size, and B2 is checked to have no fill.
  ASSERT_EQ(lib.Call("SelectCells", 1, 1, 1, 2), 0);
  ASSERT_EQ(lib.Call("SetBackGroundColor", 0xC0FF), 0);
  ASSERT_EQ(lib.Call("SetFontSize", 12.0f), 0);
  // A1:B3 takes the font, the text format, the borders and column 2's width. Row 3 has no texts,
  // so B3 exists in the file only through its style.
  ASSERT_EQ(lib.Call("SelectCells", 1, 1, 3, 2), 0);
  ASSERT_EQ(lib.Call("SetFontName", L"微软雅黑"), 0);
  ASSERT_EQ(lib.Call("SetCellFormat", L"@"), 0);
  ASSERT_EQ(lib.Call("SetBorderLine", 7, 1, 0, 2), 0);
  ASSERT_EQ(lib.Call("SetColsWidth", 2, 2, 30.0f), 0);
  ASSERT_EQ(lib.Call("SaveAsWorkbook", Path("book.xlsx").c_str()), 0);
  const auto sheets = PeekWorkbook(Narrow("book.xlsx"));
  ASSERT_TRUE(sheets);
  ASSERT_EQ(sheets->size(), 1u);
  const auto& sheet = sheets->front();
  EXPECT_EQ(sheet.Row(1, 2), (std::vector<std::string>{"A1", "B1"}));
  EXPECT_EQ(sheet.Row(2, 2), (std::vector<std::string>{"A2", "B2"}));
  EXPECT_EQ(sheet.cells.at({1, 2}).fill, "FFFFC000");
  EXPECT_EQ(sheet.cells.at({1, 2}).fontSize, "12");
  EXPECT_EQ(sheet.cells.at({2, 2}).fill, "");
  EXPECT_EQ(sheet.cells.at({3, 2}).fontName, "微软雅黑");  // styled, without text
  EXPECT_TRUE(sheet.cells.at({2, 1}).textFormat);
  EXPECT_TRUE(sheet.cells.at({2, 1}).bordered);   // the left edge of the selection
  EXPECT_FALSE(sheet.cells.at({2, 2}).bordered);
  EXPECT_NEAR(std::stod(sheet.widths.at(2)), 30.71, 0.01);  // 30 and the padding
}

TEST_F(DediradazTest, AnOpenedWorkbookKeepsItsSheetsAndCells) {
  const wchar_t* texts[] = {L"kept"};
  // One filled cell, B3, and the width of column 2 must survive a save, a close and a reopen.
  ASSERT_EQ(lib.Call("SetCellsText", 3, 2, 3, 2, static_cast<const wchar_t* const*>(texts)), 0);
  ASSERT_EQ(lib.Call("SelectCells", 3, 2, 3, 2), 0);
  ASSERT_EQ(lib.Call("SetBackGroundColor", 0xC0FF), 0);
  ASSERT_EQ(lib.Call("SetColsWidth", 2, 2, 30.0f), 0);
  ASSERT_EQ(lib.Call("SaveAsWorkbook", Path("book.xlsx").c_str()), 0);
  ASSERT_EQ(lib.Call("CloseWorkbook", 0), 0);
  ASSERT_EQ(lib.Call("OpenWorkbook", Path("book.xlsx").c_str()), 0);
  ASSERT_EQ(lib.Call("InsertWorksheet", 2), 0);
  ASSERT_EQ(lib.Call("SetWorksheetName", 2, L"Second"), 0);
  // SaveWorkbook without a path succeeds here because the workbook was opened from a file; a new
  // workbook gets 6 instead.
  ASSERT_EQ(lib.Call("SaveWorkbook"), 0);
  const auto sheets = PeekWorkbook(Narrow("book.xlsx"));
  ASSERT_TRUE(sheets);
  ASSERT_EQ(sheets->size(), 2u);
  EXPECT_EQ((*sheets)[0].cells.at({3, 2}).text, "kept");
  EXPECT_EQ((*sheets)[0].cells.at({3, 2}).fill, "FFFFC000");
  // The width as it was set, not grown by the padding once more.
  EXPECT_NEAR(std::stod((*sheets)[0].widths.at(2)), 30.71, 0.01);
  EXPECT_EQ((*sheets)[1].name, "Second");
  // The document properties list both sheets, as spreadsheet programs show them.
  const std::optional<std::string> properties = testing::PeekPart(Narrow("book.xlsx"), "docProps/app.xml");
  ASSERT_TRUE(properties);
  EXPECT_NE(properties->find("<vt:i4>2</vt:i4>"), std::string::npos) << *properties;
  // The new workbook's sheet is listed as "Sheet1", although the tests select it as "sheet1".
  EXPECT_NE(properties->find("<vt:lpstr>Sheet1</vt:lpstr><vt:lpstr>Second</vt:lpstr>"), std::string::npos)
      << *properties;
}

TEST_F(DediradazTest, FailedOpensAndSavesLeaveFilesAsTheyWere) {
  // A file that is no zip archive and a file that does not exist are both refused with 4.
  std::ofstream(Narrow("text.xlsx")) << "plain text";
  EXPECT_EQ(lib.Call("OpenWorkbook", Path("text.xlsx").c_str()), 4);
  EXPECT_EQ(lib.Call("OpenWorkbook", Path("none.xlsx").c_str()), 4);
  // The target is a folder: the save fails and leaves it, with no temporary file beside it.
  std::filesystem::create_directories(Narrow("folder.xlsx"));
  EXPECT_EQ(lib.Call("SaveAsWorkbook", Path("folder.xlsx").c_str()), 5);
  EXPECT_TRUE(std::filesystem::is_directory(Narrow("folder.xlsx")));
  EXPECT_EQ(lib.Call("SaveAsWorkbook", Path("missing/book.xlsx").c_str()), 5);
  // Only text.xlsx and folder.xlsx remain, so neither failed save left a file or folder behind.
  size_t entries = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder)) ++entries;
  EXPECT_EQ(entries, 2u);
  std::ifstream in(Narrow("text.xlsx"));
  // The refused open left the file it tried to read unchanged.
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "plain text");
}

// libxlsxwriter works in a folder of the save's own; one a killed save left (old, and held by no
// process) goes with the next save, which leaves none of its own.
TEST_F(DediradazTest, ASaveSweepsTheWorkFoldersOfKilledSaves) {
  // This builds a work folder like one a killed save would leave, with a file inside, under a
  // temporary folder of the test's own.
  const std::string temporary = Narrow("tmp");
  std::filesystem::create_directories(temporary + "/vorlik-xlsx-Ab3dE9/inner");
  std::ofstream(temporary + "/vorlik-xlsx-Ab3dE9/inner/book.xlsx") << "left by a kill";
  // Its times are set an hour back only after its contents are made, since adding entries would
  // refresh them, and this makes it count as old.
  const timespec when{time(nullptr) - 3600, 0};
  const timespec times[2] = {when, when};
  ASSERT_EQ(utimensat(AT_FDCWD, (temporary + "/vorlik-xlsx-Ab3dE9").c_str(), times, 0), 0);
  // TMPDIR points at that folder for the save only. It is restored or removed before any
  // assertion, so a failing save cannot leave it changed for later tests.
  const char* saved = std::getenv("TMPDIR");
  const std::string savedValue = saved ? saved : "";
  setenv("TMPDIR", temporary.c_str(), 1);
  const int result = lib.Call("SaveAsWorkbook", Path("book.xlsx").c_str());
  if (saved)
    setenv("TMPDIR", savedValue.c_str(), 1);
  else
    unsetenv("TMPDIR");
  ASSERT_EQ(result, 0);
  // An empty folder means that both the old work folder and the save's own work folder are gone.
  EXPECT_TRUE(std::filesystem::is_empty(temporary));
}

// The library's words for its last failure.
std::wstring LastError(Library& lib) {
  wchar_t text[512] = {};
  EXPECT_EQ(lib.Call("GetLastErrorText", static_cast<wchar_t*>(text), 512), 0);
  return text;
}

TEST_F(DediradazTest, AnOpenedWorkbookGetsItsNewSheetBesidePartsCopiedAsStored) {
  // A workbook whose sheet the old reader could not take: far cells, a reference that overflowed,
  // a shared string used many times.
  const testing::Parts parts = testing::OneSheetWorkbook(
      "<sheetData><row><c r=\"A1048576\" t=\"s\"><v>0</v></c><c r=\"XFD1\" t=\"s\"><v>0</v></c>"
      "<c r=\"AAAAAAAAA1\"><v>1</v></c></row></sheetData>",
      "<si><t>" + std::string(1 << 20, 'y') + "</t></si>");
  // The parts are kept so that the saved file's parts can be compared with these very bytes.
  ASSERT_TRUE(testing::WriteZip(Narrow("book.xlsx"), parts));
  ASSERT_EQ(lib.Call("OpenWorkbook", Path("book.xlsx").c_str()), 0);
  EXPECT_EQ(lib.Call("GetWorksheetCount"), 1);
  EXPECT_EQ(lib.Call("SelectWorksheetByName", L"S"), 0);
  // The file's sheet is kept as it is: its cells are not edited here.
  const wchar_t* texts[] = {L"x"};
  // Writing into the file's own sheet is refused with 9, and the message names the sheet, because
  // that sheet is copied rather than rebuilt.
  EXPECT_EQ(lib.Call("SetCellsText", 1, 1, 1, 1, static_cast<const wchar_t* const*>(texts)), 9);
  EXPECT_NE(LastError(lib).find(L"\"S\""), std::wstring::npos);
  // The text written after the insert lands in the new sheet, as the read-back below shows.
  ASSERT_EQ(lib.Call("InsertWorksheet", 2), 0);
  ASSERT_EQ(lib.Call("SetWorksheetName", 2, L"Report"), 0);
  ASSERT_EQ(lib.Call("SetCellsText", 1, 1, 1, 1, static_cast<const wchar_t* const*>(texts)), 0);
  // Renaming the kept sheet changes only the workbook's sheet list. Its part and the shared
  // strings must come back exactly as WriteZip stored them.
  ASSERT_EQ(lib.Call("SetWorksheetName", 1, L"S_Backup"), 0);
  ASSERT_EQ(lib.Call("SaveWorkbook"), 0);
  // find_if always finds the name here, since both parts are in the crafted set.
  for (const char* part : {"xl/worksheets/sheet1.xml", "xl/sharedStrings.xml"})
    EXPECT_EQ(testing::PeekPart(Narrow("book.xlsx"), part),
              std::find_if(parts.begin(), parts.end(), [&](const auto& p) { return p.first == part; })->second)
        << part;
  const auto sheets = PeekWorkbook(Narrow("book.xlsx"));
  ASSERT_TRUE(sheets);
  ASSERT_EQ(sheets->size(), 2u);
  EXPECT_EQ((*sheets)[0].name, "S_Backup");
  EXPECT_EQ((*sheets)[1].name, "Report");
  EXPECT_EQ((*sheets)[1].cells.at({1, 1}).text, "x");
  // Opened again, both are the file's own.
  ASSERT_EQ(lib.Call("OpenWorkbook", Path("book.xlsx").c_str()), 0);
  EXPECT_EQ(lib.Call("GetWorksheetCount"), 2);
  // Sheet names are matched without regard to case, so "report" selects "Report".
  EXPECT_EQ(lib.Call("SelectWorksheetByName", L"report"), 0);
}

TEST_F(DediradazTest, RefusalsSayWhat) {
  ASSERT_EQ(lib.Call("InsertWorksheet", 2), 0);
  // A name in quotes is refused, and the message quotes the name it refused.
  EXPECT_EQ(lib.Call("SetWorksheetName", 2, L"'quoted'"), 3);
  EXPECT_NE(LastError(lib).find(L"\"'quoted'\" cannot name a sheet"), std::wstring::npos);
  // The text is one character longer than the 32767-character limit that the message names.
  const std::wstring longText(32768, L'z');
  const wchar_t* texts[] = {longText.c_str()};
  EXPECT_EQ(lib.Call("SetCellsText", 1, 1, 1, 1, static_cast<const wchar_t* const*>(texts)), 3);
  EXPECT_NE(LastError(lib).find(L"32767 characters"), std::wstring::npos);
  std::ofstream(Narrow("text.xlsx")) << "plain text";
  EXPECT_EQ(lib.Call("OpenWorkbook", Path("text.xlsx").c_str()), 4);
  EXPECT_NE(LastError(lib).find(L"no zip archive"), std::wstring::npos);
}

}  // namespace
}  // namespace vorlik::spreadsheet
