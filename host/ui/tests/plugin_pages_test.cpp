/*
 * Drives the host window with test plug-ins and checks how their pages are listed, created, shown,
 * told of the chip and closed. Each test starts the fixture with pairs of library file and test
 * variant. Each variant's record then collects its initialisation calls, parent, messages and
 * close events, which the tests compare with the expected sequences. Pages are told apart only by
 * width, through PageOf and ExpectedWidth, while buttons and the tree are found by their object
 * names.
 */
#include <dlfcn.h>
#include <gmock/gmock.h>
#include <QAbstractButton>
#include <QTreeWidget>

#include "common/comm/ic_types.h"
#include "host/ui/tests/host_fixture.h"
#include "host/ui/vorlik_view.h"
#include "platform/core/code_page.h"

namespace vorlik::host::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// The identification message a page gets carries the IC type in wParam and its model name,
// widened, as text, so ChipType(42) matches what page zero gets at start-up.
TestPlugInMessage ChipType(int icType) {
  return {platform::kMsgChipIdentified, static_cast<uintptr_t>(icType),
          platform::Utf8ToWide(comm::ModelNameOf(icType))};
}
const TestPlugInMessage kShowing{platform::kMsgPageShowing, 0, {}};
const TestPlugInMessage kShown{platform::kMsgPageShown, 4, {}};

// Gives the column-zero texts of the top-level items from top to bottom, so a test can compare the
// tree's whole order at once.
QStringList TreeNames(const QTreeWidget* tree) {
  QStringList names;
  for (int i = 0; i < tree->topLevelItemCount(); ++i) names << tree->topLevelItem(i)->text(0);
  return names;
}

