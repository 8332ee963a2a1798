// Rows, texts, colours, column widths and settings of LXGrid.so through CDLXGrid.
#include <gmock/gmock.h>

#include <QBrush>
#include <QHeaderView>
#include <QImage>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <thread>

#include "libs/grid/tests/grid_fixture.h"

namespace vorlik::grid::testing {
namespace {

using ::testing::ElementsAre;

// Reads column 0 of every row, header row 0 included, because GetRowCount counts the header; a
// case can then compare the whole row order in one expectation.
std::vector<QString> Column0(const CDLXGrid& grid) {
  std::vector<QString> texts;
  for (int r = 0; r < grid.GetRowCount(); ++r) texts.push_back(grid.GetCellText(r, 0));
  return texts;
}

// Traced: InitList makes 17 rows (the header plus 16 empty rows), the two pages append 32 more for
// 49, and sixteen deletions take out the 16 empty rows, leaving 1 + 32 = 33.
TEST_F(GridTest, ARegisterPageIsBuiltAsInitListAppendAndRemoveTheInitialRows) {
  grid->InitList(17, 17, notify, kNotifyId);
  EXPECT_EQ(grid->GetRowCount(), 17);
  for (int page : {0x00, 0x9F})
    for (int nibble = 0; nibble < 16; ++nibble)
      grid->AddRow(QString::asprintf("%02X%X0", page, nibble));
  // Each deletion at row 1 moves the next empty initial row up into row 1, so sixteen of them
  // remove exactly the initial rows and none of the appended ones.
  for (int i = 0; i < 16; ++i) EXPECT_TRUE(grid->DeleteRow(1));
  grid->Refresh();
  EXPECT_EQ(grid->GetRowCount(), 33);
  EXPECT_EQ(grid->GetCellText(1, 0), "0000");
  EXPECT_EQ(grid->GetCellText(17, 0), "9F00");
  EXPECT_EQ(grid->GetCellText(32, 0), "9FF0");
  // The model holds only the rows below the header, so it reports 33 - 1 = 32.
  EXPECT_EQ(View().model()->rowCount(), 32);  // the header row is the view's column header
}

// `position` is what AddRow is given and `added` is the row index it must return; only 1 and 2 lie
// on an existing row below the header, so every other value, including 0 and one past the end,
// appends.
TEST_F(GridTest, AddRowInsertsBeforeARowBelowTheHeaderAndAppendsOtherwise) {
  struct Case {
    int position;
    int added;
    std::vector<QString> column0;
  } cases[] = {
      {1, 1, {"H", "x", "a", "b"}},  {2, 2, {"H", "a", "x", "b"}},
      {-1, 3, {"H", "a", "b", "x"}}, {3, 3, {"H", "a", "b", "x"}},
      {99, 3, {"H", "a", "b", "x"}}, {0, 3, {"H", "a", "b", "x"}},  // never above the header
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.position);
    // Each case rebuilds the same three rows, "H", "a" and "b", so every position refers to the
    // same starting layout.
    grid->InitList(1, 3, notify, kNotifyId);
    grid->SetCellText(0, 0, "H");
    grid->AddRow("a");
    grid->AddRow("b");
    EXPECT_EQ(grid->AddRow("x", c.position), c.added);
    EXPECT_EQ(Column0(*grid), c.column0);
  }
}

// With no rows at all, the first AddRow becomes row 0 and so the column header, which is why the
// model then holds a single row.
TEST_F(GridTest, TheFirstRowAddedToAnEmptyGridIsItsHeader) {
  grid->InitList(0, 3, notify, kNotifyId);
  EXPECT_EQ(grid->AddRow("Reg"), 0);
  EXPECT_EQ(grid->AddRow("0x0010"), 1);
  EXPECT_EQ(View().model()->headerData(0, Qt::Horizontal).toString(), "Reg");
  EXPECT_EQ(View().model()->rowCount(), 1);
}

TEST_F(GridTest, DeleteRowRemovesOnlyRowsBelowTheHeader) {
  Fill(3);
  // Row 0 is the header, row 4 is one past the last of Fill(3) and -1 is negative, so all three
  // are refused.
  EXPECT_FALSE(grid->DeleteRow(0));
  EXPECT_FALSE(grid->DeleteRow(4));
  EXPECT_FALSE(grid->DeleteRow(-1));
  EXPECT_TRUE(grid->DeleteRow(2));
  EXPECT_THAT(Column0(*grid), ElementsAre("", "R1", "R3"));
  // Cells move with their row: once "R2" is gone, row 2 is the former row 3 and still reads "3.5".
  EXPECT_EQ(grid->GetCellText(2, 5), "3.5");
}

TEST_F(GridTest, ATableKeepsItsSize) {
  // A table refuses AddRow and DeleteRow but keeps all of its 17 x 17 cells writable, down to the
  // bottom-right cell 16,16.
  grid->InitTable(17, 17, notify, kNotifyId);
  EXPECT_EQ(grid->AddRow("x"), -1);
  EXPECT_FALSE(grid->DeleteRow(5));
  EXPECT_EQ(grid->GetRowCount(), 17);
  EXPECT_TRUE(grid->SetCellText(16, 16, "FF"));
  EXPECT_EQ(grid->GetCellText(16, 16), "FF");
}

TEST_F(GridTest, CellTextsRoundTripAndCellsOutsideTheGridAreRefused) {
  // Three rows and four columns give valid cells 0..2 by 0..3; row 3 and column 4 are one past the
  // end, and a refused cell reads back as an empty QString.
  grid->InitList(3, 4, notify, kNotifyId);
  const QString longText(300, QChar('x'));
  struct Case {
    int row, col;
    QString text;
    bool stored;
  } cases[] = {
      {1, 1, "5A", true},  {2, 3, "Größe µs", true}, {1, 2, longText, true},
      {0, 2, "x4", true},  {3, 0, "r", false},       {1, 4, "c", false},
      {-1, 0, "n", false}, {0, -1, "n", false},      {2, 2, "", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.row) + "," + std::to_string(c.col));
    EXPECT_EQ(grid->SetCellText(c.row, c.col, c.text), c.stored);
    EXPECT_EQ(grid->GetCellText(c.row, c.col), c.stored ? c.text : QString());
  }
  // Row 0 is drawn as the column header.
  EXPECT_EQ(View().model()->headerData(2, Qt::Horizontal).toString(), "x4");
}

