/*
 * Implements QtUserPrompt with QMessageBox and QFileDialog. Each public call goes through
 * OnUiThread. On the application's thread, or with no application, OnUiThread runs the dialog
 * directly. From another thread it queues the dialog there with a blocking connection, so the
 * caller waits for the result. Helpers map the prompt enums to Qt buttons and icons and map the
 * clicked button back. File dialogs convert the filter with ToQtNameFilters and report the chosen
 * path and filter index.
 */
#include "platform/qt/qt_user_prompt.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QThread>
#include <algorithm>

#include "platform/qt/qt_file_filter.h"

namespace vorlik::platform {
namespace {

// Widgets live on the UI thread only; a worker's question waits there for the answer.
// `unanswered` is the result when the UI thread is gone before it could ask.
template <typename Ask, typename Result>
Result OnUiThread(Ask ask, Result unanswered) {
  QCoreApplication* application = QCoreApplication::instance();
  // With no application there is no UI thread to hand the call to, so it runs on the calling
  // thread.
  if (!application || application->thread() == QThread::currentThread()) return ask();
  Result result = unanswered;
  // The blocking connection keeps this thread waiting until the lambda has run, which is why
  // capturing by reference is valid. result stays `unanswered` unless the lambda runs.
  QMetaObject::invokeMethod(
      application, [&] { result = ask(); }, Qt::BlockingQueuedConnection);
  return result;
}

QMessageBox::StandardButtons ToQtButtons(PromptButtons buttons) {
  switch (buttons) {
    case PromptButtons::Ok: return QMessageBox::Ok;
    case PromptButtons::OkCancel: return QMessageBox::Ok | QMessageBox::Cancel;
    case PromptButtons::YesNo: return QMessageBox::Yes | QMessageBox::No;
    case PromptButtons::YesNoCancel:
      return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
  }
  return QMessageBox::Ok;
}

QMessageBox::Icon ToQtIcon(PromptIcon icon) {
  switch (icon) {
    case PromptIcon::None: return QMessageBox::NoIcon;
    case PromptIcon::Information: return QMessageBox::Information;
    case PromptIcon::Warning: return QMessageBox::Warning;
    case PromptIcon::Error: return QMessageBox::Critical;
    case PromptIcon::Question: return QMessageBox::Question;
  }
  return QMessageBox::NoIcon;
}

PromptAnswer ToAnswer(QMessageBox::StandardButton clicked, PromptButtons buttons) {
  switch (clicked) {
    case QMessageBox::Ok: return PromptAnswer::Ok;
    case QMessageBox::Cancel: return PromptAnswer::Cancel;
    case QMessageBox::Yes: return PromptAnswer::Yes;
    case QMessageBox::No: return PromptAnswer::No;
    // Any other value, such as NoButton when no standard button was clicked, falls back to the
    // cautious answer for the buttons shown.
    default: return CautiousAnswer(buttons);
  }
}

}  // namespace

QtUserPrompt::QtUserPrompt(QWidget* parent) : parent_(parent) {}

PromptAnswer QtUserPrompt::Message(std::string_view text, PromptButtons buttons, PromptIcon icon) {
  // The fallback for a UI thread that is gone is the same cautious answer a closed box gives.
  return OnUiThread([&] { return ShowMessage(text, buttons, icon); }, CautiousAnswer(buttons));
}

std::optional<FileChoice> QtUserPrompt::AskOpenFile(const FileDialogRequest& request) {
  return OnUiThread([&] { return AskFile(request, false); }, std::optional<FileChoice>());
}

std::optional<FileChoice> QtUserPrompt::AskSaveFile(const FileDialogRequest& request) {
  return OnUiThread([&] { return AskFile(request, true); }, std::optional<FileChoice>());
}

PromptAnswer QtUserPrompt::ShowMessage(std::string_view text, PromptButtons buttons,
                                       PromptIcon icon) {
  // The text is converted with an explicit length because a string_view need not be
  // null-terminated.
  QMessageBox box(ToQtIcon(icon), QCoreApplication::applicationName(),
                  QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())),
                  ToQtButtons(buttons), parent_);
  box.exec();
  return ToAnswer(box.standardButton(box.clickedButton()), buttons);
}

std::optional<FileChoice> QtUserPrompt::AskFile(const FileDialogRequest& request, bool save) {
  QFileDialog dialog(parent_, save ? QFileDialog::tr("Save As") : QFileDialog::tr("Open"));
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
  QStringList nameFilters = ToQtNameFilters(request.filter);
  if (!nameFilters.isEmpty()) {
    dialog.setNameFilters(nameFilters);
    // value() falls back to the first entry when filterIndex is out of range: with two entries,
    // index 5 selects the first.
    dialog.selectNameFilter(nameFilters.value(request.filterIndex, nameFilters.front()));
  }
  QString initial = QString::fromStdString(request.initialPath);
  // A folder path opens the dialog in that folder. Any other non-empty path is preselected as the
  // file name.
  if (QFileInfo(initial).isDir()) {
    dialog.setDirectory(initial);
  } else if (!initial.isEmpty()) {
    dialog.selectFile(initial);
  }
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  // indexOf gives -1 when the selected filter is not in the list, as happens with no filters, and
  // max turns that into 0.
  int filterIndex = static_cast<int>(nameFilters.indexOf(dialog.selectedNameFilter()));
  return FileChoice{dialog.selectedFiles().front().toStdString(), std::max(filterIndex, 0)};
}

}  // namespace vorlik::platform
