#include "host/ui/debug_message_host.h"

#include <QEventLoop>
#include <QPainter>
#include <QTimer>
#include <filesystem>
#include <iostream>

#include "host/core/debug_window_dock.h"
#include "platform/qt/window_message.h"

namespace vorlik::host {

namespace {

constexpr int32_t kShown = 5;
constexpr int kSettleMs = 200;

ScreenRect FrameOf(const QWidget& window) {
  const QRect frame = window.frameGeometry();
  return {frame.x(), frame.y(), frame.width(), frame.height()};
}

}  // namespace

void DebugMessageHost::Load(const std::string& programFolder, CLxComm* comm,
                            QWidget* mainWindow) {
  const std::string path = programFolder + kDebugMessageLibrary;
  std::error_code error;
  // The window is optional: without the file there is simply no window to show.
  if (!std::filesystem::exists(std::filesystem::symlink_status(path, error))) return;
  std::string reason;
  std::optional<BoundDebugMessage> bound = BindDebugMessageLibrary(path, &reason);
  if (!bound) {
    std::cerr << "vorlik: debug-message window skipped: " << reason << '\n';
    return;
  }
  // The library stays loaded for the life of the process: its window lives until the main
  // window is gone.
  exports_ = bound->exports;
  mainWindow_ = mainWindow;
  exports_->setCommInterface(comm);
  exports_->initinal(mainWindow);
}

QWidget* DebugMessageHost::Window() const {
  return exports_ ? exports_->getPIHWnd() : nullptr;
}

void DebugMessageHost::Show() {
  QWidget* window = Window();
  if (!window || !mainWindow_) return;
  const ScreenPoint at = ShownPosition(FrameOf(*mainWindow_));
  window->move(at.x, at.y);
  window->show();
  shownFlag_ = kShown;
  platform::SendMessage(window, platform::kMsgDebugWindowShown, 0, 0);
}

void DebugMessageHost::MainWindowMoved() {
  QWidget* window = Window();
  if (!shownFlag_ || !window || !mainWindow_) return;
  if (auto docked = DockedPosition(FrameOf(*mainWindow_), FrameOf(*window)))
    window->move(docked->x, docked->y);
}

void DebugMessageHost::Notice() {
  if (shownFlag_) platform::SendMessage(Window(), platform::kMsgDebugWindowRefresh, 0, 0);
}

void DebugMessageHost::PostNotice() {
  if (shownFlag_) platform::PostMessage(Window(), platform::kMsgDebugWindowPost, 0, 0);
}

void DebugMessageHost::Close() {
  if (QWidget* window = Window()) window->close();
}

QPixmap DebugMessageHost::Picture(QWidget& mainWindow) const {
  const QPixmap main = mainWindow.grab();
  QWidget* window = Window();
  if (!shownFlag_ || !window || !window->isVisible()) return main;
  // The window reads the bus traffic on its own timer: what the last click did is let in first.
  QEventLoop settle;
  QTimer::singleShot(kSettleMs, &settle, &QEventLoop::quit);
  settle.exec();
  const QPixmap beside = window->grab();
  QPixmap both(main.width() + beside.width(), std::max(main.height(), beside.height()));
  both.fill(Qt::white);
  QPainter painter(&both);
  painter.drawPixmap(0, 0, main);
  painter.drawPixmap(main.width(), 0, beside);
  return both;
}

}  // namespace vorlik::host
