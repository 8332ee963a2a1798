// The numbered messages between the script page, its command editor and the host window.
#pragma once

#include "platform/core/window_messages.h"

namespace vorlik::scriptor {

inline constexpr platform::UINT kMsgEditorFocusNext = 1264;  // to the page: editor focus cycle
inline constexpr platform::UINT kMsgEditorClosed = 1265;     // from the command editor
inline constexpr platform::UINT kMsgListChanged = 1266;      // from the command editor
inline constexpr platform::UINT kMsgLeavingPage = 1267;      // the page is being left
inline constexpr platform::UINT kMsgRefuseSwitch = 1268;     // to the host: stay on this page

}  // namespace vorlik::scriptor
