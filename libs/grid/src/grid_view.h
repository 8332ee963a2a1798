// The grid widget: a table view over GridModel that keeps the cursor, the settings and the
// notifications of the grid contract (lx_grid.h).
#pragma once

#include <QPointer>
#include <QTableView>
#include <cstdint>
#include <optional>
#include <utility>

#include "libs/grid/src/grid_model.h"

namespace vorlik::grid {

class GridView : public QTableView {
 public:
  explicit GridView(QWidget* parent);
  ~GridView() override;

  // The grid behind a handle this library made and that still lives; null for anything else.
  static GridView* FromHandle(QWidget* handle);

  GridModel& Cells() { return *model_; }

  // A fixed-size grid refuses AddRow and DeleteRow.
  void Init(int rows, int cols, QWidget* notifyWindow, uint32_t notifyId, bool fixedSize);
  void Clear();
  int AddRow(const QString& text, int position);
  bool DeleteRow(int row);

  bool SetColWidth(int col, int width);
  void AutoSizeColumns() { resizeColumnsToContents(); }
  void Refresh();

  // (row, col) of the current cell, (-1, -1) for none.
  std::pair<int, int> Current() const;
  void SelectCell(int row, int col);

  void SetEditable(bool on);
  void SetHeaderColumn(bool on) { model_->SetHeaderColumn(on); }
  void SetColumnResize(bool on);

 protected:
  void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;

 private:
  // Sets `quiet_` for a change the program makes, which notifies nothing.
  class Quiet;

  void Notify(int32_t code, int row, int col);

  GridModel* model_;
  QPointer<QWidget> notifyWindow_;
  uint32_t notifyId_ = 0;
  bool fixedSize_ = false;
  bool quiet_ = false;
  uint64_t rowsVersion_ = 0;  // changes whenever rows are made, added or removed
  std::optional<std::pair<int, int>> notifiedCell_;
};

}  // namespace vorlik::grid