TEST_F(GridTest, ClearEmptiesTheGridUntilItIsInitialisedAgain) {
  // After Clear the grid has neither rows nor columns, so writes and AddRow fail until the next
  // InitList.
  Fill(4);
  EXPECT_TRUE(grid->Clear());
  EXPECT_EQ(grid->GetRowCount(), 0);
  EXPECT_EQ(grid->GetCellText(1, 1), "");
  EXPECT_FALSE(grid->SetCellText(0, 0, "x"));
  EXPECT_EQ(grid->AddRow("x"), -1);  // no columns
  grid->InitList(2, 2, notify, kNotifyId);
  EXPECT_EQ(grid->GetRowCount(), 2);
  EXPECT_EQ(grid->GetCellText(1, 1), "");
}

// Grid row r is model row r - 1 because grid row 0 is the view's column header; columns keep their
// numbers.
QVariant Role(const QTableView& view, int row, int col, int role) {
  return view.model()->index(row - 1, col).data(role);
}

TEST_F(GridTest, ColoursAre00BBGGRRAndATopByteMeansTheGridsOwn) {
  // The colour is packed 0x00BBGGRR, so 255 puts FF in the red byte and 0xFF0000 is blue; any
  // nonzero top byte drops the cell's own background, leaving an invalid QVariant in the role.
  Fill(2, 4);
  struct Case {
    uint32_t colour;
    QVariant background;
  } cases[] = {
      {255, QBrush(QColor(255, 0, 0))},
      {0x808080, QBrush(QColor(0x80, 0x80, 0x80))},
      {0xFF0000, QBrush(QColor(0, 0, 255))},
      {0x00FF00, QBrush(QColor(0, 255, 0))},
      {0xFF000000, QVariant()},
      {0x01000000, QVariant()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.colour);
    EXPECT_TRUE(grid->SetCellColor(1, 2, c.colour));
    EXPECT_EQ(Role(View(), 1, 2, Qt::BackgroundRole), c.background);
  }
  // Row 3 lies past the two rows of Fill(2), and column 4 lies past its four columns.
  EXPECT_FALSE(grid->SetCellColor(3, 1, 255));
  EXPECT_FALSE(grid->SetCellColor(1, 4, 255));
}

