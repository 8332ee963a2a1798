// The instruction list of command mode on the GT page: New, Del, Up, Down, Clear and the double
// click, the selection after each, the lists scrolling together and the ">" button's layout.
#include <gmock/gmock.h>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>

#include "plugins/scriptor/core/list_editing.h"
#include "plugins/scriptor/core/result_panel.h"
#include "plugins/scriptor/ui/tests/scriptor_page_fixture.h"

namespace vorlik::scriptor::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using platform::PromptAnswer;

// Adds ThreeRows, which loads three read rows with their results from an encrypted file, and Row,
// which formats the expected row text.
class ScriptorPageListTest : public ScriptorPageTest {
 protected:
  // Rows "ReadReg, 0x11" to "ReadReg, 0x13" with the results "0xA1" to "0xA3" (the values
  // their encrypted file expects); nothing modified.
  void ThreeRows() {
    const std::string table = "\x05\x11\x05\x12\x05\x13";
    // The header is built with an explicit length because its embedded zero bytes would end a
    // plain C string at the first '\0'.
    folder.Write("three.bin", Encrypt(std::string("\x0D\0\0\0\x06\0\0\0", 8) + table +
                                      std::string(4, '\0') + "\xA1\xA2\xA3"));
    // Encryption is on only for this load and off again afterwards, so later saves in a test use
    // plain binary.
    Find<QCheckBox>("6037")->setChecked(true);
    ChooseFile("three.bin");
    Click("6023");
    Find<QCheckBox>("6037")->setChecked(false);
    ASSERT_EQ(Rows("6006"), QStringList({"0xA1", "0xA2", "0xA3"}));
  }
  // Row(2) gives "ReadReg, 0x12".
  static QString Row(int value) { return QString("ReadReg, 0x1%1").arg(value); }
};

