/*
 * Turns the page box into an editable combo box whose list follows the typing. Each edit of the
 * text runs Search, which picks an item through AutoCompleteMatch, opens the list if it is closed,
 * moves the highlight there and then puts the typed text and caret back. While the list is open,
 * the event filter on its view passes typing on to the edit field. HighlightedIndex lets the page
 * read the highlight without it counting as a choice.
 */
#include "plugins/regdesk/ui/auto_combo_box.h"

#include <QAbstractItemView>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <string>
#include <vector>

#include "plugins/regdesk/core/session/page_box.h"

namespace vorlik::regdesk {

AutoComboBox::AutoComboBox(QWidget* parent) : QComboBox(parent) {
  setEditable(true);
  // NoInsert keeps Enter from adding the typed text to the list as a new item.
  setInsertPolicy(QComboBox::NoInsert);
  // Qt's own completion would replace the typed text.
  setCompleter(nullptr);
  connect(lineEdit(), &QLineEdit::textEdited, this, &AutoComboBox::Search);
  // The filter sits on the view because the open popup takes the keyboard from the edit field.
  view()->installEventFilter(this);
}

bool AutoComboBox::eventFilter(QObject* watched, QEvent* event) {
  if (watched != view() || event->type() != QEvent::KeyPress)
    return QComboBox::eventFilter(watched, event);
  switch (static_cast<QKeyEvent*>(event)->key()) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Enter:
    case Qt::Key_Return:
    case Qt::Key_Escape:
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
      return QComboBox::eventFilter(watched, event);
    default:
      // Letters, Backspace and every other key are sent to the line edit, whose textEdited then
      // runs Search again. Returning true keeps the list from acting on the key itself.
      QCoreApplication::sendEvent(lineEdit(), event);
      return true;
  }
}

int AutoComboBox::HighlightedIndex() const {
  const QModelIndex current = view()->currentIndex();
  // A current index that is not selected, as after a failed match, counts as no highlight and
  // gives -1.
  return current.isValid() && view()->selectionModel()->isSelected(current) ? current.row() : -1;
}

void AutoComboBox::Search(const QString& typed) {
  std::vector<std::string> items;
  items.reserve(static_cast<size_t>(count()));
  // The items are collected afresh on each edit, so the match always sees the list as it stands.
  for (int i = 0; i < count(); ++i) items.push_back(itemText(i).toStdString());
  const int best = AutoCompleteMatch(items, typed.toStdString());
  // Opening the list, and moving its highlight, may change the edit field: the typed text and
  // its caret go back each time.
  const int caret = lineEdit()->cursorPosition();
  auto restore = [this, &typed, caret] {
    lineEdit()->setText(typed);
    lineEdit()->setCursorPosition(caret);
  };
  if (!view()->isVisible()) {
    showPopup();
    restore();
  }
  // With no match both the selection and the current index are cleared, so HighlightedIndex
  // returns -1.
  if (best < 0) {
    view()->selectionModel()->clearSelection();
    view()->setCurrentIndex(QModelIndex());
  } else {
    view()->setCurrentIndex(model()->index(best, modelColumn()));
  }
  restore();
}

}  // namespace vorlik::regdesk
