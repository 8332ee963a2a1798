// Where the debug-message window goes beside the main window: shown at the main window's right
// edge, and kept there when the main window moves, as long as the user has not put it far away.
#pragma once

#include <optional>

namespace vorlik::host {

// A window's frame on the screen; Right() is the first pixel column past it.
struct ScreenRect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  int Right() const { return x + width; }
};

struct ScreenPoint {
  int x = 0;
  int y = 0;
  friend bool operator==(const ScreenPoint&, const ScreenPoint&) = default;
};

// Nearer than this to the main window's right edge (on either side), the debug window is docked.
inline constexpr int kDockDistance = 100;

// The debug window's top-left corner when it is shown: at the main window's top right.
ScreenPoint ShownPosition(const ScreenRect& main);

// After the main window moved: the debug window's new top-left corner (its y kept), or nothing
// when its left edge is kDockDistance or more away from the main window's right edge.
std::optional<ScreenPoint> DockedPosition(const ScreenRect& main, const ScreenRect& debug);

}  // namespace vorlik::host
