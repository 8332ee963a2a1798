/*
 * Drives PageSwitcher with three fake plug-in entries and a view that logs every call, so each
 * test compares the exact sequence of create, hide, show, fit, tree-select and send steps. A page
 * counts as created once its Initinal has run and its getPIHWnd returns a non-null marker. The
 * markers are addresses in a static array and are never used as widgets. SetUp resets the shared
 * array and log before each test. BroadcastChipIdentified is tested through the same logging Send.
 */
#include "host/core/page_switcher.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>

#include "common/comm/ic_types.h"
#include "platform/core/code_page.h"

namespace vorlik::host {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Three plug-ins whose pages are markers, never real windows: the switcher only passes them on.
struct FakePage {
  bool created = false;
  bool creatable = true;
};
// These are globals because the plug-in exports are plain function pointers that cannot capture
// anything.
std::array<FakePage, 3> pages;
std::vector<std::string> log;

// The marker for plug-in n is the address of its FakePage, so Name can map any pointer back to
// page0 to page2.
QWidget* Window(int n) {
  return reinterpret_cast<QWidget*>(&pages[static_cast<size_t>(n)]);
}

std::string Name(QWidget* page) {
  for (int n = 0; n < 3; ++n)
    if (page == Window(n)) return "page" + std::to_string(n);
  // Any other non-null pointer prints as ?, so a stray pointer shows up in the log instead of
  // matching.
  return page ? "?" : "null";
}

// Returns null until Initinal has marked the page created, which is how a plug-in whose page could
// not be made looks to the switcher.
template <int N>
QWidget* GetPIHWnd() {
  return pages[N].created ? Window(N) : nullptr;
}

// Logs whether the parent passed is the view's window. With creatable false the page stays
// uncreated, even though the call returns 0.
template <int N>
int Initinal(QWidget* parent) {
  log.push_back("Initinal page" + std::to_string(N) + " in " + (parent ? "view" : "null"));
  if (pages[N].creatable) pages[N].created = true;
  return 0;
}

template <int N>
PlugInEntry Entry() {
  PlugInEntry entry;
  entry.exports.initinal = &Initinal<N>;
  entry.exports.getPIHWnd = &GetPIHWnd<N>;
  entry.index = N;
  return entry;
}

// Its address stands for the view's window, which is how Initinal's log tells the view apart from
// a null parent.
int viewMarker;

class RecordingView : public PageView {
 public:
  QWidget* ViewWindow() override { return reinterpret_cast<QWidget*>(&viewMarker); }
  void HidePage(QWidget* page) override { log.push_back("hide " + Name(page)); }
  void ShowPageAtTopLeft(QWidget* page) override { log.push_back("show " + Name(page)); }
  void FitWindowToPage(QWidget* page) override { log.push_back("fit " + Name(page)); }
  void SelectTreeNode(int index) override { log.push_back("tree " + std::to_string(index)); }
  platform::LRESULT Send(QWidget* page, platform::UINT message, platform::WPARAM wParam,
                         platform::LPARAM lParam) override {
    std::string entry =
        "send " + Name(page) + " " + std::to_string(message) + " " + std::to_string(wParam);
    // Only the chip-identified message carries a pointer to model-name text in lParam. That text
    // is logged in quotes so the tests can compare it with ModelNameOf.
    if (message == platform::kMsgChipIdentified)
      entry += " '" +
               platform::WideToUtf8(reinterpret_cast<const plugin::ModelNameText*>(lParam)->text) +
               "'";
    log.push_back(entry);
    return 0;
  }
};

class PageSwitcherTest : public ::testing::Test {
 protected:
  void SetUp() override {
    pages = {};
    log.clear();
  }
  // The quoted model name for an IC type, in the form RecordingView logs it.
  std::string Model(int icType) { return "'" + std::string(comm::ModelNameOf(icType)) + "'"; }

