/*
 * Clears the Read All flags of reserved pages when "Hide reserve" is on, and leaves every other
 * flag as it was.
 */
#include "plugins/regdesk/core/session/page_selection.h"

namespace vorlik::regdesk {

void ClearHiddenPageFlags(std::array<uint8_t, kPageCount>& flags, const ScalerInfo& info,
                          bool hideReserve) {
  if (!hideReserve) return;
  // Page numbers beyond the flag array are skipped rather than used as indexes.
  for (const auto& [number, page] : info.pages)
    if (number < flags.size() && page.reserved != 0) flags[number] = 0;
}

}  // namespace vorlik::regdesk
