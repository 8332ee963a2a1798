#include "platform/qt/tests/test_application.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QLineEdit>
#include <QPointer>
#include <QPointingDevice>
#include <QTimer>

namespace vorlik::platform::testing {

void EnsureTestApplication() {
  static int argc = 1;
  static char name[] = "platform_qt_tests";
  static char* argv[] = {name, nullptr};
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  // Qt makes its mouse device on the first window shown under the pointer, as a child of the
  // application, and registers it in a list that is created then: at exit the list goes before
  // the static application, whose destructor then crashes on the device. Made before the
  // application, the device and its list outlive it.
  QPointingDevice::primaryPointingDevice();
  static QApplication application(argc, argv);
  QCoreApplication::setApplicationName("VorlikTest");
}

bool ProcessEventsUntil(const std::function<bool()>& done) {
  QDeadlineTimer bound(30000);
  while (!done() && !bound.hasExpired()) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  }
  return done();
}

void WhenModalShown(std::function<void(QWidget* modal)> act) {
  // A dialog that is already up when this is asked (the window whose button opens the next one)
  // is not the next dialog: on a busy machine the poll can run before the new one is shown.
  QPointer<QWidget> before = QApplication::activeModalWidget();
  auto* poll = new QTimer(QCoreApplication::instance());
  QObject::connect(poll, &QTimer::timeout, poll, [poll, before, act = std::move(act)] {
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal || !modal->isVisible() || modal == before) return;
    poll->stop();
    poll->deleteLater();
    act(modal);
  });
  poll->start(5);
}

bool TypeFileName(QFileDialog& dialog, const std::string& path) {
  auto* box = dialog.findChild<QLineEdit*>("fileNameEdit");
  if (!box) return false;
  box->setText(QString::fromStdString(path));
  return true;
}

}  // namespace vorlik::platform::testing
