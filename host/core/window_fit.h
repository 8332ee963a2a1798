// How big the main window becomes so that its view holds a plug-in page exactly.
#pragma once

namespace vorlik::host {

struct PixelSize {
  int width = 0;
  int height = 0;
  friend bool operator==(const PixelSize&, const PixelSize&) = default;
};

// The window grows or shrinks by the difference between page and view; the width never drops
// below `minimumWidth` (toolbar width plus frame border), so the toolbar stays whole.
PixelSize WindowSizeForPage(PixelSize window, PixelSize view, PixelSize page, int minimumWidth);

}  // namespace vorlik::host
