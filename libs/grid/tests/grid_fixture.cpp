/*
 * Builds every GridTest: a shown window holding a narrow NotifyWindow beside a CDLXGrid loaded
 * from the built library. The helpers address cells by grid row, so grid row r is model row r - 1.
 * NotifyWindow turns each notify message into a Seen record and, while handling the message, also
 * asks the grid for its current cell and the notified cell's text.
 */
#include "libs/grid/tests/grid_fixture.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QTest>
#include <ostream>

#include "platform/qt/tests/test_application.h"
#include "platform/qt/window_message.h"

namespace vorlik::grid::testing {

void PrintTo(const Told& told, std::ostream* out) {
  *out << "{" << told.code << ", " << told.row << ", " << told.col << "}";
}

std::vector<Told> NotifyWindow::Notified() const {
  std::vector<testing::Told> told;
  for (const Seen& s : seen) told.push_back({s.code, s.row, s.col});
  return told;
}

bool NotifyWindow::event(QEvent* event) {
  // QWidget::event runs only when HandleWindowMessage returns false.
  return platform::HandleWindowMessage(
             event,
             [this](platform::UINT message, platform::WPARAM wParam, platform::LPARAM lParam) {
               // Only notify messages are recorded; -9 marks a grid pointer that has not been set
               // yet.
               if (message != platform::kMsgNotify) return platform::LRESULT{0};
               // lParam carries the LXGridNotify, which is read while the message is being
               // handled.
               const auto* notify = reinterpret_cast<const LXGridNotify*>(lParam);
               seen.push_back({wParam, notify->hdr.hwndFrom, notify->hdr.idFrom, notify->hdr.code,
                               notify->row, notify->col, grid ? grid->GetCurRow() : -9,
                               grid ? grid->GetCurCol() : -9,
                               grid ? grid->GetCellText(notify->row, notify->col) : QString()});
               return platform::LRESULT{0};
             }) ||
         QWidget::event(event);
}

std::string LibraryPath() {
  return std::string(VORLIK_BIN_DIR) + kLXGridLibrary;
}

void GridTest::SetUp() {
  platform::testing::EnsureTestApplication();
  window = std::make_unique<QWidget>();
  window->resize(700, 420);
  auto* layout = new QHBoxLayout(window.get());
  notify = new NotifyWindow;
  notify->setFixedWidth(10);
  grid = new CDLXGrid(window.get(), LibraryPath());
  layout->addWidget(notify);
  layout->addWidget(grid);
  // Set only after the grid exists, and before any notification can arrive.
  notify->grid = grid;
  ASSERT_TRUE(grid->IsLoaded());
  window->show();
  window->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
}

void GridTest::TearDown() {
  window.reset();
}

void GridTest::Fill(int rows, int cols) {
  // InitList with one row makes only the header, so each AddRow appends and must land on row r.
  grid->InitList(1, cols, notify, kNotifyId);
  for (int r = 1; r <= rows; ++r) {
    ASSERT_EQ(grid->AddRow(QString("R%1").arg(r)), r);
    for (int c = 1; c < cols; ++c) grid->SetCellText(r, c, QString("%1.%2").arg(r).arg(c));
  }
  // Refresh announces all the cell writes at once, instead of leaving them to a later pass of the
  // event loop.
  grid->Refresh();
  Settle();
}

QTableView& GridTest::View() const {
  return *qobject_cast<QTableView*>(grid->Grid());
}

QPoint GridTest::CellPoint(int row, int col) const {
  QTableView& view = View();
  return view.visualRect(view.model()->index(row - 1, col)).center();
}

void GridTest::Click(int row, int col) {
  QTest::mouseClick(View().viewport(), Qt::LeftButton, {}, CellPoint(row, col));
}

void GridTest::DoubleClick(int row, int col) {
  // A real mouse clicks before the double click arrives.
  Click(row, col);
  QTest::mouseDClick(View().viewport(), Qt::LeftButton, {}, CellPoint(row, col));
}

void GridTest::Settle() {
  // A second pass picks up events posted while the first one ran.
  QCoreApplication::processEvents();
  QCoreApplication::processEvents();
}

}  // namespace vorlik::grid::testing
