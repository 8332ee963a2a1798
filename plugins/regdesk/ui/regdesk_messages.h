// The numbered messages of the register tool's windows beyond those every page knows
// (window_messages.h).
#pragma once

#include "window_messages.h"

namespace vorlik::regdesk {

// To the main dialog: wParam a const wchar_t* path, the root folder of the controllers' register
// databases.
inline constexpr platform::UINT kMsgRegisterInfoPath = 1144;

// The register page's notify id of its grid (the grid's control id).
inline constexpr uint32_t kGridNotifyId = 1005;

}  // namespace vorlik::regdesk
