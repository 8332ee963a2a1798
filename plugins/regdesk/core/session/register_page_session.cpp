/*
 * Helpers that drive any RegisterPageSession's Read All flags using only its virtual
 * PageFlagCount, PageFlag and SetPageFlags, so both register widths share the same row and all
 * toggles.
 */
#include "plugins/regdesk/core/session/register_page_session.h"

#include <algorithm>

namespace vorlik::regdesk {

void RegisterPageSession::ToggleRow(const PageScreen& screen, size_t row) {
  const size_t count = PageFlagCount();
  // With screen.first 0 and 8 columns, row 2 starts at flag 16 and toggles flags 16..23. The end
  // is clamped to the screen's end and to the flag count, and a row starting past either does
  // nothing.
  const size_t first = screen.first + row * screen.columns;
  if (first >= count || first >= screen.end) return;
  SetPageFlags(first, std::min({first + screen.columns, screen.end, count}), !PageFlag(first));
}

void RegisterPageSession::ToggleAll() {
  const size_t count = PageFlagCount();
  // No flags, so there is no first flag to invert.
  if (count == 0) return;
  SetPageFlags(0, count, !PageFlag(0));
}

}  // namespace vorlik::regdesk
