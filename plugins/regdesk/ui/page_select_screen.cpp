/*
 * Creates the controls shared by both page-select dialogs and returns pointers to them. The page
 * boxes form a grid under a panel, each row led by an "All/None" button, with OK, Cancel and the
 * three screen buttons in a button box. The dialog owns every widget through Qt parenting. The
 * returned struct only points at them, and the calling dialog sets the captions and connects the
 * actions.
 */
#include "plugins/regdesk/ui/page_select_screen.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QVBoxLayout>

namespace vorlik::regdesk {

PageSelectScreen BuildPageSelectScreen(QDialog* dialog, int rows, int columns) {
  dialog->setObjectName("1007");
  dialog->setWindowTitle("Page select");
  const QFont font("Arial", 9);
  auto* panel = new QWidget(dialog);
  panel->setObjectName("1150");
  auto* grid = new QGridLayout(panel);
  grid->setSpacing(2);
  PageSelectScreen screen{};
  for (int row = 0; row < rows; ++row) {
    auto* rowButton = new QPushButton("All/None", panel);
    // Row buttons are named 6000 plus their row. Boxes are named 4000 plus row times columns plus
    // column; for example, row 2, column 3 of 8 columns gives 4019.
    rowButton->setObjectName(QString::number(6000 + row));
    rowButton->setFont(font);
    grid->addWidget(rowButton, row, 0);
    screen.rowButtons.push_back(rowButton);
    for (int column = 0; column < columns; ++column) {
      auto* box = new QCheckBox(panel);
      box->setObjectName(QString::number(4000 + row * columns + column));
      box->setFont(font);
      // Column 0 holds the row button, so boxes start at column 1.
      grid->addWidget(box, row, column + 1);
      screen.boxes.push_back(box);
    }
  }
  screen.all = new QPushButton("All/All not", dialog);
  screen.all->setObjectName("1086");
  screen.last = new QPushButton("Last Page", dialog);
  screen.last->setObjectName("1148");
  screen.next = new QPushButton("Next Page", dialog);
  screen.next->setObjectName("1149");
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog);
  buttons->button(QDialogButtonBox::Ok)->setObjectName("1");
  buttons->button(QDialogButtonBox::Cancel)->setObjectName("2");
  // ActionRole puts the three buttons in the button box without making them accept or reject the
  // dialog.
  for (QPushButton* button : {screen.all, screen.last, screen.next})
    buttons->addButton(button, QDialogButtonBox::ActionRole);
  QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
  auto* layout = new QVBoxLayout(dialog);
  layout->addWidget(panel);
  layout->addWidget(buttons);
  return screen;
}

}  // namespace vorlik::regdesk
