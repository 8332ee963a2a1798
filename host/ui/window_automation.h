// The window acted on as a user acts on it, for pictures and tests without a user: buttons,
// toolbar commands, tabs, grid cells and drop-down entries pressed by their IDs, and the window
// with the tool windows a press opened saved as one picture.
#pragma once

#include <string>
#include <vector>

#include "host/ui/main_frame.h"

namespace vorlik::host {

// Presses each ID in turn (a grid cell as GridCellPressOf reads it, ID=TEXT a drop-down's
// entry), letting each one's work and messages finish before the next. False, with the reason on
// stderr, for an ID that is not on the window or cannot be used.
bool Press(CMainFrame& frame, const std::vector<std::string>& ids);

// The window as it looks now, with the tool windows it opened drawn over it under title bars of
// their own (the offscreen platform draws no frames), as a PNG at `path`; 0, or 1 with the reason
// on stderr.
int SaveScreenshot(CMainFrame& frame, const std::string& path);

}  // namespace vorlik::host
