/*
 * Row-major storage resized by whole rows: row r starts at offset r * cols, so inserting or
 * removing a row moves exactly cols cells.
 */
#include "libs/grid/src/grid_cells.h"

#include <algorithm>

namespace vorlik::grid {

void GridCells::Reset(int rows, int cols) {
  rows_ = std::max(rows, 0);
  cols_ = std::max(cols, 0);
  cells_.assign(static_cast<size_t>(rows_) * static_cast<size_t>(cols_), GridCell{});
}

bool GridCells::InsertRow(int row) {
  if (row < 0 || row > rows_) return false;
  // With 3 rows of 4 columns, InsertRow(1) puts 4 empty cells at offset 4; InsertRow(3) appends.
  cells_.insert(cells_.begin() + static_cast<std::ptrdiff_t>(Offset(row, 0)),
                static_cast<size_t>(cols_), GridCell{});
  ++rows_;
  return true;
}

bool GridCells::RemoveRow(int row) {
  if (row < 0 || row >= rows_) return false;
  auto first = cells_.begin() + static_cast<std::ptrdiff_t>(Offset(row, 0));
  cells_.erase(first, first + cols_);
  --rows_;
  return true;
}

}  // namespace vorlik::grid
