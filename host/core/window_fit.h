// How big the main window becomes so that its view holds a plug-in page exactly.
#pragma once

namespace vorlik::host {

struct PixelSize {
  int width = 0;
  int height = 0;
  friend bool operator==(const PixelSize&, const PixelSize&) = default;
};

// The window grows or shrinks by the difference between page and view; the width never drops
// below `minimumWidth` (toolbar width plus frame border), so the toolbar stays whole, and the
// window never grows past `screen` (the room its screen has for it): a page larger than that is
// scrolled in the view rather than pushed off the screen, and the window makes room for the
// scroll bar (`scrollBar` pixels) the other way if it can. `view` is the view's size without
// scroll bars.
PixelSize WindowSizeForPage(PixelSize window, PixelSize view, PixelSize page, int minimumWidth,
                            PixelSize screen, int scrollBar);

}  // namespace vorlik::host
