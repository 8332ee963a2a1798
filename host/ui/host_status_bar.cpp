/*
 * Builds the status bar's four items left to right, with sunken vertical lines between them, and
 * offers setters that change each item's picture and text. Each setter also stores the picture's
 * state as a dynamic property ("ok" or "on"), so the state can be read back from the widget
 * without comparing pixmaps.
 */
#include "host/ui/host_status_bar.h"

#include <QFrame>

#include "host/ui/host_icons.h"

namespace vorlik::host {

namespace {

// Room for this many average-width characters is kept for the result text.
constexpr int kResultInfoCharacters = 100;

QFrame* Separator(QWidget* parent) {
  auto* line = new QFrame(parent);
  line->setFrameShape(QFrame::VLine);
  line->setFrameShadow(QFrame::Sunken);
  return line;
}

}  // namespace

HostStatusBar::HostStatusBar(QWidget* parent) : QStatusBar(parent) {
  setSizeGripEnabled(true);

  resultPicture_ = new QLabel(this);
  resultPicture_->setObjectName("50041");
  resultPicture_->setAccessibleName("ResultPic");
  // The bar starts with the success picture and no text until the first ShowResult.
  resultPicture_->setPixmap(ResultIcon(true).pixmap(14, 14));
  resultPicture_->setProperty("ok", true);
  addWidget(resultPicture_);
  addWidget(Separator(this));

  resultInfo_ = new QLabel(this);
  resultInfo_->setObjectName("50043");
  resultInfo_->setAccessibleName("Result Info");
  // The minimum width is the average character width times 100, plus one '|'. With a 7-pixel
  // average and a 3-pixel bar that gives 703 pixels, so short messages do not shrink the item and
  // move the items after it.
  resultInfo_->setMinimumWidth(resultInfo_->fontMetrics().averageCharWidth() *
                                   kResultInfoCharacters +
                               resultInfo_->fontMetrics().horizontalAdvance(QLatin1Char('|')));
  addWidget(resultInfo_);
  addWidget(Separator(this));

  deviceStatus_ = new QToolButton(this);
  deviceStatus_->setObjectName("50045");
  deviceStatus_->setAccessibleName("Device Status");
  deviceStatus_->setAutoRaise(true);
  deviceStatus_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  deviceStatus_->setIconSize(QSize(16, 16));
  // It uses the same setter as later updates, so the first "off" look is painted the same way as
  // every later one.
  SetDeviceStatus(false, QString());
  addWidget(deviceStatus_);
  addWidget(Separator(this));

  connection_ = new QLabel(this);
  connection_->setObjectName("Connection");
  connection_->setAccessibleName("Connection");
  addWidget(connection_);
}

void HostStatusBar::ShowResult(bool ok, const QString& text) {
  resultPicture_->setPixmap(ResultIcon(ok).pixmap(14, 14));
  resultPicture_->setProperty("ok", ok);
  resultInfo_->setText(text);
}

void HostStatusBar::SetConnection(const QString& text) {
  connection_->setText(text);
}

void HostStatusBar::SetDeviceStatus(bool on, const QString& text) {
  deviceStatus_->setIcon(DeviceStatusIcon(on));
  deviceStatus_->setProperty("on", on);
  deviceStatus_->setText(text);
}

}  // namespace vorlik::host
