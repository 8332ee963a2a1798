// What the port, OSD and USB windows have alike: the pass and fail icons of the last device
// action (at most one shown), the "Bit Edit" boxes of the current cell, and the grid colours.
#pragma once

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <array>
#include <cstdint>
#include <functional>

#include "cd_lx_grid.h"
#include "register_page.h"

namespace vorlik::regdesk {

class PassFailIcons {
 public:
  PassFailIcons(QWidget* parent, int passId, int failId);
  QLabel* Pass() const { return pass_; }
  QLabel* Fail() const { return fail_; }
  void Hide();
  // The pass icon for 0, the fail icon for any other result.
  void Show(int32_t result);

 private:
  QLabel* pass_;
  QLabel* fail_;
};

// "Bit Edit": boxes 1037 .. 1044 for bits 0 .. 7; a click reports the bit and its new state.
class BitEditBoxes {
 public:
  BitEditBoxes(QWidget* parent, std::function<void(int bit, bool on)> clicked);
  QGroupBox* Group() const { return group_; }
  void Show(uint8_t value);
  void SetBit(int bit, bool on);

 private:
  QGroupBox* group_;
  std::array<QCheckBox*, 8> boxes_{};
};

// One cell's colours as the grid takes them.
void PaintGridCell(grid::CDLXGrid& grid, int row, int col, CellShade shade);

}  // namespace vorlik::regdesk
