// The numbered messages that windows of the host and the plug-ins send each other. The numbers
// are part of the contract between separately built deliverables.
#pragma once

#include <cstdint>

namespace vorlik::platform {

using UINT = uint32_t;
using WPARAM = uintptr_t;
using LPARAM = intptr_t;
using LRESULT = intptr_t;

inline constexpr UINT kMsgNotify = 0x004E;          // wparam control id, lparam const NMHDR*
inline constexpr UINT kMsgChipIdentified = 1126;     // wparam IC type, lparam model-name text
inline constexpr UINT kMsgShowResult = 1127;         // wparam result code
inline constexpr UINT kMsgPageShown = 1128;          // wparam 4
inline constexpr UINT kMsgTabsChanged = 1129;
inline constexpr UINT kMsgApplyDebugMode = 1130;
inline constexpr UINT kMsgSaveBusSettings = 1134;
inline constexpr UINT kMsgRestoreBusSettings = 1135;
inline constexpr UINT kMsgChipRevision = 1142;       // wparam low four bits of the second id byte
inline constexpr UINT kMsgPageShowing = 1145;
inline constexpr UINT kMsgRunSecondChipScript = 1146;
inline constexpr UINT kMsgDebugMessageNotice = 1191;
inline constexpr UINT kMsgDebugWindowRefresh = 1244;
inline constexpr UINT kMsgDebugWindowPost = 1245;
inline constexpr UINT kMsgDebugWindowHidden = 1246;
inline constexpr UINT kMsgDebugWindowShown = 1248;

}  // namespace vorlik::platform
