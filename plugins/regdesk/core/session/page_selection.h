// Which pages a Read All reads.
#pragma once

#include <array>
#include <cstdint>

#include "plugins/regdesk/core/description/scaler_info.h"

namespace vorlik::regdesk {

// With "Hide reserve" on, the flags of the description's reserved pages are cleared: the user
// could not see them in the page-select dialog, so Read All must not read them.
void ClearHiddenPageFlags(std::array<uint8_t, kPageCount>& flags, const ScalerInfo& info,
                          bool hideReserve);

// A 32-bit page is read when it is not reserved, or when "Read reserve" is on.
constexpr bool ReadsPage32(const Page32Info& page, bool readReserve) {
  return readReserve || page.reserved == 0;
}

}  // namespace vorlik::regdesk
