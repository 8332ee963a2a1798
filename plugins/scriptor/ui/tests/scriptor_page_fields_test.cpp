// The GT page's Delay Time and delay ratio fields, and the ratio 0 that only a run refuses.
#include <gmock/gmock.h>

#include <QGroupBox>
#include <filesystem>

#include "plugins/scriptor/core/page_fields.h"
#include "plugins/scriptor/core/page_settings.h"
#include "plugins/scriptor/core/run_engine.h"
#include "plugins/scriptor/ui/tests/scriptor_page_fixture.h"

namespace vorlik::scriptor::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

using ScriptorPageFieldsTest = ScriptorPageTest;

// Each case starts from a fresh page and types one string into field 6030 or 6031, then ends with
// Return. It checks the refusal message, what the field shows afterwards, and both values the page
// writes on close. A refused entry leaves both stored values at the start values 200 and 12000.
TEST_F(ScriptorPageFieldsTest, ANumberIsStoredAndAnythingElseIsRefusedWithTheFieldsMessage) {
  struct Case {
    const char* field;
    const char* typed;
    const char* message;  // null when stored
    const char* shown;    // the field afterwards
    // The values expected in the settings file after close; the field that was not typed into
    // always keeps its start value.
    int32_t delayTime, delayRatio;
  } cases[] = {
      {"6030", "350", nullptr, "350", 350, 12000},
      {"6030", "-20", nullptr, "-20", -20, 12000},
      {"6030", "abc", kDelayTimeErrorMessage, "200", 200, 12000},
      {"6030", "99999999999", kDelayTimeErrorMessage, "200", 200, 12000},  // out of range
      {"6030", "", kDelayTimeErrorMessage, "200", 200, 12000},
      {"6031", "6000", nullptr, "6000", 200, 6000},
      {"6031", "0", nullptr, "0", 200, 0},
      {"6031", "abc", kDelayRatioErrorMessage, "12000", 200, 12000},
      {"6031", "1.5", kDelayRatioErrorMessage, "12000", 200, 12000},
      {"6031", "-2147483649", kDelayRatioErrorMessage, "12000", 200, 12000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.field) + " " + c.typed);
    // Removing the settings file before CreatePage makes the rebuilt page start from its defaults,
    // so one case's stored value cannot leak into the next.
    std::filesystem::remove(folder.Path("settings/Setting.ini"));  // each case from the defaults
    CreatePage();
    EnterField(c.field, c.typed);
    // TakeMessages returns only messages shown since its previous call, so a stored value must
    // produce none and a refusal exactly one.
    EXPECT_EQ(TakeMessages(),
              c.message ? std::vector<std::string>{c.message} : std::vector<std::string>{});
    // After a refusal the field shows the last stored value again: "abc" in 6030 turns back into
    // "200".
    EXPECT_EQ(Find<QLineEdit>(c.field)->text(), c.shown);
    // What the page keeps is what it writes when it closes.
    page->close();
    // The page writes its settings when it closes, so the file read here reflects exactly what the
    // field stored.
    PageSettings settings = ReadPageSettings(folder.Path("settings/Setting.ini"));
    EXPECT_EQ(settings.delayTime, c.delayTime);
    EXPECT_EQ(settings.delayRatio, c.delayRatio);
  }
}

// A delay time stored with Return is the one Insert (6007) writes: 35 becomes the line //DELAY(35)
// ahead of the inserted READ line.
TEST_F(ScriptorPageFieldsTest, TheStoredDelayTimeIsWhatInsertUses) {
  EnterField("6030", "35");
  SetText("\n4, _AUTOINC, 0x10, 0x5A,\n");
  Click("6007");
  EXPECT_THAT(TakeMessages(), ElementsAre("Insert OK."));
  EXPECT_EQ(Find<QPlainTextEdit>("6032")->toPlainText(),
            "\n4, _AUTOINC, 0x10, 0x5A,\n//DELAY(35)\n//READ(0x10, 8'b01011010) // reg 0x10=0x5A\n");
}

// A ratio of 0 is stored like any number, but Run All and Run Step both refuse it with the same
// message and produce no result. Storing 12000 again lets the same script run.
TEST_F(ScriptorPageFieldsTest, ARatioOfZeroIsKeptButEveryRunRefusesIt) {
  EnterField("6031", "0");
  SetText("4, _AUTOINC, 0x10, 0x5A,\n//READ(0x10)\n");
  Click("6018");  // Run All
  Click("6017");  // Run Step
  EXPECT_THAT(TakeMessages(), ElementsAre(kRatioZeroMessage, kRatioZeroMessage));
  // No result row holds the read value, so the refused runs did nothing.
  EXPECT_EQ(Find<QListWidget>("6006")->findItems("0x5A,", Qt::MatchExactly).size(), 0);

  EnterField("6031", "12000");
  Click("6018");
  EXPECT_THAT(TakeMessages(), IsEmpty());
  // Result rows follow the text's three lines: blank beside the write, the read value beside
  // //READ(0x10), blank for the empty last line.
  EXPECT_EQ(Rows("6006"), QStringList({"", "0x5A,", ""}));
}

// "Convert" stands over the delay ratio and "Cmd", "Debug Msg" over the Delay Time and Insert.
TEST_F(ScriptorPageFieldsTest, TheStaticTextsNameTheControlsTheyExplain) {
  // Each case names a group box title and the controls that must sit inside that box and be shown.
  struct Case {
    const char* title;
    std::vector<const char*> controls;
  } cases[] = {{"Convert", {"6031", "6029"}}, {"Debug Msg", {"6030", "6007"}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    QGroupBox* group = nullptr;
    // If several boxes share a title, the last one found is checked.
    for (auto* box : page->findChildren<QGroupBox*>())
      if (box->title() == c.title) group = box;
    // ASSERT_NE ends the whole test, not just this case, when no box has the title.
    ASSERT_NE(group, nullptr);
    for (const char* id : c.controls) {
      EXPECT_NE(group->findChild<QWidget*>(id), nullptr) << id;
      // findChild searches all descendants, so a control nested deeper inside the group still
      // counts.
      EXPECT_TRUE(group->findChild<QWidget*>(id)->isVisible()) << id;
    }
  }
}

}  // namespace
}  // namespace vorlik::scriptor::testing
