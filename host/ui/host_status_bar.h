// The status bar: the result picture and text of the last device operation, the device-status
// item, and what the access method is connected to.
#pragma once

#include <QLabel>
#include <QStatusBar>
#include <QToolButton>

namespace vorlik::host {

class HostStatusBar : public QStatusBar {
 public:
  explicit HostStatusBar(QWidget* parent);

  // `text` is the status text of the result (ResultStatusText).
  void ShowResult(bool ok, const QString& text);
  void SetDeviceStatus(bool on, const QString& text);
  void SetConnection(const QString& text);

 private:
  QLabel* resultPicture_;
  QLabel* resultInfo_;
  QToolButton* deviceStatus_;
  QLabel* connection_;
};

}  // namespace vorlik::host
