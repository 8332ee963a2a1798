// The result list shows the same rows as the instruction control beside it: result row i is
// drawn level with line i of the text editor in text mode and with row i of the instruction list
// in command mode, after every scroll, layout, resize and change of either. The list follows the
// row the control draws at its top, and takes it again each time it lays out its rows: a
// position handed to a list that has not laid out its rows yet would be lost.
#pragma once

#include <QListWidget>
#include <QObject>
#include <QPlainTextEdit>

namespace vorlik::scriptor {

class RowScrollLink : public QObject {
 public:
  // Gives both lists rows as tall as the editor's lines, one position per row.
  RowScrollLink(QPlainTextEdit* text, QListWidget* instructions, QListWidget* results);

  // The control the result list follows: the instruction list in command mode, else the text.
  void SetCommandMode(bool command);

 private:
  QAbstractScrollArea* Control() const;
  // The line or row the control draws at its top.
  int ControlTopRow() const;
  void AlignResults();
  // The user scrolled the result list: the control goes to the same row.
  void FollowResults();

  QPlainTextEdit* text_;
  QListWidget* instructions_;
  QListWidget* results_;
  bool command_ = false;
  bool aligning_ = false;
};

}  // namespace vorlik::scriptor