TEST_F(GridTest, SetCellStyleAppliesTheColoursItsFlagsName) {
  // Flag 0x10 applies the background and 0x20 the text colour; the cases run on one cell in order,
  // so case 2 keeps the grey text from case 1, case 3 keeps the blue background from case 2, and
  // case 5, with no flags, leaves both as case 4 cleared them.
  Fill(2, 4);
  const QBrush red(QColor(255, 0, 0)), grey(QColor(0x80, 0x80, 0x80)), blue(QColor(0, 0, 255));
  struct Case {
    int32_t flags, background, text;
    QVariant shownBackground, shownText;
  } cases[] = {
      {0x30, 255, 0x808080, red, grey},
      {0x10, 0xFF0000, 255, blue, grey},  // text colour kept
      {0x20, 255, 0xFF0000, blue, blue},  // background kept
      {0x30, int32_t(0xFF000000), int32_t(0xFF000000), QVariant(), QVariant()},
      {0x00, 255, 255, QVariant(), QVariant()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.flags);
    EXPECT_TRUE(grid->SetCellStyle({1, 3, c.flags, {0, 0, 0}, c.background, c.text}));
    EXPECT_EQ(Role(View(), 1, 3, Qt::BackgroundRole), c.shownBackground);
    EXPECT_EQ(Role(View(), 1, 3, Qt::ForegroundRole), c.shownText);
  }
  EXPECT_FALSE(grid->SetCellStyle({3, 3, 0x30, {0, 0, 0}, 255, 255}));
}

TEST_F(GridTest, ResetRowColorsGivesEveryCellOfTheRowTheGridsColoursBack) {
  // Row 1 gets both colours on every column and row 2 only a red background, so the check shows
  // that the reset touches row 1 alone.
  Fill(2, 4);
  for (int col = 1; col < 4; ++col) {
    grid->SetCellStyle({1, col, 0x30, {0, 0, 0}, 255, 0x808080});
    grid->SetCellColor(2, col, 255);
  }
  EXPECT_TRUE(grid->ResetRowColors(1));
  EXPECT_FALSE(grid->ResetRowColors(3));
  for (int col = 1; col < 4; ++col) {
    EXPECT_EQ(Role(View(), 1, col, Qt::BackgroundRole), QVariant());
    EXPECT_EQ(Role(View(), 1, col, Qt::ForegroundRole), QVariant());
    EXPECT_EQ(Role(View(), 2, col, Qt::BackgroundRole), QVariant(QBrush(QColor(255, 0, 0))));
  }
}

TEST_F(GridTest, AColouredCellIsDrawnInItsColour) {
  Fill(3, 4);
  // Emptying the cell keeps glyph pixels off its centre, and Refresh with Settle gets the repaint
  // done before the viewport is grabbed.
  grid->SetCellText(2, 2, "");
  grid->SetCellColor(2, 2, 255);
  grid->Refresh();
  Settle();
  const QImage image = View().viewport()->grab().toImage();
  EXPECT_EQ(QColor(image.pixel(CellPoint(2, 2))), QColor(255, 0, 0));
  EXPECT_NE(QColor(image.pixel(CellPoint(2, 3))), QColor(255, 0, 0));
}

