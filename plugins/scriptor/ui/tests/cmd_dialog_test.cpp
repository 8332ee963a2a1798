// The command editor (dialog 6000) on the GT page: its rows per command, Add, Insert and Edit,
// its messages and its keyboard cycle (message 1264).
#include <gmock/gmock.h>
#include <QApplication>
#include <QPlainTextEdit>
#include <QTest>

#include "platform/qt/tests/test_application.h"
#include "platform/qt/window_message.h"
#include "plugins/scriptor/core/command_catalogue.h"
#include "plugins/scriptor/core/list_editing.h"
#include "plugins/scriptor/ui/tests/scriptor_page_fixture.h"

namespace vorlik::scriptor::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Object names of each parameter row's prompt label, field and unit label, indexed by row; the
// tests read row i from the i-th entry of all three arrays, so the arrays must stay parallel and
// cover every row up to kMaxParameters.
constexpr const char* kPromptIds[] = {"6001", "6004", "6007", "6010", "6013"};
constexpr const char* kFieldIds[] = {"6002", "6005", "6008", "6011", "6014"};
constexpr const char* kUnitIds[] = {"6003", "6006", "6009", "6012", "6015"};

class CmdDialogTest : public ScriptorPageTest {
 protected:
  // Each test starts from the page with the "6029" box checked and New clicked, which is the state
  // in which InEditor looks up the editor's widgets.
  void SetUp() override {
    ScriptorPageTest::SetUp();
    Find<QCheckBox>("6029")->setChecked(true);
    Click("6005");  // New
  }
  // Looks up a widget by object name among the editor's children; a missing one fails the test
  // with its name but still returns null, so a caller that dereferences it crashes the test.
  template <typename Widget>
  Widget* InEditor(const char* id) {
    auto* widget = Editor()->findChild<Widget*>(id);
    EXPECT_NE(widget, nullptr) << id;
    return widget;
  }
};

TEST_F(CmdDialogTest, EveryCommandShowsItsParameterRows) {
  auto* command = InEditor<QComboBox>("6000");
  ASSERT_EQ(command->count(), static_cast<int>(kCatalogueSize));
  EXPECT_EQ(command->currentText(), "Sleep");
  for (int index = 0; index < command->count(); ++index) {
    const CatalogueEntry& entry = CommandCatalogue()[static_cast<size_t>(index)];
    SCOPED_TRACE(entry.name);
    // Coming from another command whose first field holds text.
    command->setCurrentIndex((index + 1) % command->count());
    for (const char* id : kFieldIds) SetEditorField(id, "left over");
    command->setCurrentIndex(index);
    EXPECT_EQ(command->currentText().toStdString(), entry.name);
    for (size_t row = 0; row < kMaxParameters; ++row) {
      // A row is in use only when the catalogue lists that many parameters; for example, WriteReg
      // has two, so rows 0 and 1 are enabled and the later rows are disabled with blank prompt and
      // unit.
      bool used = row < entry.parameters.size();
      EXPECT_EQ(InEditor<QWidget>(kFieldIds[row])->isEnabled(), used) << row;
      EXPECT_EQ(EditorField(kFieldIds[row]), "") << row;
      EXPECT_EQ(InEditor<QLabel>(kPromptIds[row])->text().toStdString(),
                used ? entry.parameters[row].prompt : "");
      EXPECT_EQ(InEditor<QLabel>(kUnitIds[row])->text().toStdString(),
                used ? entry.parameters[row].unit : "");
    }
  }
  // Two rows written out, so the catalogue's texts are checked as well as mirrored.
  command->setCurrentText("Polling_McuReg");
  // "6013" and "6015" are the last row's prompt and unit labels in kPromptIds and kUnitIds, and
  // "6010" and "6012" are the row before.
  EXPECT_EQ(InEditor<QLabel>("6013")->text(), "Sleep(<65536)");
  EXPECT_EQ(InEditor<QLabel>("6015")->text(), "mS");
  command->setCurrentText("I2CWrite");
  EXPECT_EQ(InEditor<QLabel>("6010")->text(), "Data(Seperate by ',')");
  EXPECT_EQ(InEditor<QLabel>("6012")->text(), "PS:Bytes");
}

