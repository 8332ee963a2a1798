/*
 * Computes the debug window's top-left corner flush against the main window's right edge: at the
 * main window's top when shown, keeping its own y when docked.
 */
#include "host/core/debug_window_dock.h"

#include <cstdlib>

namespace vorlik::host {

ScreenPoint ShownPosition(const ScreenRect& main) {
  return {main.Right(), main.y};
}

std::optional<ScreenPoint> DockedPosition(const ScreenRect& main, const ScreenRect& debug) {
  if (std::abs(debug.x - main.Right()) >= kDockDistance) return std::nullopt;
  return ScreenPoint{main.Right(), debug.y};
}

}  // namespace vorlik::host
