// A control's notification to its owner: message kMsgNotify, wParam the control id, lParam the
// address of a header that names the control and the event. A control that says more (a grid
// names the cell) puts this header first in its own record, so every receiver can read the
// header and only the control's owner looks further.
#pragma once

#include <cstdint>

#include "platform/qt/window_message.h"

namespace vorlik::platform {

struct NMHDR {
  HWND hwndFrom;     // the control
  uintptr_t idFrom;  // the id its owner gave it
  int32_t code;      // what happened; each control defines its codes
};

// Sends the notification to `owner` and waits until it has been handled; the header only has to
// live for the call.
inline LRESULT SendNotify(HWND owner, const NMHDR& header) {
  return SendMessage(owner, kMsgNotify, header.idFrom, reinterpret_cast<LPARAM>(&header));
}

}  // namespace vorlik::platform
