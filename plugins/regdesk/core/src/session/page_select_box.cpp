/*
 * A page box is shown whenever reserve pages are not hidden. Otherwise it is shown only for a
 * known page whose reserved field is zero.
 */
#include "page_select_box.h"

namespace vorlik::regdesk {

bool ShowsPageBox(const ScalerInfo& info, uint16_t page, bool hideReserve) {
  if (!hideReserve) return true;
  const auto found = info.pages.find(page);
  return found != info.pages.end() && found->second.reserved == 0;
}

}  // namespace vorlik::regdesk
