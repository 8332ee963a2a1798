// The grid's cells as a Qt table model. Grid row 0 is the header row: it is the model's
// horizontal header, and grid row r (r >= 1) is model row r - 1.
//
// Setting texts and colours is cheap: changes are gathered and announced to the view once per
// pass of the event loop (or at Flush), so filling thousands of cells costs one repaint.
#pragma once

#include <QAbstractTableModel>
#include <QBrush>
#include <functional>
#include <optional>

#include "libs/grid/src/grid_cells.h"

namespace vorlik::grid {

class GridModel : public QAbstractTableModel {
 public:
  explicit GridModel(QObject* parent) : QAbstractTableModel(parent) {}

  // Called after the user's edit of a cell (grid coordinates) was stored.
  void OnEdited(std::function<void(int row, int col)> handler) { onEdited_ = std::move(handler); }

  int GridRows() const { return cells_.Rows(); }
  int GridCols() const { return cells_.Cols(); }
  bool Contains(int row, int col) const { return cells_.Contains(row, col); }
  QModelIndex IndexOf(int row, int col) const;
  static int GridRow(const QModelIndex& index) { return index.row() + 1; }

  void Reset(int rows, int cols);
  // Grid row of the new row, or -1; see LXGridAddRow.
  int AddRow(const QString& text, int position);
  bool DeleteRow(int row);

  bool SetText(int row, int col, const QString& text);
  const QString* Text(int row, int col) const;
  // Colours left out stay as they are.
  bool SetColours(int row, int col, std::optional<uint32_t> background,
                  std::optional<uint32_t> foreground);
  bool ResetRowColours(int row);

  void SetEditable(bool on);
  void SetHeaderColumn(bool on);
  void SetHeaderBrush(const QBrush& brush) { headerBrush_ = brush; }

  // Announces the gathered changes now.
  void Flush();

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role) override;

 private:
  bool IsHeaderCell(int col) const { return headerColumn_ && col == 0; }
  void Changed(int row, int col) { ChangedRows(row, row, col, col); }
  void ChangedRows(int firstRow, int lastRow, int firstCol, int lastCol);

  GridCells cells_;
  bool editable_ = true;
  bool headerColumn_ = true;
  QBrush headerBrush_;
  std::function<void(int, int)> onEdited_;

  // Changed cells not yet announced, in grid coordinates (rows >= 1).
  bool flushQueued_ = false;
  bool dirty_ = false;
  int dirtyTop_ = 0, dirtyBottom_ = 0, dirtyLeft_ = 0, dirtyRight_ = 0;
};

}  // namespace vorlik::grid