// The selected cell keeps its own colour (red stays red, a plain cell is not filled with the
// highlight colour) and is told apart by a frame in the text colour along its edges.
TEST_F(GridTest, TheSelectedCellKeepsItsColourAndGetsAFrame) {
  Fill(3, 4);
  // Both cells are emptied so that their centres show only background.
  for (int col : {2, 3}) grid->SetCellText(2, col, "");
  grid->SetCellColor(2, 2, 255);
  grid->Refresh();
  const QColor frame = View().palette().color(QPalette::Text);
  const QColor highlight = View().palette().color(QPalette::Highlight);
  // Column 2 must keep its red inside; column 3 has no colour of its own, so the invalid QColor
  // skips the inside check and only the highlight check applies.
  for (auto [col, inside] : {std::pair(2, QColor(255, 0, 0)), std::pair(3, QColor())}) {
    SCOPED_TRACE(col);
    grid->SelectCell(2, col);
    Settle();
    const QImage image = View().viewport()->grab().toImage();
    const QRect cell = View().visualRect(View().model()->index(1, col));
    const QColor centre(image.pixel(cell.center()));
    if (inside.isValid()) EXPECT_EQ(centre, inside);
    EXPECT_NE(centre, highlight);
    // A pixel one in from the left or top edge lies on the frame, not on the cell's inside.
    EXPECT_EQ(QColor(image.pixel(cell.left() + 1, cell.center().y())), frame);
    EXPECT_EQ(QColor(image.pixel(cell.center().x(), cell.top() + 1)), frame);
    // The other cell of the two has no frame.
    const QRect other = View().visualRect(View().model()->index(1, col == 2 ? 3 : 2));
    EXPECT_NE(QColor(image.pixel(other.left() + 1, other.center().y())), frame);
  }
}

TEST_F(GridTest, ChangesAreAnnouncedOnceForManyCellsAndAtOnceByRefresh) {
  // 64 rows x 16 coloured columns make 1024 changes, and none is announced until Refresh sends one
  // dataChanged spanning their bounding area, model rows 0..63 and columns 1..16.
  Fill(64, 17);
  QSignalSpy changed(View().model(), &QAbstractItemModel::dataChanged);
  for (int r = 1; r <= 64; ++r)
    for (int c = 1; c < 17; ++c) grid->SetCellColor(r, c, 255);
  EXPECT_EQ(changed.count(), 0);
  grid->Refresh();
  ASSERT_EQ(changed.count(), 1);
  EXPECT_EQ(changed[0][0].toModelIndex(), View().model()->index(0, 1));
  EXPECT_EQ(changed[0][1].toModelIndex(), View().model()->index(63, 16));
  // Without Refresh the next pass of the event loop announces them.
  grid->SetCellText(7, 3, "AA");
  Settle();
  ASSERT_EQ(changed.count(), 2);
  // Grid row 7 is model row 6.
  EXPECT_EQ(changed[1][0].toModelIndex(), View().model()->index(6, 3));
}

TEST_F(GridTest, ColumnWidthsAreSetInPixelsAndCanFitTheTexts) {
  Fill(3, 4);
  // Columns 0..3 exist, so column 4 is refused, and a negative width is refused as well.
  EXPECT_TRUE(grid->SetColWidth(0, 100));
  EXPECT_TRUE(grid->SetColWidth(3, 20));
  EXPECT_FALSE(grid->SetColWidth(4, 20));
  EXPECT_FALSE(grid->SetColWidth(1, -5));
  EXPECT_EQ(View().columnWidth(0), 100);
  EXPECT_EQ(View().columnWidth(3), 20);
  grid->SetCellText(2, 3, "a much longer text than twenty pixels");
  grid->AutoSizeColumns();
  // Autosizing widens column 3 well past the 20 pixels set just before, to fit the long text.
  EXPECT_GT(View().columnWidth(3), 120);
  // A rebuilt grid starts from the default widths.
  grid->InitList(3, 4, notify, kNotifyId);
  EXPECT_EQ(View().columnWidth(0), View().horizontalHeader()->defaultSectionSize());
}