class PlugInPagesTest : public HostFixture {
 protected:
  // Gives the first direct child of the view that has the variant's expected width, and only when
  // the variant's record names the view as its parent; otherwise it gives nullptr, which tests
  // check before they use the page.
  QWidget* PageOf(const char* variant) {
    for (QWidget* child : frame->View().findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
      if (Record(variant).parent == &frame->View() && child->width() == ExpectedWidth(variant))
        return child;
    return nullptr;
  }
  // Test pages are 20 pixels wider per identifier, which tells them apart.
  static int ExpectedWidth(const char* variant) {
    // For example, scriptor26 gives 26 * 20 + 300 = 820 and three gives 360; every other variant
    // is taken as 16 identifiers, which gives 620.
    return std::string(variant) == "scriptor26" ? 26 * 20 + 300
           : std::string(variant) == "three"    ? 3 * 20 + 300
                                                : 16 * 20 + 300;
  }
  QAbstractButton* Button(const char* command) { return Find<QAbstractButton>(command); }
};

TEST_F(PlugInPagesTest, EveryPlugInGetsATreeNodeAndAButtonInListOrder) {
  // An empty library sits beside the four plug-ins; neither it nor type1 gets a node. The rest
  // appear as Registers, Script Twenty-Six, Second Sixteen rather than in file order, and the
  // buttons are numbered from 50001 in that same order.
  folder.Write("broken.so", "");
  Start({{"a.so", "scriptor26"}, {"b.so", "regdesk16"}, {"c.so", "type1"}, {"d.so", "second16"}});
  EXPECT_EQ(TreeNames(Find<QTreeWidget>("61204")),
            QStringList({"Registers", "Script Twenty-Six", "Second Sixteen"}));
  EXPECT_EQ(Button("50001")->text(), "Registers");
  EXPECT_EQ(Button("50002")->text(), "Script Twenty-Six");
  EXPECT_EQ(Button("50003")->text(), "Second Sixteen");
}

TEST_F(PlugInPagesTest, StartUpShowsPageZeroAndTellsItTheIcType) {
  // Registers comes first in the list, so it is page zero: it alone is initialised, parented to
  // the view and sent identification, showing and shown in that order, while the script page is
  // never created.
  Start({{"a.so", "scriptor26"}, {"b.so", "regdesk16"}});
  const TestPlugInRecord& registers = Record("regdesk16");
  EXPECT_EQ(registers.initinalCalls, 1);
  EXPECT_EQ(registers.parent, &frame->View());
  EXPECT_THAT(registers.messages, ElementsAre(ChipType(42), kShowing, kShown));
  EXPECT_EQ(Record("scriptor26").initinalCalls, 0);
  EXPECT_TRUE(Button("50001")->isChecked());
}

TEST_F(PlugInPagesTest, AButtonShowsItsPageHidesTheOtherAndTheSameButtonAgainDoesNothing) {
  Start({{"a.so", "scriptor26"}, {"b.so", "regdesk16"}});
  Button("50002")->click();

  QWidget* script = PageOf("scriptor26");
  ASSERT_NE(script, nullptr);
  EXPECT_FALSE(script->isHidden());
  EXPECT_EQ(script->pos(), QPoint(0, 0));
  EXPECT_TRUE(PageOf("regdesk16")->isHidden());
  EXPECT_THAT(Record("scriptor26").messages, ElementsAre(ChipType(42), kShowing, kShown));
  EXPECT_EQ(Find<QTreeWidget>("61204")->currentItem()->text(0), "Script Twenty-Six");
  // The view takes the page's height; its width never drops below the toolbar's.
  EXPECT_EQ(frame->View().height(), script->height());
  EXPECT_GE(frame->View().width(), script->width());

  // A second click on the shown page's button sends nothing more: the count stays at the three
  // start-up messages and the button stays checked.
  Button("50002")->click();
  EXPECT_EQ(Record("scriptor26").messages.size(), 3u);
  EXPECT_TRUE(Button("50002")->isChecked());
}

TEST_F(PlugInPagesTest, TreeSelectionShowsThePage) {
  Start({{"a.so", "scriptor26"}, {"b.so", "regdesk16"}});
  auto* tree = Find<QTreeWidget>("61204");
  // Index 1 is Script Twenty-Six; choosing it in the tree also checks its button, so the tree and
  // the buttons stay in step.
  tree->setCurrentItem(tree->topLevelItem(1));
  EXPECT_EQ(frame->View().ShownIndex(), 1);
  EXPECT_TRUE(Button("50002")->isChecked());
}

TEST_F(PlugInPagesTest, APageThatCannotBeCreatedLeavesTheShownPageOnScreen) {
  Start({{"a.so", "regdesk16"}, {"b.so", "no_page"}});
  Button("50002")->click();
  // no_page is initialised once but yields no page, so the view keeps index 0 with its page
  // visible and its button checked.
  EXPECT_EQ(Record("no_page").initinalCalls, 1);
  EXPECT_EQ(frame->View().ShownIndex(), 0);
  EXPECT_FALSE(PageOf("regdesk16")->isHidden());
  EXPECT_TRUE(Button("50001")->isChecked());
}

TEST_F(PlugInPagesTest, IdentificationReachesEveryPageAndLaterShownPages) {
  Start({{"a.so", "scriptor26"}, {"b.so", "regdesk16"}});
  // The start-up messages are cleared so that only the identification's messages are compared.
  Record("regdesk16").messages.clear();

  Action("32814")->trigger();  // Scaler Stop identifies the simulated chip
  ASSERT_EQ(ResultText(), "OK");
  EXPECT_EQ(comm.selections.lastIcType, 65);
  uint8_t secondIdByte = 0;
  // The revision sent to pages is the low four bits of the simulated chip's register 0x000F, read
  // back here rather than fixed in the test.
  ASSERT_EQ(comm.ReadRegEx(0x000F, &secondIdByte), 0);
  const TestPlugInMessage revision{
      platform::kMsgChipRevision, static_cast<uintptr_t>(secondIdByte & 0x0F), {}};
  EXPECT_THAT(Record("regdesk16").messages, ElementsAre(ChipType(65), revision));

  Button("50002")->click();
  // A page created after identification gets the new IC type, 65, before its showing messages.
  EXPECT_THAT(Record("scriptor26").messages, ElementsAre(ChipType(65), kShowing, kShown));
}

TEST_F(PlugInPagesTest, ClosingClosesEveryCreatedPageAndReleasesTheLastLibrary) {
  // Listed as Registers, Three, Script Twenty-Six; z.so is bound last.
  Start({{"a.so", "regdesk16"}, {"b.so", "scriptor26"}, {"z.so", "three"}});
  // Button 50002 is Three, so Registers and Three are created and Script Twenty-Six never is.
  Button("50002")->click();
  frame->close();
  EXPECT_EQ(Record("regdesk16").closeEvents, 1);
  EXPECT_EQ(Record("three").closeEvents, 1);
  EXPECT_EQ(Record("scriptor26").closeEvents, 0);  // never created

  frame.reset();
  const std::string last = std::string(VORLIK_TEST_PLUGIN_DIR) + "test_plugin_three.so";
  // RTLD_NOLOAD returns a handle only while the library is still loaded, and never loads it; a
  // handle it does return is closed again, so the check leaves the reference count as it found it.
  void* handle = dlopen(last.c_str(), RTLD_NOW | RTLD_NOLOAD);
  EXPECT_EQ(handle, nullptr);
  if (handle) dlclose(handle);
}

// A page that refuses to close keeps the program open as it was: the shown page, closed before
// it was asked, comes back.
TEST_F(PlugInPagesTest, APageThatRefusesToCloseLeavesTheShownPageShown) {
  Start({{"a.so", "regdesk16"}, {"b.so", "scriptor26"}});
  Button("50002")->click();
  Button("50001")->click();
  ASSERT_FALSE(PageOf("regdesk16")->isHidden());
  Record("scriptor26").refusesClose = true;
  // Both pages get one close event; the refusal makes close return false and puts the shown
  // Registers page back on screen.
  EXPECT_FALSE(frame->close());
  EXPECT_EQ(Record("regdesk16").closeEvents, 1);
  EXPECT_EQ(Record("scriptor26").closeEvents, 1);
  EXPECT_FALSE(PageOf("regdesk16")->isHidden());
  EXPECT_TRUE(PageOf("scriptor26")->isHidden());

  Record("scriptor26").refusesClose = false;
  // Once the refusal is lifted, the same window closes.
  EXPECT_TRUE(frame->close());
}

}  // namespace
}  // namespace vorlik::host::testing
