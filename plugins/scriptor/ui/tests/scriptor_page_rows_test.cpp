// The result list beside the script: each result row is drawn level with its own line (text mode)
// or instruction row (command mode) after every change, and after a step the step to run next is
// marked in both. Rows are compared where they are drawn, not by scroll-bar values.
#include <gmock/gmock.h>

#include <QCoreApplication>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>

#include "plugins/scriptor/ui/tests/scriptor_page_fixture.h"

namespace vorlik::scriptor::testing {
namespace {

// The line of the text editor, or the row of a list, drawn at height `y` of its viewport; -1 when
// none is drawn there.
int RowDrawnAt(QAbstractScrollArea* control, int y) {
  if (y < 0 || y >= control->viewport()->height()) return -1;
  if (auto* text = qobject_cast<QPlainTextEdit*>(control)) {
    QTextCursor at = text->cursorForPosition(QPoint(0, y));
    QRect line = text->cursorRect(QTextCursor(at.block()));
    return y >= line.top() && y <= line.bottom() ? at.blockNumber() : -1;
  }
  return static_cast<QListWidget*>(control)->indexAt(QPoint(1, y)).row();
}

class ScriptorPageRowsTest : public ScriptorPageTest {
 protected:
  QPlainTextEdit* Text() { return Find<QPlainTextEdit>("6032"); }
  QListWidget* Results() { return Find<QListWidget>("6006"); }
  // The control the results stand beside: the instruction list or the text editor.
  QAbstractScrollArea* Control() {
    if (Find<QCheckBox>("6029")->isChecked()) return Find<QListWidget>("6004");
    return Text();
  }

  // Lets the views lay out their rows, as the event loop does before the user sees them.
  void Settle() {
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
  }

  // The first line (or row) the control draws at its top.
  int FirstShown() {
    for (int y = 0; y < Control()->viewport()->height(); ++y)
      if (int row = RowDrawnAt(Control(), y); row >= 0) return row;
    return -1;
  }

  // Every result row drawn beside the control must stand level with the line of its own
  // number. Returns how many rows were compared.
  int ExpectRowsBesideTheirLines() {
    Settle();
    QListWidget* results = Results();
    QAbstractScrollArea* control = Control();
    int compared = 0;
    for (int row = 0; row < results->count(); ++row) {
      QRect drawn = results->visualRect(results->model()->index(row, 0));
      int middle = drawn.center().y();
      if (drawn.isEmpty() || middle < 0 || middle >= results->viewport()->height()) continue;
      QPoint beside =
          control->viewport()->mapFromGlobal(results->viewport()->mapToGlobal(drawn.center()));
      if (beside.y() < 0 || beside.y() >= control->viewport()->height()) continue;
      EXPECT_EQ(RowDrawnAt(control, beside.y()), row) << "result row " << row;
      ++compared;
    }
    int first = FirstShown();
    if (first >= 0 && first < results->count()) {
      EXPECT_EQ(results->indexAt(QPoint(1, 1)).row(), first) << "first row drawn";
    }
    return compared;
  }

  void TypeLoopCount(const QString& count) {
    auto* field = Find<QLineEdit>("6041");
    field->clear();
    QTest::keyClicks(field, count);
  }

