// The library's exports: each finds its grid, does its work and keeps every exception inside.
#include <QApplication>
#include <QThread>
#include <cstring>

#include "libs/grid/lx_grid.h"
#include "libs/grid/src/grid_view.h"

// extern "C" keeps the names unmangled so they match the strings the binding resolves, and default
// visibility exports them even when the build hides symbols by default.
#define LXGRID_EXPORT extern "C" __attribute__((visibility("default")))

namespace vorlik::grid {
namespace {

// False before any application object exists, as no thread can be the UI thread then.
bool OnUiThread() {
  const QCoreApplication* application = QCoreApplication::instance();
  return application && QThread::currentThread() == application->thread();
}

// Runs `work` on the grid behind `handle`; `failure` for an unknown handle, a call from another
// thread than the UI thread (widgets must not be touched there) or an exception.
template <typename Result, typename Work>
Result OnGrid(QWidget* handle, Result failure, Work&& work) noexcept {
  try {
    // The thread check comes before FromHandle, so the set of live grids is only read on the UI
    // thread.
    if (!OnUiThread()) return failure;
    if (GridView* grid = GridView::FromHandle(handle)) return work(*grid);
  } catch (...) {
  }
  return failure;
}

// The same for exports that return nothing.
template <typename Work>
void OnGrid(QWidget* handle, Work&& work) noexcept {
  // The 0 is a throwaway failure value; the result is dropped.
  OnGrid(handle, 0, [&](GridView& grid) {
    work(grid);
    return 0;
  });
}

QString Text(const char* utf8) {
  // A null text pointer becomes an empty string, so the call stores empty text rather than
  // failing.
  return utf8 ? QString::fromUtf8(utf8) : QString();
}

// Widgets exist only under a QApplication, on its thread; anything else would abort the process.
bool CanMakeWidgets() {
  // Requires a QApplication, not just any application object, and then the thread.
  return qobject_cast<QApplication*>(QCoreApplication::instance()) && OnUiThread();
}

}  // namespace
}  // namespace vorlik::grid

using vorlik::grid::GridView;
using vorlik::grid::OnGrid;

// Runs outside OnGrid as there is no grid handle yet; the new view registers itself as live in its
// constructor, which makes the pointer usable by every other export.
LXGRID_EXPORT QWidget* LXGridCreate(QWidget* parent) {
  try {
    if (!vorlik::grid::CanMakeWidgets()) return nullptr;
    return new GridView(parent);
  } catch (...) {
    return nullptr;
  }
}

// The list and table forms differ only in fixedSize, which later makes AddRow and DeleteRow refuse
// with -1 and false.
LXGRID_EXPORT void LXGridInitList(QWidget* grid, int32_t rows, int32_t cols, QWidget* notifyWindow,
                                  uint32_t notifyId) {
  OnGrid(grid, [&](GridView& view) { view.Init(rows, cols, notifyWindow, notifyId, false); });
}

LXGRID_EXPORT void LXGridInitTable(QWidget* grid, int32_t rows, int32_t cols, QWidget* notifyWindow,
                                   uint32_t notifyId) {
  OnGrid(grid, [&](GridView& view) { view.Init(rows, cols, notifyWindow, notifyId, true); });
}

LXGRID_EXPORT int32_t LXGridAddRow(QWidget* grid, const char* text, int32_t position) {
  return OnGrid(grid, -1,
                [&](GridView& view) { return view.AddRow(vorlik::grid::Text(text), position); });
}

LXGRID_EXPORT bool LXGridDeleteRow(QWidget* grid, int32_t row) {
  return OnGrid(grid, false, [&](GridView& view) { return view.DeleteRow(row); });
}

LXGRID_EXPORT bool LXGridClear(QWidget* grid) {
  return OnGrid(grid, false, [&](GridView& view) {
    view.Clear();
    return true;
  });
}

// The count includes the header row; an unknown handle reports 0, the same as an empty grid.
LXGRID_EXPORT int32_t LXGridGetRowCount(QWidget* grid) {
  return OnGrid(grid, 0, [&](GridView& view) { return view.Cells().GridRows(); });
}

LXGRID_EXPORT bool LXGridSetCellText(QWidget* grid, int32_t row, int32_t col, const char* text) {
  return OnGrid(grid, false, [&](GridView& view) {
    return view.Cells().SetText(row, col, vorlik::grid::Text(text));
  });
}

