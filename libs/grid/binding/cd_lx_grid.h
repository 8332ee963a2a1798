// CDLXGrid: the register tool's handle on a grid of LXGrid.so. A window places a CDLXGrid where
// its table goes; the CDLXGrid loads the library from the program folder (once per process),
// makes the grid inside itself and forwards every operation to it.
//
// When the library is missing or incomplete the CDLXGrid stays an empty area: every operation
// does nothing and returns "none" (false, 0 rows, empty text, -1 for a row, column or added row),
// exactly what an empty grid answers, so callers need no check of their own.
//
// Rows, columns, colours, the style record and the notifications are those of lx_grid.h. The
// numbers in brackets are the grid operations' dispatch numbers, for readers who know them so.
#pragma once

#include <QString>
#include <QWidget>
#include <cstdint>
#include <string>

#include "libs/grid/lx_grid.h"

namespace vorlik::grid {

struct GridFunctions;

class CDLXGrid : public QWidget {
 public:
  // From the program folder.
  explicit CDLXGrid(QWidget* parent);
  // From an absolute library path, for tests and tools that do not run from the program folder.
  CDLXGrid(QWidget* parent, const std::string& libraryPath);

  // False when the library is missing or incomplete.
  bool IsLoaded() const { return grid_ != nullptr; }
  // The grid widget itself (for focus and tests); null when not loaded.
  QWidget* Grid() const { return grid_; }

  void InitList(int32_t rows, int32_t cols, QWidget* notifyWindow, uint32_t notifyId);   // [1]
  void InitTable(int32_t rows, int32_t cols, QWidget* notifyWindow, uint32_t notifyId);  // [18]
  int32_t AddRow(const QString& text, int32_t position = -1);                            // [2]
  bool DeleteRow(int32_t row);                                                           // [10]
  bool Clear();                                                                          // [9]
  int32_t GetRowCount() const;                                                           // [19]

  bool SetCellText(int32_t row, int32_t col, const QString& text);  // [3]
  QString GetCellText(int32_t row, int32_t col) const;              // [16]
  bool SetCellColor(int32_t row, int32_t col, uint32_t colour);     // [7] background
  bool SetCellStyle(const LXGridCellStyle& style);                  // [17]
  bool ResetRowColors(int32_t row);                                 // [29]
  bool SetColWidth(int32_t col, int32_t width);                     // [23]
  void AutoSizeColumns();                                           // [38]
  void Refresh();                                                   // [4]

  void GetSelection(int32_t& row, int32_t& col) const;  // [26]
  int32_t GetCurRow() const;                            // [31]
  int32_t GetCurCol() const;                            // [32]
  void SelectCell(int32_t row, int32_t col);            // [25]

  void SetColumnResize(bool on);     // [5] the user may drag column widths
  void SetEditable(bool on);         // [6]
  void SetHeaderColumn(bool on);     // [15] column 0 drawn as row headers, not editable
  void SetGridLines(bool on);        // [27]
  void SetAlternatingRows(bool on);  // [28]

 private:
  const GridFunctions* functions_ = nullptr;
  QWidget* grid_ = nullptr;  // a child of this widget, destroyed with it
};

}  // namespace vorlik::grid
