#include "libs/grid/src/selection_frame_delegate.h"

#include <QPainter>

namespace vorlik::grid {

void SelectionFrameDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                   const QModelIndex& index) const {
  QStyleOptionViewItem own(option);
  own.state &= ~(QStyle::State_Selected | QStyle::State_HasFocus);
  // The view has filled a selected cell's row panel with the highlight colour already: a cell
  // without a colour of its own gets the grid's plain background back first.
  if (option.state & QStyle::State_Selected) painter->fillRect(option.rect, option.palette.base());
  QStyledItemDelegate::paint(painter, own, index);
  if (!(option.state & QStyle::State_Selected)) return;
  painter->save();
  QPen pen(option.palette.color(QPalette::Text), kFrameWidth);
  pen.setJoinStyle(Qt::MiterJoin);
  painter->setPen(pen);
  painter->setBrush(Qt::NoBrush);
  // The pen is centred on the rectangle: inset by half its width, the frame stays inside the cell.
  const qreal inset = kFrameWidth / 2.0;
  painter->drawRect(QRectF(option.rect).adjusted(inset, inset, -inset, -inset));
  painter->restore();
}

}  // namespace vorlik::grid