TEST_F(CmdDialogTest, AddInsertAndEditPlaceTheLineAndMarkTheScriptChanged) {
  // Selecting a default entry first lets the test see that adding a row clears that selection to
  // -1, along with the star that marks the script changed.
  Find<QComboBox>("6025")->addItem("Init");
  Find<QComboBox>("6025")->setCurrentIndex(0);
  // Typed hex is padded per parameter: "fe" becomes 0x00fe and "1" becomes 0x01, while Sleep's 5
  // below stays decimal.
  UseEditor("WriteRegEx", {"fe", "1"}, "6016");  // Add
  EXPECT_EQ(Rows("6004"), QStringList({"WriteRegEx, 0x00fe, 0x01"}));
  EXPECT_EQ(Rows("6006"), QStringList({""}));
  EXPECT_EQ(Find<QLabel>("6028")->text(), "Instruction: *");
  EXPECT_FALSE(Find<QCheckBox>("6029")->isEnabled());
  EXPECT_EQ(Find<QComboBox>("6025")->currentIndex(), -1);

  UseEditor("Sleep", {"5"}, "6016");
  Find<QListWidget>("6004")->setCurrentRow(1);
  // Row 1 holds "Sleep, 5", so ReadReg lands at index 1 and the selection follows Sleep to index
  // 2; every placement also adds an empty result row, keeping both lists the same length.
  UseEditor("ReadReg", {"ac"}, "6017");  // Insert, before the selected row
  EXPECT_EQ(Rows("6004"),
            QStringList({"WriteRegEx, 0x00fe, 0x01", "ReadReg, 0xac", "Sleep, 5"}));
  EXPECT_EQ(Rows("6006"), QStringList({"", "", ""}));
  EXPECT_EQ(Selected("6004"), 2);  // still the row it was inserted before

  Find<QListWidget>("6004")->setCurrentRow(0);
  // I2CWrite's data "1,2" is written in parentheses as (0x1,0x2), without padding.
  UseEditor("I2CWrite", {"6e", "51", "2", "1,2"}, "6018");  // Edit
  EXPECT_EQ(Rows("6004"),
            QStringList({"I2CWrite, 0x6e, 0x51, 2, (0x1,0x2)", "ReadReg, 0xac", "Sleep, 5"}));
  EXPECT_EQ(Selected("6004"), 0);
  EXPECT_THAT(TakeMessages(), IsEmpty());
}

TEST_F(CmdDialogTest, ADataListTypedOverSeveralLinesMakesOneRow) {
  for (size_t row = 0; row < kMaxParameters; ++row) {
    // Only the data-list row is a QPlainTextEdit; every other row is single-line.
    bool multiLine = qobject_cast<QPlainTextEdit*>(InEditor<QWidget>(kFieldIds[row])) != nullptr;
    EXPECT_EQ(multiLine, row == kDataListField) << row;
  }
  InEditor<QComboBox>("6000")->setCurrentText("WriteRegs");
  SetEditorField("6002", "10");
  SetEditorField("6005", "20");
  SetEditorField("6008", "1");
  auto* data = InEditor<QPlainTextEdit>("6011");
  // Return breaks the line instead of pressing a button; a line may end with a comma or not.
  QTest::keyClicks(data, "1,2,3,4,5,6,7,8,");
  QTest::keyClick(data, Qt::Key_Return);
  QTest::keyClicks(data, "9,a,b,c,d,e,f,10");
  QTest::keyClick(data, Qt::Key_Return);
  QTest::keyClicks(data, "11, 12, 13, 14");
  EXPECT_EQ(data->toPlainText(), "1,2,3,4,5,6,7,8,\n9,a,b,c,d,e,f,10\n11, 12, 13, 14");
  EXPECT_THAT(Rows("6004"), IsEmpty());

  InEditor<QPushButton>("6016")->click();  // Add
  // The three typed lines become one list: line breaks, trailing commas and spaces after commas
  // are dropped, "10" in the first field becomes 0x10, the next two fields stay decimal, and each
  // data item gets 0x.
  EXPECT_EQ(Rows("6004"), QStringList({"WriteRegs, 0x10, 20, 1, (0x1,0x2,0x3,0x4,0x5,0x6,0x7,0x8,"
                                       "0x9,0xa,0xb,0xc,0xd,0xe,0xf,0x10,0x11,0x12,0x13,0x14)"}));
  EXPECT_THAT(TakeMessages(), IsEmpty());
}

