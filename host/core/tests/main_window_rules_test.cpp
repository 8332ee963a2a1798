// The main window's small rules: its title, its size around a page, and which page a button or
// tree command chooses.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "plugin_selection.h"
#include "window_fit.h"
#include "window_title.h"

namespace vorlik::host {
namespace {

TEST(MainWindowTitle, IsTeldarWithMajorAndMinorVersion) {
  EXPECT_EQ(MainWindowTitle(1, 6), "Teldar V1.6");
  EXPECT_EQ(MainWindowTitle(2, 10), "Teldar V2.10");
  EXPECT_EQ(MainWindowTitle(0, 0), "Teldar V0.0");
}

TEST(WindowSizeForPage, TheViewTakesThePageSizeButTheToolbarStaysWhole) {
  struct Case {
    PixelSize window, view, page;
    int minimumWidth;
    PixelSize expected;
  };
  const Case cases[] = {
      {{900, 600}, {700, 500}, {500, 300}, 400, {700, 400}},    // shrinks
      {{900, 600}, {700, 500}, {1000, 700}, 400, {1200, 800}},  // grows
      {{900, 600}, {700, 500}, {100, 300}, 650, {650, 400}},    // kept at the toolbar's width
  };
  for (const Case& c : cases)
    EXPECT_EQ(WindowSizeForPage(c.window, c.view, c.page, c.minimumWidth), c.expected);
}

TEST(PlugInSelection, ButtonsReachTheFirstFortyPagesAndIgnoreTheSelectedOne) {
  PlugInSelection selection;
  EXPECT_EQ(selection.OnCommand(50001, 3), std::nullopt);  // page 0 is selected at start
  EXPECT_EQ(selection.OnCommand(50003, 3), 2);
  EXPECT_EQ(selection.Selected(), 2);
  EXPECT_EQ(selection.OnCommand(50003, 3), std::nullopt);
  EXPECT_EQ(selection.OnCommand(50004, 3), std::nullopt);  // past the list
  EXPECT_EQ(selection.OnCommand(50040, 50), 39);
  EXPECT_EQ(selection.OnCommand(50041, 50), std::nullopt);
  EXPECT_EQ(selection.OnCommand(50000, 50), std::nullopt);
  EXPECT_EQ(selection.Selected(), 39);
}

TEST(PlugInSelection, TreeSelectionChoosesEvenTheSelectedPage) {
  PlugInSelection selection;
  EXPECT_EQ(selection.OnTreeSelection(50001, 2), 0);
  EXPECT_EQ(selection.OnTreeSelection(50002, 2), 1);
  EXPECT_EQ(selection.OnTreeSelection(50003, 2), std::nullopt);
  EXPECT_EQ(selection.Selected(), 1);
}

}  // namespace
}  // namespace vorlik::host