  void PutCaretOnLine(int line) {
    Text()->setTextCursor(QTextCursor(Text()->document()->findBlockByNumber(line)));
  }
};

// A script taller than the view: READ lines, or for the long script mostly comments with a READ
// now and then, so that every step is cheap.
QString Script(int lines) {
  QString text;
  for (int i = 0; i < lines; ++i)
    text += lines <= 100 || i % 1000 == 0
                ? QString("//READ(0x%1)\n").arg(i % 256, 2, 16, QChar('0'))
                : QString("// line %1\n").arg(i);
  return text;
}

TEST_F(ScriptorPageRowsTest, ResultRowsStayBesideTheirLinesAfterEveryChange) {
  for (int lines : {60, 20000}) {
    SCOPED_TRACE(::testing::Message() << lines << " lines");
    CreatePage();
    folder.Write("long.txt", Script(lines).replace("\n", "\r\n").toStdString());
    ChooseFile("long.txt");
    Click("6023");  // Load
    ExpectRowsBesideTheirLines();

    Click("6018");  // Run All: the caret ends after the last step, at the end of the text
    EXPECT_GT(FirstShown(), 0);
    EXPECT_GT(ExpectRowsBesideTheirLines(), 10) << "after Run All";

    PutCaretOnLine(lines / 2);
    Click("6017");  // Run Step
    EXPECT_GT(ExpectRowsBesideTheirLines(), 10) << "after Run Step";

    page->resize(page->width() - 120, page->height() - 150);
    EXPECT_GT(ExpectRowsBesideTheirLines(), 5) << "after a resize";
    Click("6033");  // the wide result panel
    EXPECT_GT(ExpectRowsBesideTheirLines(), 5) << "after the panel width changed";

    Find<QCheckBox>("6040")->setChecked(true);  // Loop
    TypeLoopCount("1");
    Click("6018");
    WaitForLoopEnd();
    Find<QCheckBox>("6040")->setChecked(false);
    EXPECT_GT(FirstShown(), 0);
    EXPECT_GT(ExpectRowsBesideTheirLines(), 5) << "after a loop run";

    // Command mode: one row per command (the comments of the long script make none).
    Find<QCheckBox>("6029")->setChecked(true);
    auto* rows = Find<QListWidget>("6004");
    ASSERT_GT(rows->count(), 10);
    rows->setCurrentRow(rows->count() - 2);
    Click("6017");
    EXPECT_GT(ExpectRowsBesideTheirLines(), 5) << "after Run Step in command mode";
    if (lines == 60) {
      EXPECT_GT(FirstShown(), 0);
    }
    Click("6018");
    EXPECT_GT(ExpectRowsBesideTheirLines(), 5) << "after Run All in command mode";
    // Back in text mode the rows of the commands stand beside the first lines; the long text
    // is still scrolled far beyond them, where the list shows nothing.
    Find<QCheckBox>("6029")->setChecked(false);
    EXPECT_GE(ExpectRowsBesideTheirLines(), lines == 60 ? 5 : 0) << "back in text mode";

    prompt.QueueAnswer(platform::PromptAnswer::Ok);
    Click("6022");  // Clear
    EXPECT_EQ(Results()->count(), 0);
    ExpectRowsBesideTheirLines();
  }
}

// The list scrolled by the user takes the control with it, row for row.
TEST_F(ScriptorPageRowsTest, ScrollingTheResultsScrollsTheScriptToTheSameRows) {
  SetText(Script(60));
  Click("6018");
  Settle();
  Results()->scrollToTop();
  EXPECT_EQ(FirstShown(), 0);
  EXPECT_GT(ExpectRowsBesideTheirLines(), 10);
  Results()->scrollToItem(Results()->item(20), QAbstractItemView::PositionAtTop);
  EXPECT_EQ(FirstShown(), 20);
  EXPECT_GT(ExpectRowsBesideTheirLines(), 10);
  // Further than the text goes, the list stops where the text's last line is at the bottom.
  Results()->scrollToBottom();
  EXPECT_GT(FirstShown(), 20);
  int last = -1;
  for (int y = Text()->viewport()->height() - 1; y >= 0 && last < 0; --y)
    last = RowDrawnAt(Text(), y);
  EXPECT_EQ(last, 60);
  EXPECT_GT(ExpectRowsBesideTheirLines(), 10);
}

TEST_F(ScriptorPageRowsTest, AfterAStepTheNextLineAndItsResultRowAreSelected) {
  SetText("//READ(0x10)\n//READ(0x11)\n// note\n//READ(0x12)\n");
  Click("6018");  // every step has its result row now
  PutCaretOnLine(0);
  Click("6017");
  EXPECT_EQ(Text()->textCursor().selectedText(), "//READ(0x11)");
  EXPECT_EQ(Results()->currentRow(), 1);
  Click("6017");
  EXPECT_EQ(Text()->textCursor().selectedText(), "// note");
  EXPECT_EQ(Results()->currentRow(), 2);
  Click("6017");  // the comment is skipped, and the mark goes on
  EXPECT_EQ(Text()->textCursor().selectedText(), "//READ(0x12)");
  EXPECT_EQ(Results()->currentRow(), 3);

  Find<QCheckBox>("6029")->setChecked(true);  // the same script as rows
  Click("6018");
  Find<QListWidget>("6004")->setCurrentRow(0);
  Click("6017");
  EXPECT_EQ(Selected("6004"), 1);
  EXPECT_EQ(Selected("6006"), 1);
}

TEST_F(ScriptorPageRowsTest, ALoopRunLeavesTheNextStepMarked) {
  SetText("//READ(0x10)\n//READ(0x11)\n");
  Find<QCheckBox>("6040")->setChecked(true);
  TypeLoopCount("2");
  Click("6018");
  WaitForLoopEnd();
  // Two steps and the empty last line: the caret ends on that line, which Run Step takes next.
  EXPECT_EQ(Text()->textCursor().blockNumber(), 2);
  EXPECT_EQ(Results()->currentRow(), 2);
}

}  // namespace
}  // namespace vorlik::scriptor::testing