// Each case rebuilds the page, loads the three rows, selects one and clicks Del (6019), Up (6020)
// or Down (6021). It checks that both lists change alike, where the selection lands, the modified
// mark, and that the 6029 box is disabled.
TEST_F(ScriptorPageListTest, DelUpAndDownMoveBothListsAndTheSelection) {
  struct Case {
    const char* name;
    int selected;
    const char* button;
    QStringList rows, results;
    int selectedAfter;
  } cases[] = {
      {"DelFirst", 0, "6019", {Row(2), Row(3)}, {"0xA2", "0xA3"}, 0},
      {"DelLastLeavesNoSelection", 2, "6019", {Row(1), Row(2)}, {"0xA1", "0xA2"}, -1},
      {"UpMiddle", 1, "6020", {Row(2), Row(1), Row(3)}, {"0xA2", "0xA1", "0xA3"}, 0},
      {"UpFirstGoesToTheEnd", 0, "6020", {Row(2), Row(3), Row(1)}, {"0xA2", "0xA3", "0xA1"}, 2},
      {"DownMiddle", 1, "6021", {Row(1), Row(3), Row(2)}, {"0xA1", "0xA3", "0xA2"}, 2},
      {"DownLastGoesToTheStart", 2, "6021", {Row(3), Row(1), Row(2)}, {"0xA3", "0xA1", "0xA2"}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CreatePage();
    ThreeRows();
    Find<QListWidget>("6004")->setCurrentRow(c.selected);
    EXPECT_EQ(Selected("6006"), c.selected);  // selecting a row selects its result
    // Only Del asks anything, so the expected messages at the end are the two Del questions.
    prompt.QueueAnswer(PromptAnswer::Ok);     // Del's question
    Click(c.button);
    EXPECT_EQ(Rows("6004"), c.rows);
    EXPECT_EQ(Rows("6006"), c.results);
    EXPECT_EQ(Selected("6004"), c.selectedAfter);
    EXPECT_EQ(Selected("6006"), c.selectedAfter);
    EXPECT_EQ(Find<QLabel>("6028")->text(), "Instruction: *");
    EXPECT_FALSE(Find<QCheckBox>("6029")->isEnabled());
  }
  EXPECT_THAT(TakeMessages(), ElementsAre(kDeleteQuestion, kDeleteQuestion));
}

// With no row selected (-1), the three buttons change nothing, ask nothing and leave the mark off.
TEST_F(ScriptorPageListTest, DelUpAndDownWithoutASelectionDoNothing) {
  ThreeRows();
  Find<QListWidget>("6004")->setCurrentRow(-1);
  for (const char* button : {"6019", "6020", "6021"}) Click(button);
  EXPECT_EQ(Rows("6004"), QStringList({Row(1), Row(2), Row(3)}));
  EXPECT_EQ(Find<QLabel>("6028")->text(), "Instruction:");
  EXPECT_THAT(TakeMessages(), IsEmpty());
}

TEST_F(ScriptorPageListTest, ClearAsksAndEmptiesTheListAndTheResults) {
  ThreeRows();
  Find<QListWidget>("6004")->setCurrentRow(1);
  // With no answer queued the question is cancelled and all three rows stay.
  Click("6022");  // Cancel
  EXPECT_EQ(Rows("6004").size(), 3);
  prompt.QueueAnswer(PromptAnswer::Ok);
  Click("6022");
  EXPECT_THAT(TakeMessages(), ElementsAre(kClearQuestion, kClearQuestion));
  EXPECT_EQ(Rows("6004"), QStringList());
  EXPECT_EQ(Rows("6006"), QStringList());
  EXPECT_EQ(Selected("6004"), -1);
  EXPECT_EQ(Find<QLabel>("6028")->text(), "Instruction:");
  // Clearing an empty list asks no question.
  Click("6022");  // nothing left: no question
  EXPECT_THAT(TakeMessages(), IsEmpty());
}

TEST_F(ScriptorPageListTest, ClearInTextModeEmptiesTheText) {
  SetText("//READ(0x10)\n");
  prompt.QueueAnswer(PromptAnswer::Ok);
  Click("6022");
  EXPECT_THAT(TakeMessages(), ElementsAre(kClearQuestion));
  // In text mode, Clear asks the same question and empties the text instead of the lists.
  EXPECT_EQ(Find<QPlainTextEdit>("6032")->toPlainText(), "");
}

TEST_F(ScriptorPageListTest, NewShowsTheEditorAndADoubleClickLoadsTheRowIntoIt) {
  Find<QCheckBox>("6029")->setChecked(true);
  auto* results = Find<QListWidget>("6006");
  ASSERT_FALSE(Editor()->isVisible());
  Click("6005");
  EXPECT_TRUE(Editor()->isVisible());
  // Data typed as "a, b" is stored as "(0xa,0xb)". Reloaded into the editor it reads "0x0A,0x0B",
  // and Edit writes "(0x0a,0x0b)" back.
  UseEditor("WriteRegs", {"20", "2", "1", "a, b"}, "6016");
  UseEditor("Sleep", {"100"}, "6016");
  Editor()->close();
  EXPECT_FALSE(Editor()->isVisible());

  auto* list = Find<QListWidget>("6004");
  ASSERT_EQ(Rows("6004"), QStringList({"WriteRegs, 0x20, 2, 1, (0xa,0xb)", "Sleep, 100"}));
  QCoreApplication::processEvents();  // the list lays its rows out
  // A double click: the first click's press and release, then the second press.
  QPoint first = list->visualItemRect(list->item(0)).center();
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, first);
  QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, first);
  EXPECT_TRUE(Editor()->isVisible());
  // The double click also selects the matching result row.
  EXPECT_EQ(results->currentRow(), 0);
  EXPECT_EQ(Editor()->findChild<QComboBox*>("6000")->currentText(), "WriteRegs");
  QStringList fields, prompts;
  for (const char* id : {"6002", "6005", "6008", "6011", "6014"})
    fields << EditorField(id);
  for (const char* id : {"6001", "6004", "6007", "6010", "6013"})
    prompts << Editor()->findChild<QLabel*>(id)->text();
  // WriteRegs fills four fields, so the fifth field and its prompt stay empty.
  EXPECT_EQ(fields, QStringList({"0x20", "2", "1", "0x0A,0x0B", ""}));
  EXPECT_EQ(prompts, QStringList({"Addr(0xXX)", "Write Length", "AutoInc(0,No; 1,Yes)",
                                  "Data(Seperate by ',')", ""}));
  // Edit puts the loaded fields back as the editor writes them.
  Editor()->findChild<QPushButton*>("6018")->click();
  // Edit replaces row 0 rather than adding a new row.
  EXPECT_EQ(Rows("6004").front(), "WriteRegs, 0x20, 2, 1, (0x0a,0x0b)");
}

