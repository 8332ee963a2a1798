// The page-select dialog of Read All, for either width: its pages in screens of boxes laid out in
// rows, "Last Page" and "Next Page" moving between screens, and which boxes of the 16-bit map it
// shows.
#pragma once

#include <cstddef>
#include <cstdint>

#include "plugins/regdesk/core/description/scaler_info.h"

namespace vorlik::regdesk {

// How the dialog lays out one width's pages: screens of `screenPages` boxes, `columns` to a row;
// "Last Page" and "Next Page" work only for a map that can need more than one screen.
struct PageSelectLayout {
  size_t screenPages = 0;
  size_t columns = 1;
  bool movesScreens = false;
};
// The 16-bit map's 256 pages fit one screen, 16 to a row.
inline constexpr PageSelectLayout kPageSelect16{256, 16, false};
// The 32-bit map's pages come in screens of 128, 8 to a row.
inline constexpr PageSelectLayout kPageSelect32{128, 8, true};

// The boxes a screen shows: positions first .. end (exclusive).
struct PageScreen {
  size_t first = 0;
  size_t end = 0;
  size_t columns = 1;
  size_t Rows() const { return (end - first + columns - 1) / columns; }
};
PageScreen FirstPageScreen(size_t pageCount, const PageSelectLayout& layout);
// "Next Page": nothing when the screen already reaches the last page.
PageScreen NextPageScreen(PageScreen screen, size_t pageCount, const PageSelectLayout& layout);
// "Last Page": nothing on the first screen.
PageScreen PreviousPageScreen(PageScreen screen, size_t pageCount, const PageSelectLayout& layout);

// With "Hide reserve" on, the box of a page the description lacks or holds as reserved is hidden;
// its flag is kept (Read All clears it again before reading).
bool ShowsPageBox(const ScalerInfo& info, uint16_t page, bool hideReserve);

}  // namespace vorlik::regdesk
