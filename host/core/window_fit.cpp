#include "window_fit.h"

#include <algorithm>

namespace vorlik::host {

PixelSize WindowSizeForPage(PixelSize window, PixelSize view, PixelSize page, int minimumWidth) {
  return {std::max(window.width + page.width - view.width, minimumWidth),
          window.height + page.height - view.height};
}

}  // namespace vorlik::host
