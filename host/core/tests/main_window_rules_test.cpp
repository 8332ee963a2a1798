// The main window's small rules: its title, its size around a page, and which page a button or
// tree command chooses.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "host/core/plugin_selection.h"
#include "host/core/window_fit.h"
#include "host/core/window_title.h"

namespace vorlik::host {
namespace {

TEST(MainWindowTitle, IsTeldarWithMajorAndMinorVersion) {
  EXPECT_EQ(MainWindowTitle(1, 6), "Teldar V1.6");
  EXPECT_EQ(MainWindowTitle(2, 10), "Teldar V2.10");
  EXPECT_EQ(MainWindowTitle(0, 0), "Teldar V0.0");
}

TEST(WindowSizeForPage, TheViewTakesThePageSizeButTheToolbarStaysWholeAndTheScreenHoldsIt) {
  struct Case {
    PixelSize window, view, page;
    int minimumWidth;
    PixelSize screen;
    PixelSize expected;
  };
  constexpr PixelSize kRoomy{4000, 3000};
  constexpr int kBar = 16;
  const Case cases[] = {
      {{900, 600}, {700, 500}, {500, 300}, 400, kRoomy, {700, 400}},    // shrinks
      {{900, 600}, {700, 500}, {1000, 700}, 400, kRoomy, {1200, 800}},  // grows
      {{900, 600}, {700, 500}, {100, 300}, 650, kRoomy, {650, 400}},    // the toolbar's width
      // Grew past a 1024 x 768 screen before: the view scrolls the rest of the page.
      {{900, 600}, {700, 500}, {1000, 700}, 400, {1024, 740}, {1024, 740}},
      // Too wide only: room below for the horizontal scroll bar.
      {{900, 600}, {700, 500}, {900, 500}, 400, {1024, 740}, {1024, 616}},
      // Too high only: room beside for the vertical one.
      {{900, 600}, {700, 500}, {700, 900}, 400, {1024, 740}, {916, 740}},
      {{900, 600}, {700, 500}, {100, 300}, 1100, {1024, 740}, {1024, 416}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(WindowSizeForPage(c.window, c.view, c.page, c.minimumWidth, c.screen, kBar),
              c.expected)
        << c.page.width << "x" << c.page.height << " on " << c.screen.width;
  }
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
