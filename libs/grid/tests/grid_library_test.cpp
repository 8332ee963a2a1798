// Loading LXGrid.so: a missing or incomplete library leaves an empty area whose every operation
// does nothing, the host's start-up check names what is wrong, and the library refuses handles
// it did not make.
#include <gmock/gmock.h>

#include <QWidget>

#include "libs/grid/binding/cd_lx_grid.h"
#include "libs/grid/binding/grid_library.h"
#include "libs/grid/tests/grid_fixture.h"
#include "platform/core/dynamic_library.h"
#include "platform/qt/tests/test_application.h"

namespace vorlik::grid::testing {
namespace {

using ::testing::HasSubstr;
using ::testing::IsEmpty;

// Every operation of a grid that has no library, and what it must answer.
void ExpectEveryOperationDoesNothing(CDLXGrid& grid, QWidget* notifyWindow) {
  EXPECT_FALSE(grid.IsLoaded());
  EXPECT_EQ(grid.Grid(), nullptr);
  EXPECT_THAT(grid.findChildren<QWidget*>(), IsEmpty());
  grid.InitList(17, 17, notifyWindow, kNotifyId);
  grid.InitTable(17, 17, notifyWindow, kNotifyId);
  EXPECT_EQ(grid.AddRow("0000"), -1);
  EXPECT_FALSE(grid.DeleteRow(1));
  EXPECT_FALSE(grid.Clear());
  EXPECT_EQ(grid.GetRowCount(), 0);
  EXPECT_FALSE(grid.SetCellText(1, 1, "5A"));
  EXPECT_EQ(grid.GetCellText(1, 1), "");
  EXPECT_FALSE(grid.SetCellColor(1, 1, 255));
  EXPECT_FALSE(grid.SetCellStyle({1, 1, 0x30, {0, 0, 0}, 255, 255}));
  EXPECT_FALSE(grid.ResetRowColors(1));
  EXPECT_FALSE(grid.SetColWidth(0, 100));
  grid.AutoSizeColumns();
  grid.Refresh();
  int32_t row = 5, col = 5;
  grid.GetSelection(row, col);
  EXPECT_EQ(row, -1);
  EXPECT_EQ(col, -1);
  EXPECT_EQ(grid.GetCurRow(), -1);
  EXPECT_EQ(grid.GetCurCol(), -1);
  grid.SelectCell(1, 1);
  grid.SetColumnResize(false);
  grid.SetEditable(false);
  grid.SetHeaderColumn(false);
  grid.SetGridLines(false);
  grid.SetAlternatingRows(true);
  EXPECT_THAT(grid.findChildren<QWidget*>(), IsEmpty());
}

class GridLibrary : public ::testing::Test {
 protected:
  void SetUp() override { platform::testing::EnsureTestApplication(); }
};

TEST_F(GridLibrary, AMissingLibraryLeavesAnEmptyArea) {
  QWidget window;
  CDLXGrid grid(&window, "/nonexistent/folder/LXGrid.so");
  window.show();
  ExpectEveryOperationDoesNothing(grid, &window);
}

TEST_F(GridLibrary, AnIncompleteLibraryIsNotUsedAtAll) {
  QWidget window;
  CDLXGrid grid(&window, INCOMPLETE_GRID_LIBRARY);  // its one export would abort
  ExpectEveryOperationDoesNothing(grid, &window);
}

TEST_F(GridLibrary, TheStartUpCheckNamesWhatIsWrong) {
  EXPECT_EQ(GridLibraryProblem(VORLIK_BIN_DIR), "");
  EXPECT_THAT(GridLibraryProblem("/nonexistent/folder/"),
              HasSubstr("cannot load the grid library"));
  EXPECT_THAT(GridLibraryProblem("/nonexistent/folder/"), HasSubstr("LXGrid.so"));
  std::string problem;
  EXPECT_EQ(LoadGridLibrary(INCOMPLETE_GRID_LIBRARY, &problem), nullptr);
  EXPECT_EQ(problem, std::string(INCOMPLETE_GRID_LIBRARY) + " lacks LXGridInitList");
}

TEST_F(GridLibrary, TheLibraryRefusesHandlesItDidNotMake) {
  // Kept loaded past this test's own handle, as every user of the library keeps it.
  ASSERT_NE(LoadGridLibrary(LibraryPath()), nullptr);
  platform::DynamicLibrary library(LibraryPath());
  ASSERT_TRUE(library.IsOpen());
  auto create = library.As<decltype(&LXGridCreate)>("LXGridCreate");
  auto initList = library.As<decltype(&LXGridInitList)>("LXGridInitList");
  auto setText = library.As<decltype(&LXGridSetCellText)>("LXGridSetCellText");
  auto rowCount = library.As<decltype(&LXGridGetRowCount)>("LXGridGetRowCount");
  auto curRow = library.As<decltype(&LXGridGetCurRow)>("LXGridGetCurRow");
  auto setStyle = library.As<decltype(&LXGridSetCellStyle)>("LXGridSetCellStyle");
  ASSERT_TRUE(create && initList && setText && rowCount && curRow && setStyle);

  QWidget foreign;
  for (QWidget* handle : {&foreign, static_cast<QWidget*>(nullptr)}) {
    initList(handle, 3, 3, nullptr, 1);
    EXPECT_FALSE(setText(handle, 1, 1, "x"));
    EXPECT_EQ(rowCount(handle), 0);
    EXPECT_EQ(curRow(handle), -1);
  }

  QWidget* made = create(nullptr);
  ASSERT_NE(made, nullptr);
  initList(made, 3, 3, nullptr, 1);
  EXPECT_EQ(rowCount(made), 3);
  EXPECT_TRUE(setText(made, 1, 1, nullptr));  // a null text is an empty one
  EXPECT_FALSE(setStyle(made, nullptr));
  delete made;
  EXPECT_EQ(rowCount(made), 0);  // a destroyed grid is refused, not touched
}

}  // namespace
}  // namespace vorlik::grid::testing
