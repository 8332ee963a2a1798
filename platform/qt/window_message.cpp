#include "platform/qt/window_message.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>

namespace vorlik::platform {
namespace {

LRESULT Deliver(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  WindowMessageEvent event(message, wParam, lParam);
  QCoreApplication::sendEvent(window, &event);
  return event.Result();
}

}  // namespace

LRESULT SendMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (!window) return 0;
  if (window->thread() == QThread::currentThread()) {
    return Deliver(window, message, wParam, lParam);
  }
  // Should the window be destroyed before its thread gets to the call, Qt drops the call and
  // releases the wait; the result then stays 0.
  LRESULT result = 0;
  QMetaObject::invokeMethod(
      window, [&] { result = Deliver(window, message, wParam, lParam); },
      Qt::BlockingQueuedConnection);
  return result;
}

bool PostMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (!window) return false;
  QCoreApplication::postEvent(window, new WindowMessageEvent(message, wParam, lParam));
  return true;
}

bool HandleWindowMessage(QEvent* event, const WindowMessageHandler& handler) {
  if (!event || event->type() != kWindowMessageEventType) return false;
  auto* message = static_cast<WindowMessageEvent*>(event);
  message->SetResult(handler ? handler(message->Message(), message->WParam(), message->LParam())
                             : 0);
  return true;
}

}  // namespace vorlik::platform
