#include "host/core/window_fit.h"

#include <algorithm>

namespace vorlik::host {

PixelSize WindowSizeForPage(PixelSize window, PixelSize view, PixelSize page, int minimumWidth,
                            PixelSize screen, int scrollBar) {
  const int width = std::max(window.width + page.width - view.width, minimumWidth);
  const int height = window.height + page.height - view.height;
  // A page cut on one side gets a scroll bar across the other.
  const int barBelow = width > screen.width ? scrollBar : 0;
  const int barBeside = height + barBelow > screen.height ? scrollBar : 0;
  return {std::min(width + barBeside, screen.width), std::min(height + barBelow, screen.height)};
}

}  // namespace vorlik::host
