// The page box of the register pages: an editable drop-down list that searches while the user
// types. Each change of the typed text opens the list and highlights the item in which the text
// stands furthest to the front (AutoCompleteMatch); the edit field keeps exactly what was typed.
// Highlighting is no choice: the page changes only when the user confirms an item (activated).
#pragma once

#include <QComboBox>

namespace vorlik::regdesk {

class AutoComboBox : public QComboBox {
 public:
  explicit AutoComboBox(QWidget* parent);

  // The highlighted item of the open list; -1 for none.
  int HighlightedIndex() const;

 protected:
  // While the list is open it has the keyboard: typing and editing keys go on to the edit field,
  // the list keeps the keys that move in it, choose (Enter) and close it (Escape).
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Search(const QString& typed);
};

}  // namespace vorlik::regdesk
