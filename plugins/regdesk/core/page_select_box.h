// The boxes of the page-select dialog, one per 16-bit page.
#pragma once

#include <cstdint>

#include "scaler_info.h"

namespace vorlik::regdesk {

// With "Hide reserve" on, the box of a page the description lacks or holds as reserved is hidden;
// its flag is kept (Read All clears it again before reading).
bool ShowsPageBox(const ScalerInfo& info, uint16_t page, bool hideReserve);

}  // namespace vorlik::regdesk
