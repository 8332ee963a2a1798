// The host's side of the debug-message window: it loads PlugIn/DebugMessage/DebugMessage.so,
// shows the window at the main window's right edge, keeps it docked there as the main window
// moves, and passes it the notices (1244, 1245, 1248) while it is shown.
#pragma once

#include <QPixmap>
#include <QPointer>
#include <QWidget>
#include <optional>
#include <string>

#include "host/core/plugin_library.h"

class CLxComm;

namespace vorlik::host {

inline constexpr const char* kDebugMessageLibrary = "PlugIn/DebugMessage/DebugMessage.so";

class DebugMessageHost {
 public:
  // Binds the library in `programFolder` and creates its window for `mainWindow`. A missing
  // library leaves the feature off without a word; one that is damaged or lacks an export is
  // skipped and named on stderr.
  void Load(const std::string& programFolder, CLxComm* comm, QWidget* mainWindow);
  bool Loaded() const { return exports_.has_value(); }
  // Non-zero (5) while the window is shown, 0 otherwise.
  int32_t ShownFlag() const { return shownFlag_; }
  QWidget* Window() const;

  // "Show Debug Message": nothing when the library is not loaded or made no window.
  void Show();
  // The main window moved: bring the window along when it is near the main window's edge.
  void MainWindowMoved();
  // Message 1244 to the main window: sent on to the window while it is shown.
  void Notice();
  // Message 1191 to the view: 1245 posted to the window while it is shown.
  void PostNotice();
  // Message 1246: the window was hidden.
  void Hidden() { shownFlag_ = 0; }
  // Shut-down: the window is closed (it may be closed twice).
  void Close();

  // The main window's picture, with the window on its right when it is shown, as it is docked.
  QPixmap Picture(QWidget& mainWindow) const;

 private:
  std::optional<DebugMessageExports> exports_;
  QPointer<QWidget> mainWindow_;
  int32_t shownFlag_ = 0;
};

}  // namespace vorlik::host