TEST_F(GridTest, RowsKeepOneHeightWhateverTheirTexts) {
  Fill(5, 4);
  // A two-line text must not grow its row: vertical sections are Fixed, so every row keeps row 0's
  // height.
  grid->SetCellText(3, 2, "two\nlines and a long text");
  grid->AutoSizeColumns();
  Settle();
  EXPECT_EQ(View().verticalHeader()->sectionResizeMode(0), QHeaderView::Fixed);
  for (int r = 1; r < 5; ++r) EXPECT_EQ(View().rowHeight(r), View().rowHeight(0));
}

TEST_F(GridTest, SettingsTurnEditingHeadersResizingAndLinesOnAndOff) {
  Fill(2, 4);
  QTableView& view = View();
  auto editable = [&](int row, int col) {
    return bool(view.model()->index(row - 1, col).flags() & Qt::ItemIsEditable);
  };
  // Defaults.
  EXPECT_TRUE(editable(1, 1));
  EXPECT_FALSE(editable(1, 0));  // column 0 holds the row headers
  EXPECT_EQ(view.horizontalHeader()->sectionResizeMode(1), QHeaderView::Interactive);
  EXPECT_TRUE(view.showGrid());
  EXPECT_FALSE(view.alternatingRowColors());

  // Each setting is switched away from its default at once, and the expectations check every one
  // of them.
  grid->SetEditable(false);
  grid->SetHeaderColumn(false);
  grid->SetColumnResize(false);
  grid->SetGridLines(false);
  grid->SetAlternatingRows(true);
  EXPECT_FALSE(editable(1, 1));
  EXPECT_EQ(Role(view, 1, 0, Qt::BackgroundRole), QVariant());  // no header look any more
  EXPECT_EQ(view.horizontalHeader()->sectionResizeMode(1), QHeaderView::Fixed);
  EXPECT_FALSE(view.showGrid());
  EXPECT_TRUE(view.alternatingRowColors());

  // Column 0 becomes editable only once editing is on and it no longer acts as the row-header
  // column.
  grid->SetEditable(true);
  grid->SetHeaderColumn(false);
  EXPECT_TRUE(editable(1, 0));
  // Settings outlive a rebuild.
  grid->InitList(3, 4, notify, kNotifyId);
  EXPECT_TRUE(editable(1, 0));
  EXPECT_EQ(view.horizontalHeader()->sectionResizeMode(2), QHeaderView::Fixed);
}

TEST_F(GridTest, AGridThatIsNotEditableOpensNoEditorOnADoubleClick) {
  Fill(3, 4);
  grid->SetEditable(false);
  // Settle gives an editor time to appear, so a missing QLineEdit really means none was opened.
  DoubleClick(2, 2);
  Settle();
  EXPECT_EQ(View().viewport()->findChild<QLineEdit*>(), nullptr);
  grid->SetEditable(true);
  DoubleClick(2, 2);
  Settle();
  EXPECT_NE(View().viewport()->findChild<QLineEdit*>(), nullptr);
}

TEST_F(GridTest, CallsFromAnotherThreadAreRefused) {
  Fill(3, 4);
  bool stored = true;
  int32_t rows = -1;
  QString text = "x";
  // The thread is joined before the checks; every call from it gets the same answers as a grid
  // without a library, and the main thread still reading "1.1" shows the write was not stored.
  std::jthread([&] {
    stored = grid->SetCellText(1, 1, "5A");
    rows = grid->GetRowCount();
    text = grid->GetCellText(1, 1);
  }).join();
  EXPECT_FALSE(stored);
  EXPECT_EQ(rows, 0);
  EXPECT_EQ(text, "");
  EXPECT_EQ(grid->GetCellText(1, 1), "1.1");
}

}  // namespace
}  // namespace vorlik::grid::testing