LXGRID_EXPORT int32_t LXGridGetCellText(QWidget* grid, int32_t row, int32_t col, char* buffer,
                                        int32_t size) {
  return OnGrid(grid, -1, [&](GridView& view) -> int32_t {
    const QString* text = view.Cells().Text(row, col);
    if (!text) return -1;
    const QByteArray utf8 = text->toUtf8();
    if (buffer && size > 0) {
      // Truncates to size - 1 bytes but returns the full length: text "abc" with size 2 writes "a"
      // and a zero and returns 3, so a result >= size means the buffer was short; a null buffer or
      // size 0 only measures.
      const auto copied = std::min<qsizetype>(utf8.size(), size - 1);
      std::memcpy(buffer, utf8.constData(), static_cast<size_t>(copied));
      buffer[copied] = '\0';
    }
    return static_cast<int32_t>(utf8.size());
  });
}

LXGRID_EXPORT bool LXGridSetCellColor(QWidget* grid, int32_t row, int32_t col, uint32_t colour) {
  // Only the background is set; the {} leaves the text colour as it is.
  return OnGrid(grid, false,
                [&](GridView& view) { return view.Cells().SetColours(row, col, colour, {}); });
}

LXGRID_EXPORT bool LXGridSetCellStyle(QWidget* grid, const int32_t* style) {
  // Checked before OnGrid, so a null record gives false without the thread or handle check.
  if (!style) return false;
  return OnGrid(grid, false, [&](GridView& view) {
    LXGridCellStyle record;
    // Copies the eight int32 of the caller's record into the struct before reading any field.
    std::memcpy(&record, style, sizeof record);
    std::optional<uint32_t> background, text;
    // Flags 0x30 set both colours; with neither flag the cell is unchanged but, if it exists,
    // still reported true and announced as changed.
    if (record.flags & kLXGridStyleBackground)
      background = static_cast<uint32_t>(record.background);
    if (record.flags & kLXGridStyleText) text = static_cast<uint32_t>(record.text);
    return view.Cells().SetColours(record.row, record.col, background, text);
  });
}

LXGRID_EXPORT bool LXGridResetRowColors(QWidget* grid, int32_t row) {
  return OnGrid(grid, false, [&](GridView& view) { return view.Cells().ResetRowColours(row); });
}

LXGRID_EXPORT bool LXGridSetColWidth(QWidget* grid, int32_t col, int32_t width) {
  return OnGrid(grid, false, [&](GridView& view) { return view.SetColWidth(col, width); });
}

LXGRID_EXPORT void LXGridAutoSizeColumns(QWidget* grid) {
  OnGrid(grid, [&](GridView& view) { view.AutoSizeColumns(); });
}

LXGRID_EXPORT void LXGridRefresh(QWidget* grid) {
  OnGrid(grid, [&](GridView& view) { view.Refresh(); });
}

LXGRID_EXPORT void LXGridGetSelection(QWidget* grid, int32_t* row, int32_t* col) {
  const auto [currentRow, currentCol] =
      OnGrid(grid, std::pair(-1, -1), [&](GridView& view) { return view.Current(); });
  if (row) *row = currentRow;
  if (col) *col = currentCol;
}

LXGRID_EXPORT int32_t LXGridGetCurRow(QWidget* grid) {
  // During a notification this is the notified cell, not necessarily the view's current index.
  return OnGrid(grid, -1, [&](GridView& view) { return view.Current().first; });
}

LXGRID_EXPORT int32_t LXGridGetCurCol(QWidget* grid) {
  return OnGrid(grid, -1, [&](GridView& view) { return view.Current().second; });
}

LXGRID_EXPORT void LXGridSelectCell(QWidget* grid, int32_t row, int32_t col) {
  OnGrid(grid, [&](GridView& view) { view.SelectCell(row, col); });
}

LXGRID_EXPORT void LXGridSetEditable(QWidget* grid, bool on) {
  OnGrid(grid, [&](GridView& view) { view.SetEditable(on); });
}

LXGRID_EXPORT void LXGridSetHeaderColumn(QWidget* grid, bool on) {
  OnGrid(grid, [&](GridView& view) { view.SetHeaderColumn(on); });
}

LXGRID_EXPORT void LXGridSetColumnResize(QWidget* grid, bool on) {
  OnGrid(grid, [&](GridView& view) { view.SetColumnResize(on); });
}

LXGRID_EXPORT void LXGridSetGridLines(QWidget* grid, bool on) {
  OnGrid(grid, [&](GridView& view) { view.setShowGrid(on); });
}

LXGRID_EXPORT void LXGridSetAlternatingRows(QWidget* grid, bool on) {
  OnGrid(grid, [&](GridView& view) { view.setAlternatingRowColors(on); });
}
