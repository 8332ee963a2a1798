// The toolbar's two-chip controls ("Enable Two Chip" and the drop-down of entries), wired to the
// switcher that does the work.
#pragma once

#include <cstdint>
#include <functional>

#include "host/core/two_chip_switch.h"
#include "host/ui/setting_toolbar.h"

namespace vorlik::host {

// Lists the table's entries with the first selected (without switching to it); with no entries
// both controls are unavailable. `showResult` puts a result into the status bar.
void WireTwoChipControls(SettingToolBar& bar, TwoChipSwitcher& switcher,
                         std::function<void(int32_t)> showResult);

}  // namespace vorlik::host
