// LXGrid.so bound by path: its exports as function pointers. A library is loaded once per
// process and path and kept for the life of the process, since the grids it makes live in it.
#pragma once

#include <string>

#include "libs/grid/lx_grid.h"

namespace vorlik::grid {

struct GridFunctions {
  decltype(&LXGridCreate) create;
  decltype(&LXGridInitList) initList;
  decltype(&LXGridInitTable) initTable;
  decltype(&LXGridAddRow) addRow;
  decltype(&LXGridDeleteRow) deleteRow;
  decltype(&LXGridClear) clear;
  decltype(&LXGridGetRowCount) getRowCount;
  decltype(&LXGridSetCellText) setCellText;
  decltype(&LXGridGetCellText) getCellText;
  decltype(&LXGridSetCellColor) setCellColor;
  decltype(&LXGridSetCellStyle) setCellStyle;
  decltype(&LXGridResetRowColors) resetRowColors;
  decltype(&LXGridSetColWidth) setColWidth;
  decltype(&LXGridAutoSizeColumns) autoSizeColumns;
  decltype(&LXGridRefresh) refresh;
  decltype(&LXGridGetSelection) getSelection;
  decltype(&LXGridGetCurRow) getCurRow;
  decltype(&LXGridGetCurCol) getCurCol;
  decltype(&LXGridSelectCell) selectCell;
  decltype(&LXGridSetEditable) setEditable;
  decltype(&LXGridSetHeaderColumn) setHeaderColumn;
  decltype(&LXGridSetColumnResize) setColumnResize;
  decltype(&LXGridSetGridLines) setGridLines;
  decltype(&LXGridSetAlternatingRows) setAlternatingRows;
};

// The library at `path` (absolute) with every export found, or null when it cannot be loaded or
// lacks an export; `problem` then says which, in a sentence for the user.
const GridFunctions* LoadGridLibrary(const std::string& path, std::string* problem = nullptr);

// Empty when `programFolder` (absolute, ending in '/') holds a complete LXGrid.so; otherwise
// what is wrong with it. The library stays loaded either way.
std::string GridLibraryProblem(const std::string& programFolder);

}  // namespace vorlik::grid
