// LXGrid.so: the table control of the register tool's pages and windows, loaded by path from the
// program folder. Its contract with the binding (CDLXGrid, binding/cd_lx_grid.h): the plain
// exports below, the style record and the notifications.
//
// A grid is a QWidget made by LXGridCreate and passed back as the first argument of every other
// export; a handle the library did not make (or a destroyed grid) is refused with the failure
// result. Rows and columns count from 0; row 0 is the header row (drawn as the column header,
// never scrolled away). Column 0 is drawn as a row header unless LXGridSetHeaderColumn turns that
// off. Every export belongs to the UI thread (a call from any other thread is refused with the
// failure result, as widgets must not be touched there) and lets no exception out.
//
// Notifications go to the notify window given to LXGridInitList or LXGridInitTable, as message
// kMsgNotify with wParam = the notify id and lParam = the address of an LXGridNotify, which lives
// for the call:
//   kLXGridCellClicked (-2)      a cell was clicked with the mouse;
//   kLXGridCellDoubleClicked (-3) a cell was double-clicked (after its click; an editable cell
//                                then opens its editor);
//   kLXGridRowActivated (1132)   the user moved the current cell to another row (click or keys);
//   kLXGridCellEdited (-176)     a cell's edit was committed (Enter, or leaving the cell);
//                                sent once the editor has closed.
// While a notification is delivered, the current cell (LXGridGetCurRow and friends) is the
// notified cell, even when the click that ended an edit has already moved the cursor.
// Programmatic changes (LXGridSelectCell, LXGridSetCellText, ...) notify nothing.
#pragma once

#include <cstdint>

#include "platform/qt/window_notify.h"

class QWidget;

// The library's file name in the program folder.
inline constexpr char kLXGridLibrary[] = "LXGrid.so";

inline constexpr int32_t kLXGridCellClicked = -2;
inline constexpr int32_t kLXGridCellEdited = -176;
inline constexpr int32_t kLXGridRowActivated = 1132;
inline constexpr int32_t kLXGridCellDoubleClicked = -3;

// A colour is 0x00BBGGRR. One with any bit of the top byte set (kLXGridDefaultColour among them)
// means the grid's own colour for that cell.
inline constexpr uint32_t kLXGridDefaultColour = 0xFF000000;

struct LXGridNotify {
  vorlik::platform::NMHDR hdr;  // first, so a receiver may read it as a plain NMHDR
  int32_t row;
  int32_t col;
};

// LXGridSetCellStyle takes the address of eight int32: row, col, flags, three reserved words,
// background colour, text colour. Flag 0x10 applies the background, 0x20 the text colour.
struct LXGridCellStyle {
  int32_t row;
  int32_t col;
  int32_t flags;
  int32_t reserved[3];
  int32_t background;
  int32_t text;
};
inline constexpr int32_t kLXGridStyleBackground = 0x10;
inline constexpr int32_t kLXGridStyleText = 0x20;

extern "C" {

// The grid, a child of `parent`; null when it cannot be made.
QWidget* LXGridCreate(QWidget* parent);

// Empties the grid to `rows` x `cols` empty cells (row 0 the header) and names the window and id
// its notifications go to; column widths go back to the default. A list grows with LXGridAddRow;
// a table keeps its size.
void LXGridInitList(QWidget* grid, int32_t rows, int32_t cols, QWidget* notifyWindow,
                    uint32_t notifyId);
void LXGridInitTable(QWidget* grid, int32_t rows, int32_t cols, QWidget* notifyWindow,
                     uint32_t notifyId);
// Inserts a row before `position` when that is a row below the header, otherwise appends one
// (-1 by convention); `text` (UTF-8) goes to column 0. Returns the new row, -1 on failure.
int32_t LXGridAddRow(QWidget* grid, const char* text, int32_t position);
// Removes a row below the header.
bool LXGridDeleteRow(QWidget* grid, int32_t row);
// Empties the grid: no rows, no columns. Notify window and settings stay.
bool LXGridClear(QWidget* grid);
int32_t LXGridGetRowCount(QWidget* grid);

bool LXGridSetCellText(QWidget* grid, int32_t row, int32_t col, const char* text);
// Copies the cell's UTF-8 text into `buffer` (at most size - 1 bytes and a terminating zero) and
// returns the text's full length in bytes; -1 for a cell that does not exist.
int32_t LXGridGetCellText(QWidget* grid, int32_t row, int32_t col, char* buffer, int32_t size);
// The cell's background colour.
bool LXGridSetCellColor(QWidget* grid, int32_t row, int32_t col, uint32_t colour);
bool LXGridSetCellStyle(QWidget* grid, const int32_t* style);
// Both colours of every cell of the row back to the grid's own.
bool LXGridResetRowColors(QWidget* grid, int32_t row);
// Width in pixels.
bool LXGridSetColWidth(QWidget* grid, int32_t col, int32_t width);
// Widens or narrows every column to its texts.
void LXGridAutoSizeColumns(QWidget* grid);
// Shows what the set operations changed now rather than on the next pass of the event loop.
void LXGridRefresh(QWidget* grid);

// The current cell; -1 for none.
void LXGridGetSelection(QWidget* grid, int32_t* row, int32_t* col);
int32_t LXGridGetCurRow(QWidget* grid);
int32_t LXGridGetCurCol(QWidget* grid);
// Makes the cell current and scrolls it into view (to the top when it was out of view); a cell
// that does not exist, or one of the header row, changes nothing.
void LXGridSelectCell(QWidget* grid, int32_t row, int32_t col);

// Settings, each kept across LXGridInitList, LXGridInitTable and LXGridClear. Defaults: cells
// editable, column 0 a row header, column widths adjustable by the user, grid lines shown, rows
// not alternately shaded.
void LXGridSetEditable(QWidget* grid, bool on);
void LXGridSetHeaderColumn(QWidget* grid, bool on);
void LXGridSetColumnResize(QWidget* grid, bool on);
void LXGridSetGridLines(QWidget* grid, bool on);
void LXGridSetAlternatingRows(QWidget* grid, bool on);

}  // extern "C"
