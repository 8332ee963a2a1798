/*
 * Forwards each CDLXGrid operation to the grid library's function table, passing the grid widget
 * made by its create function. Only the constructor sets functions_, and only once create has
 * returned a grid, so each method's check of functions_ also covers grid_. When that check fails,
 * each method returns its none value instead of calling the library. The created grid fills this
 * widget with no margins and takes its focus.
 */
#include "libs/grid/binding/cd_lx_grid.h"

#include <QVBoxLayout>
#include <array>

#include "libs/grid/binding/grid_library.h"
#include "platform/core/program_folder.h"

namespace vorlik::grid {

CDLXGrid::CDLXGrid(QWidget* parent)
    : CDLXGrid(parent, platform::ProgramFolder() + kLXGridLibrary) {}

CDLXGrid::CDLXGrid(QWidget* parent, const std::string& libraryPath) : QWidget(parent) {
  // A null result means the library could not be used; the widget then stays empty and functions_
  // stays null.
  const GridFunctions* functions = LoadGridLibrary(libraryPath);
  if (!functions) return;
  // The grid is made with this widget as its parent.
  grid_ = functions->create(this);
  if (!grid_) return;
  // Set only after a grid exists, so no operation ever reaches the library with a null grid.
  functions_ = functions;
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(grid_);
  setFocusProxy(grid_);
}

void CDLXGrid::InitList(int32_t rows, int32_t cols, QWidget* notifyWindow, uint32_t notifyId) {
  if (functions_) functions_->initList(grid_, rows, cols, notifyWindow, notifyId);
}

void CDLXGrid::InitTable(int32_t rows, int32_t cols, QWidget* notifyWindow, uint32_t notifyId) {
  if (functions_) functions_->initTable(grid_, rows, cols, notifyWindow, notifyId);
}

int32_t CDLXGrid::AddRow(const QString& text, int32_t position) {
  // The text goes over as UTF-8; the temporary byte array lives until the call returns.
  return functions_ ? functions_->addRow(grid_, text.toUtf8().constData(), position) : -1;
}

bool CDLXGrid::DeleteRow(int32_t row) {
  return functions_ && functions_->deleteRow(grid_, row);
}

bool CDLXGrid::Clear() {
  return functions_ && functions_->clear(grid_);
}

int32_t CDLXGrid::GetRowCount() const {
  return functions_ ? functions_->getRowCount(grid_) : 0;
}

bool CDLXGrid::SetCellText(int32_t row, int32_t col, const QString& text) {
  return functions_ && functions_->setCellText(grid_, row, col, text.toUtf8().constData());
}

QString CDLXGrid::GetCellText(int32_t row, int32_t col) const {
  if (!functions_) return {};
  // Register values and headers fit the first buffer; a longer text is fetched once more whole.
  std::array<char, 64> small;
  // The return value is the text's length; a negative one means no text, and the result is empty.
  const int32_t length = functions_->getCellText(grid_, row, col, small.data(), small.size());
  if (length < 0) return {};
  // For example, a 100-byte text answers 100 at the first call. That is not below 64, so a
  // 101-byte buffer is fetched again, the extra byte holding the terminator.
  if (length < static_cast<int32_t>(small.size())) return QString::fromUtf8(small.data(), length);
  QByteArray whole(length + 1, '\0');
  const int32_t again = functions_->getCellText(grid_, row, col, whole.data(), length + 1);
  // If the second length differs, the text changed between the calls, and an empty string is
  // returned rather than a cut one.
  return again == length ? QString::fromUtf8(whole.constData(), length) : QString();
}

bool CDLXGrid::SetCellColor(int32_t row, int32_t col, uint32_t colour) {
  return functions_ && functions_->setCellColor(grid_, row, col, colour);
}

bool CDLXGrid::SetCellStyle(const LXGridCellStyle& style) {
  return functions_ && functions_->setCellStyle(grid_, &style.row);
}

bool CDLXGrid::ResetRowColors(int32_t row) {
  return functions_ && functions_->resetRowColors(grid_, row);
}

bool CDLXGrid::SetColWidth(int32_t col, int32_t width) {
  return functions_ && functions_->setColWidth(grid_, col, width);
}

void CDLXGrid::AutoSizeColumns() {
  if (functions_) functions_->autoSizeColumns(grid_);
}

void CDLXGrid::Refresh() {
  if (functions_) functions_->refresh(grid_);
}

void CDLXGrid::GetSelection(int32_t& row, int32_t& col) const {
  // Set first, so both read -1 when nothing is loaded or the library leaves them untouched.
  row = col = -1;
  if (functions_) functions_->getSelection(grid_, &row, &col);
}

int32_t CDLXGrid::GetCurRow() const {
  return functions_ ? functions_->getCurRow(grid_) : -1;
}

int32_t CDLXGrid::GetCurCol() const {
  return functions_ ? functions_->getCurCol(grid_) : -1;
}

void CDLXGrid::SelectCell(int32_t row, int32_t col) {
  if (functions_) functions_->selectCell(grid_, row, col);
}

void CDLXGrid::SetColumnResize(bool on) {
  if (functions_) functions_->setColumnResize(grid_, on);
}

void CDLXGrid::SetEditable(bool on) {
  if (functions_) functions_->setEditable(grid_, on);
}

void CDLXGrid::SetHeaderColumn(bool on) {
  if (functions_) functions_->setHeaderColumn(grid_, on);
}

void CDLXGrid::SetGridLines(bool on) {
  if (functions_) functions_->setGridLines(grid_, on);
}

void CDLXGrid::SetAlternatingRows(bool on) {
  if (functions_) functions_->setAlternatingRows(grid_, on);
}

}  // namespace vorlik::grid
