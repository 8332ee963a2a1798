#include "host/core/debug_window_dock.h"

#include <gtest/gtest.h>

namespace vorlik::host {
namespace {

TEST(DebugWindowDock, ShownAtTheMainWindowsTopRight) {
  EXPECT_EQ(ShownPosition({100, 50, 800, 600}), (ScreenPoint{900, 50}));
  EXPECT_EQ(ShownPosition({-300, 0, 200, 100}), (ScreenPoint{-100, 0}));
}

// The main window is 800 wide and starts at x 100; the debug window sat 50 pixels right of its
// edge (x 950) and is 400 wide, at y 70.
TEST(DebugWindowDock, FollowsTheMainWindowWithinAHundredPixelsOfItsEdge) {
  struct Case {
    const char* name;
    int mainX;     // where the main window moved to
    int debugX;    // where the debug window is
    std::optional<int> dockedX;
  };
  const Case cases[] = {
      {"moved by 30: brought along", 130, 950, 930},
      {"moved by 150: stays", 250, 950, std::nullopt},
      {"moved by 149: 99 away, brought along", 249, 950, 1049},
      {"moved left by 49: 99 away, brought along", 51, 950, 851},
      {"moved left by 50: 100 away, stays", 50, 950, std::nullopt},
      {"overlapping the main window by 60", 100, 840, 900},
      {"already docked", 100, 900, 900},
      {"far away", 100, 2000, std::nullopt},
  };
  for (const Case& c : cases) {
    const auto docked = DockedPosition({c.mainX, 40, 800, 600}, {c.debugX, 70, 400, 300});
    if (c.dockedX) {
      ASSERT_TRUE(docked.has_value()) << c.name;
      EXPECT_EQ(*docked, (ScreenPoint{*c.dockedX, 70})) << c.name;
    } else {
      EXPECT_FALSE(docked.has_value()) << c.name;
    }
  }
}

}  // namespace
}  // namespace vorlik::host
