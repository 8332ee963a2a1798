// Numbered messages between windows (host, plug-ins, debug window), carried by one custom event.
//
// Sending:   LRESULT r = SendMessage(window, kMsgShowResult, code, 0);
//            PostMessage(window, kMsgDebugWindowPost, 0, 0);
// Receiving: a widget forwards its events to HandleWindowMessage from its event() override:
//
//   bool MyWindow::event(QEvent* event) {
//     if (HandleWindowMessage(event, [this](UINT message, WPARAM wParam, LPARAM lParam) {
//           return OnMessage(message, wParam, lParam);
//         })) {
//       return true;
//     }
//     return QWidget::event(event);
//   }
//
// The handler's result is what SendMessage returns. The event type is a fixed number rather
// than one from QEvent::registerEventType(): every separately loaded library would register its
// own number, and messages between the host and plug-ins would be lost.
#pragma once

#include <QEvent>
#include <QWidget>
#include <functional>

#include "platform/core/window_messages.h"

namespace vorlik::platform {

using HWND = QWidget*;

inline constexpr QEvent::Type kWindowMessageEventType = QEvent::Type(QEvent::User + 77);

// Members are inline and the receiver casts by event type, not with dynamic_cast, so an event
// built in one library is read correctly in another.
class WindowMessageEvent : public QEvent {
 public:
  WindowMessageEvent(UINT message, WPARAM wParam, LPARAM lParam)
      : QEvent(kWindowMessageEventType), message_(message), wParam_(wParam), lParam_(lParam) {}

  UINT Message() const { return message_; }
  WPARAM WParam() const { return wParam_; }
  LPARAM LParam() const { return lParam_; }
  LRESULT Result() const { return result_; }
  void SetResult(LRESULT result) { result_ = result; }

 private:
  UINT message_;
  WPARAM wParam_;
  LPARAM lParam_;
  LRESULT result_ = 0;
};

// Delivers the message and returns the receiver's result (0 for a null window or a window that
// does not handle messages). On the window's own thread the call is direct; from another thread
// it waits until the window's thread has handled it, so that thread must be running its event
// loop and must not itself be waiting for the caller.
LRESULT SendMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Queues the message for the window's thread and returns at once; safe from any thread. Messages
// posted from one thread arrive in the order posted. False for a null window.
bool PostMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

using WindowMessageHandler = std::function<LRESULT(UINT message, WPARAM wParam, LPARAM lParam)>;

// True when `event` is a window message: it has then been given to `handler` and its result
// stored for the sender. False for every other event, which the caller passes on.
bool HandleWindowMessage(QEvent* event, const WindowMessageHandler& handler);

}  // namespace vorlik::platform
