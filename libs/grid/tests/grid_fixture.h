// A grid of the built LXGrid.so, through the binding, in a shown window on the offscreen
// platform, with a notify window that records every notification.
#pragma once

#include <gtest/gtest.h>

#include <QTableView>
#include <QWidget>
#include <memory>
#include <string>
#include <vector>

#include "libs/grid/binding/cd_lx_grid.h"

namespace vorlik::grid::testing {

inline constexpr uint32_t kNotifyId = 1005;

// What the notify window saw, and what the grid answered while it was being told.
struct Seen {
  uintptr_t wParam;
  QWidget* from;
  uintptr_t id;
  int32_t code;
  int32_t row, col;
  int32_t curRow, curCol;  // GetCurRow / GetCurCol during the notification
  QString text;            // the notified cell's text during the notification

  bool operator==(const Seen&) const = default;
};

// A notification's code and cell, for comparing what matters in a test.
struct Told {
  int32_t code, row, col;
  bool operator==(const Told&) const = default;
};
void PrintTo(const Told& told, std::ostream* out);

class NotifyWindow : public QWidget {
 public:
  // The grid asked for the current cell during each notification; set before notifications come.
  CDLXGrid* grid = nullptr;
  std::vector<Seen> seen;
  std::vector<testing::Told> Notified() const;

 protected:
  bool event(QEvent* event) override;
};

std::string LibraryPath();

class GridTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // A list grid of `rows` rows below the header; row r's column 0 reads "R<r>", every other cell
  // "<r>.<c>".
  void Fill(int rows, int cols = 17);
  QTableView& View() const;
  // Centre of the cell in the view's viewport.
  QPoint CellPoint(int row, int col) const;
  void Click(int row, int col);
  void DoubleClick(int row, int col);
  // Lets queued work (edit notifications, deferred repaints) run.
  void Settle();

  std::unique_ptr<QWidget> window;
  NotifyWindow* notify = nullptr;  // children of window
  CDLXGrid* grid = nullptr;
};

}  // namespace vorlik::grid::testing
