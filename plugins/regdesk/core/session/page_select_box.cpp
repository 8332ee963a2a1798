/*
 * Steps the page-select dialog through screens that are half-open windows [first, end) of page
 * positions, and decides whether a 16-bit page's box is shown.
 */
#include "plugins/regdesk/core/session/page_select_box.h"

#include <algorithm>

namespace vorlik::regdesk {

PageScreen FirstPageScreen(size_t pageCount, const PageSelectLayout& layout) {
  return {0, std::min(layout.screenPages, pageCount), layout.columns};
}

PageScreen NextPageScreen(PageScreen screen, size_t pageCount, const PageSelectLayout& layout) {
  if (screen.end >= pageCount) return screen;
  // For example, 300 pages in screens of 128 give 0..128, 128..256 and 256..300; after that the
  // last screen stays where it is.
  return {screen.end, std::min(screen.end + layout.screenPages, pageCount), layout.columns};
}

PageScreen PreviousPageScreen(PageScreen screen, size_t pageCount, const PageSelectLayout& layout) {
  if (screen.first == 0) return screen;
  // The start is clamped at 0, so a screen that starts below screenPages goes back to the first
  // screen instead of wrapping around.
  const size_t first = screen.first > layout.screenPages ? screen.first - layout.screenPages : 0;
  return {first, std::min(first + layout.screenPages, pageCount), layout.columns};
}

bool ShowsPageBox(const ScalerInfo& info, uint16_t page, bool hideReserve) {
  if (!hideReserve) return true;
  const auto found = info.pages.find(page);
  // With hiding on, a page that the description lacks is hidden as well as a reserved one.
  return found != info.pages.end() && found->second.reserved == 0;
}

}  // namespace vorlik::regdesk
