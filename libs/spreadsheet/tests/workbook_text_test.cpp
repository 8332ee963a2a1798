// The reader behind `report show` on workbooks made to cost much: each ends at once, with a
// message that says which limit it met, and a shared string is kept once whatever uses it.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "libs/spreadsheet/package_edit.h"
#include "libs/spreadsheet/tests/crafted_zip.h"
#include "libs/spreadsheet/workbook_text.h"
#include "libs/spreadsheet/zip_package.h"

namespace vorlik::spreadsheet {
namespace {

using testing::OneSheetWorkbook;
using testing::WriteZip;

// Names a folder after the running test and empties it first, so no test sees another test's
// files.
std::string Folder() {
  const std::string folder = ::testing::TempDir() + "workbook_text_" +
                             ::testing::UnitTest::GetInstance()->current_test_info()->name() + "/";
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  return folder;
}

std::string Repeat(const std::string& piece, size_t times) {
  std::string out;
  // The space is reserved once, since some cases repeat a piece about a million times.
  out.reserve(piece.size() * times);
  for (size_t k = 0; k < times; ++k) out += piece;
  return out;
}

TEST(CellReference, ExcelsLimitsAndNoOverflow) {
  struct Case {
    const char* reference;
    std::optional<CellPosition> position;
  } cases[] = {
      {"A1", CellPosition{1, 1}},
      {"B12", CellPosition{12, 2}},
      {"XFD1048576", CellPosition{1048576, 16384}},
      {"XFE1", std::nullopt},          // column 16,385
      {"A1048577", std::nullopt},      // row 1,048,577
      {"AAAAAAAAA1", std::nullopt},    // once overflowed a signed int
      {"A99999999999999999999", std::nullopt},
      {"A0", std::nullopt},
      {"1A", std::nullopt},
      {"A", std::nullopt},
      {"", std::nullopt},
      {"a1", std::nullopt},
  };
  // Parsing must refuse lower-case letters, row 0, digits before letters and anything past column
  // XFD or row 1,048,576. Long runs of letters or digits must be refused without overflowing.
  for (const Case& c : cases) EXPECT_EQ(ParseCellReference(c.reference), c.position) << c.reference;
}

TEST(SheetRename, DefinedNamesFollowTheRenamedSheet) {
  // The rename to "It's" checks that a name with an apostrophe is quoted with the apostrophe
  // doubled. The unchanged cases show that only a whole sheet name before "!", outside text
  // constants, is renamed.
  const std::map<std::string, std::string> renames = {{"DummyCheck", "DummyCheck_Backup"},
                                                      {"My Sheet", "It's"}};
  struct Case {
    const char* formula;
    const char* renamed;
  } cases[] = {
      {"DummyCheck!$A$1", "DummyCheck_Backup!$A$1"},
      {"'DummyCheck'!$A$1:$B$2", "'DummyCheck_Backup'!$A$1:$B$2"},
      {"SUM(DummyCheck!A1,Notes!B2)", "SUM(DummyCheck_Backup!A1,Notes!B2)"},
      {"'My Sheet'!A1", "'It''s'!A1"},
      {"XDummyCheck!A1", "XDummyCheck!A1"},             // another sheet
      {"\"DummyCheck!A1\"&Notes!A1", "\"DummyCheck!A1\"&Notes!A1"},  // a text constant
      {"DummyCheck", "DummyCheck"},                     // a name, not a reference
      {"'unclosed", "'unclosed"},
  };
  for (const Case& c : cases) EXPECT_EQ(RenameSheetReferences(c.formula, renames), c.renamed) << c.formula;
}

TEST(WorkbookText, SheetsPrintAsTabSeparatedRows) {
  const std::string folder = Folder();
  // Row 2 is absent and AAAAAAAAA3 lies past the last column. So the expected text has an empty
  // row, no cell for the dropped one, and rows as wide as column C, the farthest kept cell.
  ASSERT_TRUE(WriteZip(folder + "b.xlsx", OneSheetWorkbook(
      "<sheetData><row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c><c r=\"C1\"><v>3.5</v></c></row>"
      "<row r=\"3\"><c r=\"B3\" t=\"inlineStr\"><is><t>in</t><r><t>line</t></r></is></c>"
      "<c r=\"AAAAAAAAA3\"><v>dropped</v></c></row></sheetData>",
      "<si><t>shared</t></si>")));
  std::string why;
  const auto book = ReadWorkbookText(folder + "b.xlsx", why);
  ASSERT_TRUE(book) << why;
  ASSERT_EQ(book->sheets.size(), 1u);
  const auto text = SheetAsText(*book, book->sheets[0], why);
  ASSERT_TRUE(text) << why;
  // The inline string's text and its run are joined, so "in" and "line" give "inline".
  EXPECT_EQ(*text, "[S]\nshared\t\t3.5\n\t\t\n\tinline\t\n");
}

TEST(WorkbookText, CraftedWorkbooksEndWithTheLimitTheyMet) {
  const std::string folder = Folder();
  // 20 rows of 10 cells, A1 to J20, each the shared string 0.
  std::string rows;
  for (int row = 1; row <= 20; ++row) {
    rows += "<row>";
    for (char column = 'A'; column <= 'J'; ++column)
      rows += "<c r=\"" + std::string(1, column) + std::to_string(row) + "\" t=\"s\"><v>0</v></c>";
    rows += "</row>";
  }
  // The 60 MiB string in 200 cells would make 200 × 60 = 12,000 MiB of text, so the string must be
  // kept once and the text refused. The 6,000 <col> elements must be read and printed with no
  // refusal. The cells past the limit all sit at A1, so they are counted per element.
  struct Case {
    const char* what;
    std::string sheet, shared;
    const char* readRefusal;  // empty: read, but refused as text
    const char* textRefusal;
  } cases[] = {
      {"one 60 MiB shared string in 200 cells",
       "<sheetData>" + rows + "</sheetData>",
       "<si><t>" + std::string(60u << 20, 'x') + "</t></si>", "", "more than 64 MiB"},
      {"the far corners A1048576 and XFD1",
       "<sheetData><row><c r=\"A1048576\"><v>1</v></c><c r=\"XFD1\"><v>2</v></c></row></sheetData>",
       "", "", "1048576 rows, 16384 columns"},
      {"columns described over and over",
       Repeat("<cols>" + Repeat("<col min=\"1\" max=\"16384\" width=\"9\"/>", 100) + "</cols>", 60) +
           "<sheetData><row><c r=\"A1\"><v>1</v></c></row></sheetData>",
       "", "", ""},
      {"more cells than the limit",
       "<sheetData><row>" + Repeat("<c r=\"A1\"/>", kMaxReadCells + 1) + "</row></sheetData>", "",
       "more than 1000000 cells", ""},
      {"a sheet part inflating beyond the budget",
       "<sheetData/>" + std::string(kMaxInflatedBytes, ' '), "", "more than 128 MiB", ""},
  };
  // Every case rewrites the same file, so each case reads only what it wrote itself.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = folder + "crafted.xlsx";
    ASSERT_TRUE(WriteZip(path, OneSheetWorkbook(c.sheet, c.shared)));
    std::string why;
    const auto book = ReadWorkbookText(path, why);
    if (*c.readRefusal) {
      EXPECT_FALSE(book);
      EXPECT_NE(why.find(c.readRefusal), std::string::npos) << why;
      continue;
    }
    ASSERT_TRUE(book) << why;
    EXPECT_LE(book->sharedStrings.size(), 1u);  // kept once, not per cell
    const auto text = SheetAsText(*book, book->sheets[0], why);
    if (*c.textRefusal) {
      EXPECT_FALSE(text);
      EXPECT_NE(why.find(c.textRefusal), std::string::npos) << why;
    } else {
      EXPECT_TRUE(text) << why;
    }
  }
}

TEST(WorkbookText, WhatIsNoWorkbookIsRefused) {
  const std::string folder = Folder();
  std::string why;
  EXPECT_FALSE(ReadWorkbookText(folder + "none.xlsx", why));
  // Only the second refusal's message is checked, because each call overwrites why.
  EXPECT_FALSE(ReadWorkbookText(folder, why));  // a folder
  EXPECT_EQ(why, "it is not a file");
  // A zip archive without xl/workbook.xml gets the same message PackageSheets gives for a missing
  // workbook part.
  ASSERT_TRUE(WriteZip(folder + "empty.xlsx", {{"a.txt", "a"}}));
  EXPECT_FALSE(ReadWorkbookText(folder + "empty.xlsx", why));
  EXPECT_EQ(why, "it is not a workbook (no workbook part)");
}

}  // namespace
}  // namespace vorlik::spreadsheet