// The editor hides with the page and comes back with it only while it is still open. Close, Escape
// and leaving command mode each end the open state.
TEST_F(ScriptorPageListTest, TheEditorFollowsThePageWhileOpen) {
  Find<QCheckBox>("6029")->setChecked(true);
  Click("6005");
  page->hide();
  EXPECT_FALSE(Editor()->isVisible());
  page->show();
  EXPECT_TRUE(Editor()->isVisible());
  Editor()->close();  // message 1265: no longer open
  page->hide();
  page->show();
  EXPECT_FALSE(Editor()->isVisible());
  Click("6005");
  // Escape counts as closing, so the editor does not return with the page.
  QTest::keyClick(Editor(), Qt::Key_Escape);
  page->hide();
  page->show();
  EXPECT_FALSE(Editor()->isVisible());
  // Leaving command mode closes it.
  Click("6005");
  Find<QCheckBox>("6029")->setChecked(false);
  EXPECT_FALSE(Editor()->isVisible());
  page->hide();
  page->show();
  EXPECT_FALSE(Editor()->isVisible());
}

// A wheel turn over one list scrolls the other by the same rows.
TEST_F(ScriptorPageListTest, TheListsAndTheTextScrollTogether) {
  QString text;
  // 200 lines make the content taller than the view, so the scroll bars have range.
  for (int i = 0; i < 200; ++i) text += "4, _AUTOINC, 0x10, 0x01,\n";
  SetText(text);
  auto* results = Find<QListWidget>("6006");
  for (int i = 0; i < 200; ++i) results->addItem("r");
  QCoreApplication::processEvents();  // the lists lay their rows out and size their scroll bars
  auto wheel = [](QWidget* over) {
    QPoint at = over->rect().center();
    // A delta of -360 is three wheel notches downward.
    QWheelEvent event(at, over->mapToGlobal(at), {}, QPoint(0, -120 * 3), Qt::NoButton, {},
                      Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(over, &event);
  };
  auto* editor = Find<QPlainTextEdit>("6032");
  wheel(editor->viewport());
  int position = editor->verticalScrollBar()->value();
  EXPECT_GT(position, 0);
  // Both widgets show the same value after the wheel, so rows stay aligned one for one.
  EXPECT_EQ(results->verticalScrollBar()->value(), position);
  results->verticalScrollBar()->setValue(position + 5);
  // Setting the results bar moves the text too, so the sync runs both ways.
  EXPECT_EQ(editor->verticalScrollBar()->value(), position + 5);

  // Switching to command mode turns the 200 text lines into 200 rows.
  Find<QCheckBox>("6029")->setChecked(true);
  auto* list = Find<QListWidget>("6004");
  ASSERT_EQ(list->count(), 200);
  QCoreApplication::processEvents();
  // Starting from 0 means any positive position comes from this wheel turn.
  list->verticalScrollBar()->setValue(0);
  wheel(list->viewport());
  position = list->verticalScrollBar()->value();
  EXPECT_GT(position, 0);
  EXPECT_EQ(results->verticalScrollBar()->value(), position);
  wheel(results->viewport());
  // A wheel over the results also scrolls the list further.
  EXPECT_GT(list->verticalScrollBar()->value(), position);
  EXPECT_EQ(list->verticalScrollBar()->value(), results->verticalScrollBar()->value());
}

TEST_F(ScriptorPageListTest, TheWideButtonLaysOutTheListsByItsRule) {
  auto box = [](QWidget* widget) {
    QRect r = widget->geometry();
    return PanelBox{r.x(), r.y(), r.width(), r.height()};
  };
  auto* text = Find<QPlainTextEdit>("6032");
  auto* button = Find<QPushButton>("6033");
  auto* results = Find<QListWidget>("6006");
  // Boxes are read from the real geometry of the text, the button and the results list.
  ResultPanel narrow{box(text), box(button), box(results)};
  EXPECT_EQ(button->text(), ">");
  EXPECT_EQ(narrow.button.height, narrow.instruction.height);  // a strip between the lists

  button->click();
  EXPECT_EQ(button->text(), ">");  // the first click leaves ">" in place
  ResultPanel wide{box(text), box(button), box(results)};
  EXPECT_EQ(wide, LayOutResultPanel(true, narrow));
  // The wide instruction list takes half the span from its own left edge to the results' right
  // edge: x 10 and right edge 610 give width 300.
  EXPECT_EQ(wide.instruction.width, (narrow.results.Right() - narrow.instruction.x) / 2);
  // The instruction list shares the place, so a mode switch keeps the layout.
  Find<QCheckBox>("6029")->setChecked(true);
  // The list at 6004 takes the same box as the text, so switching mode keeps the wide layout.
  EXPECT_EQ(box(Find<QListWidget>("6004")), wide.instruction);

  button->click();
  EXPECT_EQ(button->text(), "<");
  // A second click restores exactly the narrow boxes, with the button now reading "<".
  EXPECT_EQ((ResultPanel{box(Find<QListWidget>("6004")), box(button), box(results)}), narrow);
}

}  // namespace
}  // namespace vorlik::scriptor::testing
