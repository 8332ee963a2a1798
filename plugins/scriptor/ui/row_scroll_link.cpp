#include "plugins/scriptor/ui/row_scroll_link.h"

#include <QScopedValueRollback>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <algorithm>

namespace vorlik::scriptor {

namespace {

int LineHeight(const QPlainTextEdit& text) {
  return std::max(1, text.fontMetrics().lineSpacing());
}

// Every row of a list as tall as a line of the text editor, in whatever font it has now.
class LineHeightDelegate : public QStyledItemDelegate {
 public:
  LineHeightDelegate(const QPlainTextEdit& text, QObject* parent)
      : QStyledItemDelegate(parent), text_(text) {}
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    return {QStyledItemDelegate::sizeHint(option, index).width(), LineHeight(text_)};
  }

 private:
  const QPlainTextEdit& text_;
};

}  // namespace

RowScrollLink::RowScrollLink(QPlainTextEdit* text, QListWidget* instructions, QListWidget* results)
    : QObject(results), text_(text), instructions_(instructions), results_(results) {
  for (QListWidget* list : {instructions, results}) {
    list->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    list->setUniformItemSizes(true);
    list->setItemDelegate(new LineHeightDelegate(*text, list));
  }
  for (QAbstractScrollArea* control :
       std::initializer_list<QAbstractScrollArea*>{text, instructions}) {
    auto follow = [this, control] {
      if (control == Control()) AlignResults();
    };
    connect(control->verticalScrollBar(), &QScrollBar::valueChanged, this, follow);
    connect(control->verticalScrollBar(), &QScrollBar::rangeChanged, this, follow);
  }
  // A list that lays out its rows sets its range first and then binds its position to it.
  connect(results->verticalScrollBar(), &QScrollBar::rangeChanged, this,
          &RowScrollLink::AlignResults);
  connect(results->verticalScrollBar(), &QScrollBar::valueChanged, this,
          &RowScrollLink::FollowResults);
}

void RowScrollLink::SetCommandMode(bool command) {
  command_ = command;
  AlignResults();
}

QAbstractScrollArea* RowScrollLink::Control() const {
  if (command_) return instructions_;
  return text_;
}

int RowScrollLink::ControlTopRow() const {
  if (command_) return instructions_->indexAt(QPoint(1, 1)).row();
  return text_->cursorForPosition(QPoint(0, 0)).blockNumber();
}

void RowScrollLink::AlignResults() {
  if (aligning_) return;
  QScopedValueRollback<bool> aligning(aligning_, true);
  int top = std::clamp(ControlTopRow(), 0, results_->count());
  // The control may show lines beyond the last result: the list goes as far, showing nothing
  // there, but offers no more than its rows need otherwise.
  int rowsShown = std::max(1, results_->viewport()->height() / LineHeight(*text_));
  QScrollBar* bar = results_->verticalScrollBar();
  int last = std::max({0, results_->count() - rowsShown, top});
  if (bar->minimum() != 0 || bar->maximum() != last) bar->setRange(0, last);
  bar->setValue(top);
}

void RowScrollLink::FollowResults() {
  if (aligning_) return;
  int row = results_->verticalScrollBar()->value();
  {
    QScopedValueRollback<bool> aligning(aligning_, true);
    // A list scrolled by rows, and the editor without wrapping, count their positions in rows.
    Control()->verticalScrollBar()->setValue(row);
  }
  AlignResults();  // the control may have stopped short of the row
}

}  // namespace vorlik::scriptor
