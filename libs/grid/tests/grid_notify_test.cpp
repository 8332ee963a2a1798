// The current cell, SelectCell and the four notifications of LXGrid.so through CDLXGrid.
#include <gmock/gmock.h>

#include <QLineEdit>
#include <QTest>

#include "libs/grid/tests/grid_fixture.h"
#include "platform/qt/tests/test_application.h"

namespace vorlik::grid::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// An open edit is a QLineEdit in the viewport; with no edit open this returns null.
QLineEdit* Editor(QTableView& view) {
  return view.viewport()->findChild<QLineEdit*>();
}

TEST_F(GridTest, NothingIsCurrentUntilACellIsSelected) {
  Fill(3);
  int32_t row = 7, col = 7;
  // Without a current cell GetSelection writes -1 into both outputs, overwriting the 7s.
  grid->GetSelection(row, col);
  EXPECT_EQ(row, -1);
  EXPECT_EQ(col, -1);
  EXPECT_EQ(grid->GetCurRow(), -1);
  EXPECT_EQ(grid->GetCurCol(), -1);
}

TEST_F(GridTest, SelectCellMakesACellCurrentAndBringsItToTheTopWithoutNotifying) {
  // With 4096 rows, row 2000 starts off screen; selecting it scrolls model row 1999 to the top.
  Fill(4096);
  grid->SelectCell(2000, 5);
  Settle();
  EXPECT_EQ(grid->GetCurRow(), 2000);
  EXPECT_EQ(grid->GetCurCol(), 5);
  int32_t row = 0, col = 0;
  grid->GetSelection(row, col);
  EXPECT_EQ(row, 2000);
  EXPECT_EQ(col, 5);
  QTableView& view = View();
  EXPECT_EQ(view.rowAt(0), 2000 - 1);  // at the top of the viewport
  // A cell already in view does not move the view.
  grid->SelectCell(2003, 0);
  Settle();
  EXPECT_EQ(view.rowAt(0), 2000 - 1);
  EXPECT_EQ(grid->GetCurCol(), 0);
  EXPECT_THAT(notify->seen, IsEmpty());
}

TEST_F(GridTest, SelectCellOfTheHeaderOrOutsideTheGridChangesNothing) {
  Fill(3, 4);
  grid->SelectCell(2, 1);
  // The header row, row 4 past Fill(3), column 4 past its four columns and negative values all
  // leave the current cell at 2,1.
  for (auto [row, col] : {std::pair(0, 1), {4, 1}, {1, 4}, {-1, 0}, {1, -1}}) {
    grid->SelectCell(row, col);
    EXPECT_EQ(grid->GetCurRow(), 2);
    EXPECT_EQ(grid->GetCurCol(), 1);
  }
}

TEST_F(GridTest, AClickOnAnotherRowActivatesItThenReportsTheClick) {
  Fill(5);
  Click(3, 4);
  // Changing rows reports the activation before the click, and by then the clicked cell is already
  // current.
  EXPECT_THAT(notify->Notified(),
              ElementsAre(Told{kLXGridRowActivated, 3, 4}, Told{kLXGridCellClicked, 3, 4}));
  const Seen& clicked = notify->seen[1];
  EXPECT_EQ(clicked.wParam, kNotifyId);
  EXPECT_EQ(clicked.id, kNotifyId);
  EXPECT_EQ(clicked.from, grid->Grid());
  EXPECT_EQ(clicked.curRow, 3);
  EXPECT_EQ(clicked.curCol, 4);
  EXPECT_EQ(clicked.text, "3.4");

  notify->seen.clear();
  Click(3, 0);  // the same row: only the click
  EXPECT_THAT(notify->Notified(), ElementsAre(Told{kLXGridCellClicked, 3, 0}));
}

TEST_F(GridTest, ADoubleClickIsReportedAfterItsClickEditableOrNot) {
  for (bool editable : {false, true}) {
    // Fill rebuilds the grid on each pass; the double click's first click gives the activation and
    // the click, and the double click follows whatever the editable setting is.
    Fill(5);
    grid->SetEditable(editable);
    notify->seen.clear();
    DoubleClick(2, 3);
    Settle();
    EXPECT_THAT(notify->Notified(),
                ElementsAre(Told{kLXGridRowActivated, 2, 3}, Told{kLXGridCellClicked, 2, 3},
                            Told{kLXGridCellDoubleClicked, 2, 3}))
        << editable;
    EXPECT_EQ(notify->seen.back().curRow, 2);
    EXPECT_EQ(notify->seen.back().curCol, 3);
  }
}

TEST_F(GridTest, MovingToAnotherRowWithTheKeysActivatesIt) {
  Fill(5);
  grid->SelectCell(2, 2);
  View().setFocus();
  QTest::keyClick(&View(), Qt::Key_Right);
  // Moving right stays on the same row, so nothing is reported; Down then moves to row 3 in the
  // new column 3.
  EXPECT_THAT(notify->seen, IsEmpty());
  QTest::keyClick(&View(), Qt::Key_Down);
  EXPECT_THAT(notify->Notified(), ElementsAre(Told{kLXGridRowActivated, 3, 3}));
  EXPECT_EQ(notify->seen[0].curRow, 3);
}

