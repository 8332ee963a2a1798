// The register page's grid (LXGrid.so through CDLXGrid) at the size of the largest controller:
// 256 pages of 16 rows, 17 columns. Building it, re-colouring every cell after a Read All, and
// scrolling it, each up to the picture drawn, in a shown window on the offscreen platform.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QPointingDevice>
#include <QScrollBar>
#include <QTableView>
#include <array>
#include <cstdlib>
#include <vector>

#include "libs/grid/binding/cd_lx_grid.h"

namespace {

using vorlik::grid::CDLXGrid;

constexpr int kPages = 256;
constexpr int kRows = kPages * 16;
constexpr int kCols = 17;
constexpr uint32_t kGrey = 0x808080;
constexpr uint32_t kRed = 255;

void EnsureApplication() {
  static int argc = 1;
  static char name[] = "grid_bench";
  static char* argv[] = {name, nullptr};
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QPointingDevice::primaryPointingDevice();
  static QApplication application(argc, argv);
}

const std::array<QString, 256>& HexTexts() {
  static const auto texts = [] {
    std::array<QString, 256> t;
    for (int i = 0; i < 256; ++i) t[i] = QString::asprintf("%02X", i);
    return t;
  }();
  return texts;
}

// A page window holding one grid, shown at the host's first size.
struct Page {
  QWidget window;
  CDLXGrid* grid;
  Page() : grid(new CDLXGrid(&window, std::string(VORLIK_BIN_DIR) + kLXGridLibrary)) {
    window.resize(980, 640);
    grid->resize(980, 640);
    window.show();
    QCoreApplication::processEvents();
  }
  void Draw() {
    grid->Refresh();
    QCoreApplication::processEvents();
  }
  // A benchmark without the library has nothing to measure: it says so instead.
  bool Missing(benchmark::State& state) const {
    if (!grid->IsLoaded()) state.SkipWithError("LXGrid.so is not built");
    return !grid->IsLoaded();
  }
};

// The page's rebuild at controller selection: rows with their headers, the 16 initial rows
// removed, every cell's text and colour (every fourth offset grey, as unused registers are).
void Build(Page& page) {
  CDLXGrid& grid = *page.grid;
  grid.Clear();
  grid.InitList(17, kCols, &page.window, 1005);
  grid.SetColWidth(0, 60);
  for (int c = 1; c < kCols; ++c) {
    grid.SetColWidth(c, 32);
    grid.SetCellText(0, c, QString::asprintf("x%X", c - 1));
  }
  for (int p = 0; p < kPages; ++p)
    for (int nibble = 0; nibble < 16; ++nibble)
      grid.AddRow(QString::asprintf("%02X%X0", p, nibble));
  for (int i = 0; i < 16; ++i) grid.DeleteRow(1);
  const QString& zero = HexTexts()[0];
  for (int r = 1; r <= kRows; ++r) {
    for (int c = 1; c < kCols; ++c) {
      grid.SetCellText(r, c, zero);
      const uint32_t background = (c % 4 == 0) ? kGrey : kLXGridDefaultColour;
      grid.SetCellStyle(
          {r, c, 0x30, {0, 0, 0}, int32_t(background), int32_t(kLXGridDefaultColour)});
    }
  }
  page.Draw();
}

void BM_BuildRegisterGrid(benchmark::State& state) {
  EnsureApplication();
  Page page;
  if (page.Missing(state)) return;
  for (auto _ : state) Build(page);
  if (page.grid->GetRowCount() != kRows + 1) state.SkipWithError("wrong row count");
}
BENCHMARK(BM_BuildRegisterGrid)->Unit(benchmark::kMillisecond)->UseRealTime();

// After a Read All: every cell shows its new value, red where it changed and in its own colours
// where it did not. Half the values change on each pass.
void BM_RecolourAfterReadAll(benchmark::State& state) {
  EnsureApplication();
  Page page;
  if (page.Missing(state)) return;
  Build(page);
  std::vector<uint8_t> image(kRows * 16), previous(kRows * 16);
  unsigned pass = 0;
  for (auto _ : state) {
    ++pass;
    for (size_t a = 0; a < image.size(); ++a) image[a] = uint8_t((a + (a % 2 ? pass : 0)) & 0xFF);
    CDLXGrid& grid = *page.grid;
    for (int r = 1; r <= kRows; ++r) {
      for (int c = 1; c < kCols; ++c) {
        const size_t address = size_t(r - 1) * 16 + size_t(c - 1);
        grid.SetCellText(r, c, HexTexts()[image[address]]);
        grid.SetCellColor(r, c, image[address] != previous[address] ? kRed : kLXGridDefaultColour);
      }
    }
    previous = image;
    page.Draw();
  }
}
BENCHMARK(BM_RecolourAfterReadAll)->Unit(benchmark::kMillisecond)->UseRealTime();

// One frame of scrolling: the view moves by a screenful (the worst case of a wheel or a drag,
// every visible cell new) and is drawn.
void BM_ScrollOneScreen(benchmark::State& state) {
  EnsureApplication();
  Page page;
  if (page.Missing(state)) return;
  Build(page);
  auto* view = qobject_cast<QTableView*>(page.grid->Grid());
  QScrollBar* bar = view->verticalScrollBar();
  for (auto _ : state) {
    const int next = bar->value() + bar->pageStep();
    bar->setValue(next > bar->maximum() ? 0 : next);
    view->viewport()->repaint();
  }
}
BENCHMARK(BM_ScrollOneScreen)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace
