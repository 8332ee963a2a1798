#include "libs/grid/src/grid_view.h"

#include <QHeaderView>
#include <unordered_set>

#include "libs/grid/lx_grid.h"
#include "libs/grid/src/selection_frame_delegate.h"

namespace vorlik::grid {
namespace {

// Every grid alive in this process; the library's exports take nothing else. Never destroyed: a
// grid may still be destroyed during the process's exit, after static objects are gone.
std::unordered_set<const QWidget*>& LiveGrids() {
  static auto* grids = new std::unordered_set<const QWidget*>;
  return *grids;
}

constexpr QAbstractItemView::EditTriggers kEditTriggers = QAbstractItemView::DoubleClicked |
                                                          QAbstractItemView::EditKeyPressed |
                                                          QAbstractItemView::AnyKeyPressed;

}  // namespace

class GridView::Quiet {
 public:
  explicit Quiet(GridView& view) : view_(view), was_(view.quiet_) { view_.quiet_ = true; }
  ~Quiet() { view_.quiet_ = was_; }

 private:
  GridView& view_;
  bool was_;
};

GridView::GridView(QWidget* parent) : QTableView(parent), model_(new GridModel(this)) {
  LiveGrids().insert(this);
  model_->SetHeaderBrush(palette().brush(QPalette::Button));
  model_->OnEdited([this](int row, int col) {
    // Told once the editor has closed: a receiver that opens a message box or rewrites the cell
    // must not find the editor still open. Rows added or removed meanwhile leave no cell to name.
    QMetaObject::invokeMethod(
        this,
        [this, row, col, rows = rowsVersion_] {
          if (rows == rowsVersion_) Notify(kLXGridCellEdited, row, col);
        },
        Qt::QueuedConnection);
  });
  setModel(model_);
  setItemDelegate(new SelectionFrameDelegate(this));

  setSelectionMode(QAbstractItemView::SingleSelection);
  setSelectionBehavior(QAbstractItemView::SelectItems);
  setEditTriggers(kEditTriggers);
  setWordWrap(false);
  setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
  setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);

  // Rows all one height that no text changes: scrolling never measures a cell.
  QHeaderView* rows = verticalHeader();
  rows->hide();
  rows->setMinimumSectionSize(1);
  rows->setDefaultSectionSize(fontMetrics().height() + 6);
  rows->setSectionResizeMode(QHeaderView::Fixed);

  QHeaderView* columns = horizontalHeader();
  columns->setMinimumSectionSize(1);
  columns->setHighlightSections(false);
  columns->setSectionsClickable(false);

  connect(this, &QAbstractItemView::clicked, this, [this](const QModelIndex& index) {
    Notify(kLXGridCellClicked, GridModel::GridRow(index), index.column());
  });
  connect(this, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& index) {
    Notify(kLXGridCellDoubleClicked, GridModel::GridRow(index), index.column());
  });
}

GridView::~GridView() {
  LiveGrids().erase(this);
}

GridView* GridView::FromHandle(QWidget* handle) {
  return handle && LiveGrids().contains(handle) ? static_cast<GridView*>(handle) : nullptr;
}

void GridView::Init(int rows, int cols, QWidget* notifyWindow, uint32_t notifyId, bool fixedSize) {
  Quiet quiet(*this);
  notifyWindow_ = notifyWindow;
  notifyId_ = notifyId;
  fixedSize_ = fixedSize;
  ++rowsVersion_;
  model_->Reset(rows, cols);
  // The header keeps the old widths when the column count stays; a new grid starts afresh.
  QHeaderView* columns = horizontalHeader();
  for (int col = 0; col < columns->count(); ++col)
    columns->resizeSection(col, columns->defaultSectionSize());
}

void GridView::Clear() {
  Quiet quiet(*this);
  ++rowsVersion_;
  model_->Reset(0, 0);
}

int GridView::AddRow(const QString& text, int position) {
  if (fixedSize_) return -1;
  Quiet quiet(*this);
  ++rowsVersion_;
  return model_->AddRow(text, position);
}

bool GridView::DeleteRow(int row) {
  if (fixedSize_) return false;
  Quiet quiet(*this);
  ++rowsVersion_;
  return model_->DeleteRow(row);
}

bool GridView::SetColWidth(int col, int width) {
  if (col < 0 || col >= model_->GridCols() || width < 0) return false;
  horizontalHeader()->resizeSection(col, width);
  return true;
}

void GridView::Refresh() {
  model_->Flush();
  viewport()->update();
}

std::pair<int, int> GridView::Current() const {
  if (notifiedCell_) return *notifiedCell_;
  const QModelIndex index = currentIndex();
  if (!index.isValid()) return {-1, -1};
  return {GridModel::GridRow(index), index.column()};
}

void GridView::SelectCell(int row, int col) {
  const QModelIndex index = model_->IndexOf(row, col);
  if (!index.isValid()) return;
  Quiet quiet(*this);
  // A cell already in view stays where it is; one out of view comes to the top, so that the
  // rows after it (the rest of a register page) are seen too. (Making it current would scroll it
  // just into view first.)
  const bool inView = viewport()->rect().contains(visualRect(index));
  setCurrentIndex(index);
  if (!inView) scrollTo(index, PositionAtTop);
}

void GridView::SetEditable(bool on) {
  model_->SetEditable(on);
  setEditTriggers(on ? kEditTriggers : NoEditTriggers);
}

void GridView::SetColumnResize(bool on) {
  horizontalHeader()->setSectionResizeMode(on ? QHeaderView::Interactive : QHeaderView::Fixed);
}

void GridView::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
  QTableView::currentChanged(current, previous);
  if (quiet_ || !current.isValid()) return;
  if (previous.isValid() && previous.row() == current.row()) return;
  Notify(kLXGridRowActivated, GridModel::GridRow(current), current.column());
}

void GridView::Notify(int32_t code, int row, int col) {
  if (!notifyWindow_) return;
  LXGridNotify notify{{this, notifyId_, code}, row, col};
  QPointer<GridView> alive(this);
  const auto outer = notifiedCell_;
  notifiedCell_ = std::pair(row, col);
  platform::SendNotify(notifyWindow_, notify.hdr);
  // The receiver may have destroyed the grid.
  if (alive) notifiedCell_ = outer;
}

}  // namespace vorlik::grid
