#include "platform/qt/unattended_dialogs.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QFileDialog>
#include <QMessageBox>

namespace vorlik::platform {

namespace {

std::string WhatItAsks(const QDialog& dialog) {
  if (const auto* box = qobject_cast<const QMessageBox*>(&dialog)) return box->text().toStdString();
  std::string line = dialog.windowTitle().toStdString();
  if (const auto* files = qobject_cast<const QFileDialog*>(&dialog))
    line += " [" + files->nameFilters().join(";;").toStdString() + "]";
  return line + " (cancelled)";
}

}  // namespace

UnattendedDialogs::UnattendedDialogs(std::ostream& out) : out_(out) {
  if (QCoreApplication* application = QCoreApplication::instance())
    application->installEventFilter(this);
}

UnattendedDialogs::~UnattendedDialogs() {
  if (QCoreApplication* application = QCoreApplication::instance())
    application->removeEventFilter(this);
}

bool UnattendedDialogs::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::Show) return false;
  auto* dialog = qobject_cast<QDialog*>(watched);
  // Modeless windows wait for nobody; only a modal dialog would hold the run.
  if (!dialog || !dialog->isModal() || dialog->property(kEndsByItselfProperty).toBool())
    return false;
  out_ << WhatItAsks(*dialog) << std::endl;
  // Queued, so that the dialog's own event loop has started and ends at once with Rejected.
  QMetaObject::invokeMethod(dialog, &QDialog::reject, Qt::QueuedConnection);
  return false;
}

}  // namespace vorlik::platform
