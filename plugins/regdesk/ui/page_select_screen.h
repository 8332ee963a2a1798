// The controls both page-select dialogs (1007 "Page select") show: a panel of page boxes in rows,
// each row led by an "All/None" button, then OK, Cancel, "All/All not", "Last Page" and "Next
// Page". The dialog captions the boxes and connects what they do.
#pragma once

#include <QCheckBox>
#include <QDialog>
#include <QPushButton>
#include <vector>

namespace vorlik::regdesk {

struct PageSelectScreen {
  std::vector<QPushButton*> rowButtons;  // 6000 + row
  std::vector<QCheckBox*> boxes;         // 4000 + position, row by row
  QPushButton* all;                      // 1086
  QPushButton* last;                     // 1148
  QPushButton* next;                     // 1149
};

// Lays the controls out in `dialog`; OK accepts it and Cancel rejects it.
PageSelectScreen BuildPageSelectScreen(QDialog* dialog, int rows, int columns);

}  // namespace vorlik::regdesk
