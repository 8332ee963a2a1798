/*
 * Wraps GridCells as a Qt table model, with grid row 0 as the horizontal header and grid row r as
 * model row r - 1. The text and colour setters record changes through ChangedRows, which widens
 * one pending rectangle and queues a single Flush on the event loop; Flush then emits one
 * dataChanged. AddRow and DeleteRow flush first, and Reset drops the pending rectangle, since both
 * would make its rows stale.
 */
#include "libs/grid/src/grid_model.h"

#include <QColor>
#include <algorithm>

namespace vorlik::grid {
namespace {

// Own colours give an empty variant, so the view falls back to its palette; otherwise the
// 0x00BBGGRR bytes are unpacked, e.g. 0x000080FF gives red 255, green 128, blue 0.
QVariant Brush(uint32_t colour) {
  if (IsOwnColour(colour)) return {};
  return QBrush(QColor(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF));
}

}  // namespace

QModelIndex GridModel::IndexOf(int row, int col) const {
  // Header-row cells have no model index, so row 0 yields an invalid index, as a cell outside the
  // grid does.
  if (row < 1 || !cells_.Contains(row, col)) return {};
  return index(row - 1, col);
}

void GridModel::Reset(int rows, int cols) {
  beginResetModel();
  cells_.Reset(rows, cols);
  dirty_ = false;
  endResetModel();
}

int GridModel::AddRow(const QString& text, int position) {
  if (cells_.Cols() == 0) return -1;
  Flush();
  const int rows = cells_.Rows();
  // Positions outside 1 .. rows - 1 append: with 5 rows, position 3 inserts grid row 3 (model row
  // 2), while -1 or 5 append grid row 5.
  const int row = position >= 1 && position < rows ? position : rows;
  // Only an empty grid gets row 0; rowCount stays 0, so it is announced as a header change rather
  // than an inserted row.
  if (row == 0) {
    // The first row of an empty grid is its header.
    cells_.InsertRow(0);
    cells_.At(0, 0).text = text;
    emit headerDataChanged(Qt::Horizontal, 0, cells_.Cols() - 1);
    return 0;
  }
  beginInsertRows({}, row - 1, row - 1);
  cells_.InsertRow(row);
  cells_.At(row, 0).text = text;
  endInsertRows();
  return row;
}

bool GridModel::DeleteRow(int row) {
  if (row < 1 || row >= cells_.Rows()) return false;
  Flush();
  beginRemoveRows({}, row - 1, row - 1);
  cells_.RemoveRow(row);
  endRemoveRows();
  return true;
}

bool GridModel::SetText(int row, int col, const QString& text) {
  if (!cells_.Contains(row, col)) return false;
  cells_.At(row, col).text = text;
  Changed(row, col);
  return true;
}

const QString* GridModel::Text(int row, int col) const {
  return cells_.Contains(row, col) ? &cells_.At(row, col).text : nullptr;
}

bool GridModel::SetColours(int row, int col, std::optional<uint32_t> background,
                           std::optional<uint32_t> foreground) {
  if (!cells_.Contains(row, col)) return false;
  GridCell& cell = cells_.At(row, col);
  if (background) cell.background = *background;
  if (foreground) cell.foreground = *foreground;
  Changed(row, col);
  return true;
}

bool GridModel::ResetRowColours(int row) {
  if (!cells_.Contains(row, 0)) return false;
  for (int col = 0; col < cells_.Cols(); ++col) {
    cells_.At(row, col).background = kOwnColour;
    cells_.At(row, col).foreground = kOwnColour;
  }
  ChangedRows(row, row, 0, cells_.Cols() - 1);
  return true;
}

void GridModel::SetEditable(bool on) {
  editable_ = on;
  ChangedRows(1, cells_.Rows() - 1, 0, cells_.Cols() - 1);
}

void GridModel::SetHeaderColumn(bool on) {
  headerColumn_ = on;
  ChangedRows(1, cells_.Rows() - 1, 0, 0);
}

void GridModel::ChangedRows(int firstRow, int lastRow, int firstCol, int lastCol) {
  // Row 0 is announced at once as header data and never enters the pending rectangle, which holds
  // model rows only.
  if (firstRow == 0) {
    emit headerDataChanged(Qt::Horizontal, firstCol, lastCol);
    ++firstRow;
  }
  if (firstRow > lastRow || firstCol > lastCol) return;
  // Pending changes merge into one bounding rectangle: cells (2, 1) and (5, 3) give grid rows 2 to
  // 5 and columns 1 to 3, even when the cells between are unchanged.
  if (!dirty_) {
    dirty_ = true;
    dirtyTop_ = firstRow, dirtyBottom_ = lastRow, dirtyLeft_ = firstCol, dirtyRight_ = lastCol;
  } else {
    dirtyTop_ = std::min(dirtyTop_, firstRow);
    dirtyBottom_ = std::max(dirtyBottom_, lastRow);
    dirtyLeft_ = std::min(dirtyLeft_, firstCol);
    dirtyRight_ = std::max(dirtyRight_, lastCol);
  }
  // flushQueued_ allows one queued Flush per pass; Flush clears it, so a change after an early
  // Flush queues another.
  if (!flushQueued_) {
    flushQueued_ = true;
    QMetaObject::invokeMethod(
        this, [this] { Flush(); }, Qt::QueuedConnection);
  }
}

void GridModel::Flush() {
  flushQueued_ = false;
  if (!dirty_) return;
  dirty_ = false;
  emit dataChanged(index(dirtyTop_ - 1, dirtyLeft_), index(dirtyBottom_ - 1, dirtyRight_));
}

int GridModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : std::max(cells_.Rows() - 1, 0);
}

int GridModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : cells_.Cols();
}

QVariant GridModel::data(const QModelIndex& index, int role) const {
  const int row = GridRow(index);
  const int col = index.column();
  if (!index.isValid() || !cells_.Contains(row, col)) return {};
  const GridCell& cell = cells_.At(row, col);
  switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
      return cell.text;
    case Qt::BackgroundRole:
      // Only uncoloured cells of the header column take the header brush; an explicit background
      // wins.
      if (IsOwnColour(cell.background) && IsHeaderCell(col)) return headerBrush_;
      return Brush(cell.background);
    case Qt::ForegroundRole:
      return Brush(cell.foreground);
    case Qt::TextAlignmentRole:
      return QVariant::fromValue(Qt::Alignment(Qt::AlignCenter));
    default:
      return {};
  }
}

QVariant GridModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || !cells_.Contains(0, section)) return {};
  if (role == Qt::DisplayRole) return cells_.At(0, section).text;
  if (role == Qt::TextAlignmentRole) return QVariant::fromValue(Qt::Alignment(Qt::AlignCenter));
  return {};
}

Qt::ItemFlags GridModel::flags(const QModelIndex& index) const {
  if (!index.isValid()) return Qt::NoItemFlags;
  Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
  if (editable_ && !IsHeaderCell(index.column())) flags |= Qt::ItemIsEditable;
  return flags;
}

bool GridModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  const int row = GridRow(index);
  const int col = index.column();
  // Goes through flags, so only an edit of an editable, non-header cell is stored; the handler
  // runs after the text is stored and its change queued.
  if (role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable)) return false;
  if (!SetText(row, col, value.toString())) return false;
  if (onEdited_) onEdited_(row, col);
  return true;
}

}  // namespace vorlik::grid
