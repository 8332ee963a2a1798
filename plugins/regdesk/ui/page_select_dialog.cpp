#include "page_select_dialog.h"

#include <QSignalBlocker>

#include "page_select_box.h"
#include "page_select_screen.h"

namespace vorlik::regdesk {

namespace {

constexpr int kColumns = 16;

}  // namespace

PageSelectDialog::PageSelectDialog(QWidget* parent, RegisterSession& session)
    : QDialog(parent), session_(session) {
  const PageSelectScreen screen = BuildPageSelectScreen(this, kPageCount / kColumns, kColumns);
  for (int row = 0; row < kPageCount / kColumns; ++row)
    connect(screen.rowButtons[row], &QPushButton::clicked, this, [this, row] { ToggleRow(row); });
  for (int page = 0; page < kPageCount; ++page) {
    QCheckBox* box = screen.boxes[page];
    box->setText(QString::number(page, 16).toUpper());
    box->setVisible(
        ShowsPageBox(session_.Description(), static_cast<uint16_t>(page), session_.HideReserve()));
    connect(box, &QCheckBox::clicked, this,
            [this, page](bool on) { session_.SetPageFlag(static_cast<uint16_t>(page), on); });
    boxes_[page] = box;
  }
  connect(screen.all, &QPushButton::clicked, this,
          [this] { session_.SetAllPageFlags(session_.Settings().pageSelect[0] == 0); });
  // The previous and next screens serve the 32-bit map's page lists; 256 pages fit one screen.
  screen.last->setEnabled(false);
  screen.next->setEnabled(false);
  ShowFlags();
  session_.AddListener(this);
}

PageSelectDialog::~PageSelectDialog() {
  session_.RemoveListener(this);
}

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