TEST_F(CmdDialogTest, ABadFieldOrAMissingSelectionShowsItsMessageAndChangesNothing) {
  UseEditor("Sleep", {"1"}, "6016");
  // With no row selected, Insert and Edit fail on the selection, while the Add cases fail on field
  // checks; none of them may touch the single "Sleep, 1" row.
  Find<QListWidget>("6004")->setCurrentRow(-1);
  struct Case {
    QString command;
    QStringList fields;
    const char* button;
    const char* message;
  } cases[] = {
      {"WriteReg", {"0x10", "0x123"}, "6016", "Value(0xXX) is too long!"},
      {"WriteReg", {"0x1g", "1"}, "6016", "Addr(0xXX) is illegal!"},
      {"WriteReg", {"10", " "}, "6016", "Value(0xXX) should not empty!"},
      {"Sleep", {"70000"}, "6016", "Sleep(<65536) is too big!"},
      {"Sleep", {"-5"}, "6016", "Sleep(<65536) is illegal!"},
      {"WriteRegs", {"10", "3", "1", "1, ,2"}, "6016", "Data(Seperate by ',') has error value!"},
      // The simulated monitor's I2C page is 16 bytes long.
      {"I2CRead", {"6e", "51", "17"}, "6016", "Read Length is too long!"},
      {"Sleep", {"1"}, "6017", kSelectPositionMessage},
      {"Sleep", {"1"}, "6018", kSelectCmdMessage},
  };
  for (const Case& c : cases) {
    UseEditor(c.command, c.fields, c.button);
    // Each failing use shows exactly one message, which is taken here so that the next case starts
    // from none.
    EXPECT_THAT(TakeMessages(), ElementsAre(c.message)) << c.command.toStdString();
  }
  EXPECT_EQ(Rows("6004"), QStringList({"Sleep, 1"}));
  // A length of 16 is accepted for I2CRead, one below the refused 17.
  UseEditor("I2CRead", {"6e", "51", "16"}, "6016");
  EXPECT_EQ(Rows("6004"), QStringList({"Sleep, 1", "I2CRead, 0x6e, 0x51, 16"}));
}

TEST_F(CmdDialogTest, Message1264MovesTheFocusRoundTheUsedFieldsAndTheButtons) {
  QDialog* editor = Editor();
  editor->activateWindow();
  // Focus moves only while the editor window is active, so the test waits for activation before
  // sending any message.
  ASSERT_TRUE(platform::testing::ProcessEventsUntil([&] { return editor->isActiveWindow(); }));
  InEditor<QComboBox>("6000")->setCurrentText("WriteReg");  // two fields
  InEditor<QWidget>("6002")->setFocus();
  std::vector<QString> stops;
  for (int i = 0; i < 6; ++i) {
    platform::SendMessage(page, 1264, 0, 0);
    stops.push_back(QApplication::focusWidget()->objectName());
  }
  // Starting on the first field, six messages give this order: WriteReg's second field, the three
  // buttons, and then the first field again; the disabled later fields and the command box are
  // never stops.
  EXPECT_THAT(stops, ElementsAre("6005", "6016", "6017", "6018", "6002", "6005"));

  // The multi-line data field is one stop like the others, and Tab leaves it.
  InEditor<QComboBox>("6000")->setCurrentText("WriteRegs");  // four fields
  InEditor<QWidget>("6008")->setFocus();
  platform::SendMessage(page, 1264, 0, 0);
  EXPECT_EQ(QApplication::focusWidget()->objectName(), "6011");
  // Tab would otherwise type into a plain text edit; here it moves on, and the field stays empty.
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget()->objectName(), "6016");
  EXPECT_EQ(EditorField("6011"), "");

  // Focus taken another way counts as the cycle's place; Tab goes on through the page.
  InEditor<QPushButton>("6017")->setFocus();
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget()->objectName(), "6018");
  InEditor<QComboBox>("6000")->setFocus();
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget()->objectName(), "6002");

  // A closed editor keeps the focus where it is.
  editor->close();
  // After close, message 1264 must leave focus wherever it already was.
  QWidget* before = QApplication::focusWidget();
  platform::SendMessage(page, 1264, 0, 0);
  EXPECT_EQ(QApplication::focusWidget(), before);
}

}  // namespace
}  // namespace vorlik::scriptor::testing
