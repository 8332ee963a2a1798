// The grid's cells: plain row-major storage of texts and colours, nothing of drawing.
#pragma once

#include <QString>
#include <cstdint>
#include <vector>

namespace vorlik::grid {

// 0x00BBGGRR; any bit of the top byte set means "the grid's own colour".
inline constexpr uint32_t kOwnColour = 0xFF000000;

inline bool IsOwnColour(uint32_t colour) {
  return (colour & 0xFF000000u) != 0;
}

struct GridCell {
  QString text;
  uint32_t background = kOwnColour;
  uint32_t foreground = kOwnColour;
};

class GridCells {
 public:
  // `rows` x `cols` empty cells; negative counts count as 0.
  void Reset(int rows, int cols);
  int Rows() const { return rows_; }
  int Cols() const { return cols_; }
  bool Contains(int row, int col) const {
    return row >= 0 && row < rows_ && col >= 0 && col < cols_;
  }
  // Only for cells that Contains().
  GridCell& At(int row, int col) { return cells_[Offset(row, col)]; }
  const GridCell& At(int row, int col) const { return cells_[Offset(row, col)]; }

  // Inserts an empty row before `row` (0 ... Rows()); returns false for any other row.
  bool InsertRow(int row);
  bool RemoveRow(int row);

 private:
  size_t Offset(int row, int col) const {
    return static_cast<size_t>(row) * static_cast<size_t>(cols_) + static_cast<size_t>(col);
  }

  int rows_ = 0;
  int cols_ = 0;
  std::vector<GridCell> cells_;
};

}  // namespace vorlik::grid
