// How the grid draws its cells: the selected cell keeps its own colours (a red "changed" value
// stays red, a highlighted index register stays highlighted) and is told apart by a frame in the
// text colour, which no cell background uses.
#pragma once

#include <QStyledItemDelegate>

namespace vorlik::grid {

class SelectionFrameDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;

  // The frame's width in pixels.
  static constexpr int kFrameWidth = 2;

  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override;
};

}  // namespace vorlik::grid