  std::vector<PlugInEntry> entries{Entry<0>(), Entry<1>(), Entry<2>()};
  RecordingView view;
  platform::ScriptedPrompt prompt;
  PageSwitcher switcher{view, prompt};
};

// The order is: create in the view, show, fit the window, select the tree node of the entry's
// index, then three sends. The first send carries the IC type 65 and its model name.
TEST_F(PageSwitcherTest, FirstShowCreatesThePageThenShowsFitsSelectsAndTellsIt) {
  switcher.ShowPage(entries, 0, 65);
  EXPECT_THAT(log, ElementsAre("Initinal page0 in view", "show page0", "fit page0", "tree 0",
                               "send page0 1126 65 " + Model(65), "send page0 1145 0",
                               "send page0 1128 4"));
  EXPECT_EQ(switcher.ShownIndex(), 0);
}

// Page 0 was created by the first call, so returning to it logs no Initinal. Page 2, shown before,
// is hidden first. The test expects an empty model name for IC type 0.
TEST_F(PageSwitcherTest, SwitchingHidesThePageShownAndCreatesEachPageOnce) {
  switcher.ShowPage(entries, 0, 42);
  switcher.ShowPage(entries, 2, 42);
  log.clear();
  switcher.ShowPage(entries, 0, 0);
  EXPECT_THAT(log, ElementsAre("hide page2", "show page0", "fit page0", "tree 0",
                               "send page0 1126 0 ''", "send page0 1145 0", "send page0 1128 4"));
}

TEST_F(PageSwitcherTest, ShowingThePageAlreadyShownSendsNothing) {
  switcher.ShowPage(entries, 1, 65);
  log.clear();
  switcher.ShowPage(entries, 1, 65);
  EXPECT_THAT(log, IsEmpty());
}

// When getPIHWnd still returns null after Initinal, nothing is shown or sent and the shown index
// stays at the previous page.
TEST_F(PageSwitcherTest, APageThatCannotBeCreatedLeavesThePageShownBeforeOnScreen) {
  pages[1].creatable = false;
  switcher.ShowPage(entries, 0, 65);
  log.clear();

  switcher.ShowPage(entries, 1, 65);
  EXPECT_THAT(log, ElementsAre("Initinal page1 in view"));
  EXPECT_EQ(switcher.ShownIndex(), 0);
}

// With no entries the prompt appears on every call, not just once, and no page counts as shown
// (-1).
TEST_F(PageSwitcherTest, AnEmptyListSaysNoPlugInEachTime) {
  switcher.ShowPage({}, 0, 65);
  switcher.ShowPage({}, 0, 65);
  EXPECT_THAT(prompt.MessageTexts(), ElementsAre("No PlugIn", "No PlugIn"));
  EXPECT_EQ(switcher.ShownIndex(), -1);
}

// Indices past the end or below zero are ignored without any prompt.
TEST_F(PageSwitcherTest, APageOutsideTheListIsIgnored) {
  switcher.ShowPage(entries, 3, 65);
  switcher.ShowPage(entries, -2, 65);
  EXPECT_THAT(log, IsEmpty());
  EXPECT_THAT(prompt.MessageTexts(), IsEmpty());
}

// Every entry receives each message in list order, even an uncreated one whose null window is
// passed. All identification sends come before all revision sends, which carry 3 as wParam.
TEST_F(PageSwitcherTest, IdentificationGoesToEveryPageThenTheRevisionToEveryPage) {
  pages[0].created = true;
  pages[2].created = true;
  auto send = [this](QWidget* w, platform::UINT m, platform::WPARAM wp, platform::LPARAM lp) {
    return view.Send(w, m, wp, lp);
  };
  BroadcastChipIdentified(send, entries, 65, 3);
  EXPECT_THAT(log, ElementsAre("send page0 1126 65 " + Model(65), "send null 1126 65 " + Model(65),
                               "send page2 1126 65 " + Model(65), "send page0 1142 3",
                               "send null 1142 3", "send page2 1142 3"));
}

}  // namespace
}  // namespace vorlik::host
