// The numbered messages of the register tool's windows beyond those every page knows
// (window_messages.h).
#pragma once

#include "platform/core/window_messages.h"

namespace vorlik::regdesk {

// To the main dialog: wParam a const wchar_t* path, the root folder of the controllers' register
// databases.
inline constexpr platform::UINT kMsgRegisterInfoPath = 1144;

// To the register page from its tool windows: 1206 wParam the port window the user activated,
// 1207 wParam the number (1 or 2) of the port window closed, 1209 the USB window closed.
inline constexpr platform::UINT kMsgPortWindowActive = 1206;
inline constexpr platform::UINT kMsgPortWindowClosed = 1207;
inline constexpr platform::UINT kMsgUsbWindowClosed = 1209;

// The register page's notify id of its grid (the grid's control id).
inline constexpr uint32_t kGridNotifyId = 1005;

}  // namespace vorlik::regdesk
