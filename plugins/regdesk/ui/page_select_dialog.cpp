#include "page_select_dialog.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "page_select_box.h"

namespace vorlik::regdesk {

namespace {

constexpr int kColumns = 16;

}  // namespace

PageSelectDialog::PageSelectDialog(QWidget* parent, RegisterSession& session)
    : QDialog(parent), session_(session) {
  setObjectName("1007");
  setWindowTitle("Page select");
  QFont font("Arial", 9);
  auto* boxes = new QWidget(this);
  boxes->setObjectName("1150");
  auto* grid = new QGridLayout(boxes);
  grid->setSpacing(2);
  for (int row = 0; row < kPageCount / kColumns; ++row) {
    auto* rowButton = new QPushButton("All/None", boxes);
    rowButton->setObjectName(QString::number(6000 + row));
    rowButton->setFont(font);
    connect(rowButton, &QPushButton::clicked, this, [this, row] { ToggleRow(row); });
    grid->addWidget(rowButton, row, 0);
    for (int column = 0; column < kColumns; ++column) {
      const int page = row * kColumns + column;
      auto* box = new QCheckBox(QString::number(page, 16).toUpper(), boxes);
      box->setObjectName(QString::number(4000 + page));
      box->setFont(font);
      box->setVisible(ShowsPageBox(session_.Description(), static_cast<uint16_t>(page),
                                   session_.HideReserve()));
      connect(box, &QCheckBox::clicked, this, [this, page](bool on) {
        session_.SetPageFlag(static_cast<uint16_t>(page), on);
      });
      grid->addWidget(box, row, column + 1);
      boxes_[page] = box;
    }
  }
  auto* all = new QPushButton("All/All not", this);
  all->setObjectName("1086");
  connect(all, &QPushButton::clicked, this,
          [this] { session_.SetAllPageFlags(session_.Settings().pageSelect[0] == 0); });
  // The previous and next screens serve the 32-bit map's page lists; 256 pages fit one screen.
  auto* last = new QPushButton("Last Page", this);
  last->setObjectName("1148");
  auto* next = new QPushButton("Next Page", this);
  next->setObjectName("1149");
  last->setEnabled(false);
  next->setEnabled(false);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  buttons->button(QDialogButtonBox::Ok)->setObjectName("1");
  buttons->button(QDialogButtonBox::Cancel)->setObjectName("2");
  buttons->addButton(all, QDialogButtonBox::ActionRole);
  buttons->addButton(last, QDialogButtonBox::ActionRole);
  buttons->addButton(next, QDialogButtonBox::ActionRole);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(boxes);
  layout->addWidget(buttons);
  ShowFlags();
  session_.AddListener(this);
}

PageSelectDialog::~PageSelectDialog() { session_.RemoveListener(this); }

void PageSelectDialog::SessionChanged(unsigned parts) {
  if (parts & kSessionPageFlags) ShowFlags();
}

void PageSelectDialog::ShowFlags() {
  for (int page = 0; page < kPageCount; ++page) {
    QSignalBlocker quiet(boxes_[page]);
    boxes_[page]->setChecked(session_.Settings().pageSelect[page] != 0);
  }
}

void PageSelectDialog::ToggleRow(int row) {
  const int first = row * kColumns;
  const bool on = session_.Settings().pageSelect[first] == 0;
  for (int page = first; page < first + kColumns; ++page)
    session_.SetPageFlag(static_cast<uint16_t>(page), on);
}

}  // namespace vorlik::regdesk