TEST_F(GridTest, AnEditCommittedWithEnterIsReportedOnceTheEditorHasClosed) {
  Fill(5);
  DoubleClick(2, 3);
  QLineEdit* editor = Editor(View());
  ASSERT_NE(editor, nullptr);
  notify->seen.clear();
  editor->setText("5A");
  QTest::keyClick(editor, Qt::Key_Return);
  // The notification is queued, so ProcessEventsUntil waits for it; by then the editor is closed
  // and the text stored.
  EXPECT_THAT(notify->seen, IsEmpty());  // not from inside the editor's own key handling
  ASSERT_TRUE(platform::testing::ProcessEventsUntil([&] { return !notify->seen.empty(); }));
  EXPECT_THAT(notify->Notified(), ElementsAre(Told{kLXGridCellEdited, 2, 3}));
  EXPECT_EQ(notify->seen[0].text, "5A");
  EXPECT_EQ(notify->seen[0].curRow, 2);
  EXPECT_EQ(Editor(View()), nullptr);
  EXPECT_EQ(grid->GetCellText(2, 3), "5A");
}

TEST_F(GridTest, TypingOnACellStartsItsEdit) {
  Fill(5);
  grid->SelectCell(4, 1);
  View().setFocus();
  // Typing "7" opens an editor holding it, so adding "F" gives "7F".
  QTest::keyClicks(&View(), "7");
  QLineEdit* editor = Editor(View());
  ASSERT_NE(editor, nullptr);
  QTest::keyClicks(editor, "F");  // the editor has the keys now
  QTest::keyClick(editor, Qt::Key_Enter);
  Settle();
  EXPECT_THAT(notify->Notified(), ElementsAre(Told{kLXGridCellEdited, 4, 1}));
  EXPECT_EQ(grid->GetCellText(4, 1), "7F");
}

TEST_F(GridTest, AnEditEndedByAClickElsewhereNamesTheEditedCellAsCurrent) {
  Fill(5);
  DoubleClick(2, 3);
  QLineEdit* editor = Editor(View());
  ASSERT_NE(editor, nullptr);
  notify->seen.clear();
  editor->setText("11");
  Click(4, 5);
  Settle();
  // The click is reported first and the edit last; during the edit notification the edited cell is
  // current again, so a receiver reading the current cell gets 2,3.
  EXPECT_THAT(notify->Notified(),
              ElementsAre(Told{kLXGridRowActivated, 4, 5}, Told{kLXGridCellClicked, 4, 5},
                          Told{kLXGridCellEdited, 2, 3}));
  // The receiver writes what the edited cell holds to the edited cell's register.
  const Seen& edited = notify->seen[2];
  EXPECT_EQ(edited.curRow, 2);
  EXPECT_EQ(edited.curCol, 3);
  EXPECT_EQ(edited.text, "11");
  EXPECT_EQ(grid->GetCurRow(), 4);  // and afterwards the clicked cell is current again
}

TEST_F(GridTest, AnEditCancelledWithEscapeIsNotReported) {
  Fill(5);
  DoubleClick(2, 3);
  QLineEdit* editor = Editor(View());
  ASSERT_NE(editor, nullptr);
  notify->seen.clear();
  editor->setText("99");
  // Escape throws the text away, so the cell keeps "2.3".
  QTest::keyClick(editor, Qt::Key_Escape);
  Settle();
  EXPECT_THAT(notify->seen, IsEmpty());
  EXPECT_EQ(grid->GetCellText(2, 3), "2.3");
}

TEST_F(GridTest, ProgrammaticChangesNotifyNothing) {
  Fill(5);
  Click(2, 2);
  notify->seen.clear();
  grid->SetCellText(2, 2, "00");
  // Even removing the current row sends no notification.
  grid->DeleteRow(2);  // the current row goes away
  grid->AddRow("new", 1);
  grid->SelectCell(4, 4);
  grid->InitList(17, 17, notify, kNotifyId);
  Settle();
  EXPECT_THAT(notify->seen, IsEmpty());
}

TEST_F(GridTest, ANotifyWindowThatIsGoneIsNotTold) {
  Fill(5);
  DoubleClick(2, 3);
  QLineEdit* editor = Editor(View());
  ASSERT_NE(editor, nullptr);
  editor->setText("12");
  QTest::keyClick(editor, Qt::Key_Return);
  // The queued edit notification then has nowhere to go; the grid goes on working, as the later
  // click shows.
  delete notify;  // before the edit's notification is delivered
  notify = nullptr;
  Settle();
  Click(3, 3);
  EXPECT_EQ(grid->GetCellText(2, 3), "12");
  EXPECT_EQ(grid->GetCurRow(), 3);
}

TEST_F(GridTest, AnEditWhoseRowsChangedBeforeItWasToldIsNotReported) {
  Fill(5);
  DoubleClick(2, 3);
  QLineEdit* editor = Editor(View());
  ASSERT_NE(editor, nullptr);
  editor->setText("34");
  Click(4, 5);  // stores the edit at once; its notification waits for the editor to close
  notify->seen.clear();
  // Row 2 now holds a different row, so the edit notification is dropped; the stored value moved
  // up with its row to 1,3.
  grid->DeleteRow(1);  // row 2 is now what was row 3
  Settle();
  EXPECT_THAT(notify->seen, IsEmpty());
  EXPECT_EQ(grid->GetCellText(1, 3), "34");
}

TEST_F(GridTest, NotificationsGoToTheWindowAndIdOfTheLastInit) {
  Fill(3);
  NotifyWindow other;
  // The last init replaces both the receiver and the id, so the click's two notifications,
  // activation and click, go to `other` with 1016.
  grid->InitTable(17, 17, &other, 1016);
  Click(5, 5);
  EXPECT_THAT(notify->seen, IsEmpty());
  ASSERT_EQ(other.seen.size(), 2u);
  EXPECT_EQ(other.seen[1].wParam, 1016u);
  EXPECT_EQ(other.seen[1].id, 1016u);
}

}  // namespace
}  // namespace vorlik::grid::testing
