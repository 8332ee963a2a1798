/*
 * Page-select dialog for a register page session, laid out from the session's PageSelectLayout. It
 * has the same controls and wiring as the 32-bit dialog, but the counts come from the layout. Box
 * visibility and captions come from the session's ShowsPageBox and PageCaption. Each click changes
 * the session's page flags at once. ShowScreen redraws whenever the screen moves or the session
 * reports a flag or controller change.
 */
#include "plugins/regdesk/ui/page_select_dialog.h"

#include <QSignalBlocker>

#include "plugins/regdesk/ui/page_select_screen.h"

namespace vorlik::regdesk {

PageSelectDialog::PageSelectDialog(QWidget* parent, RegisterPageSession& session)
    : QDialog(parent),
      session_(session),
      layout_(session.PageSelect()),
      screen_(FirstPageScreen(session.PageFlagCount(), layout_)) {
  // Rows per screen come from the layout. For example, 128 pages in 8 columns give 16 rows.
  const PageSelectScreen screen =
      BuildPageSelectScreen(this, static_cast<int>(layout_.screenPages / layout_.columns),
                            static_cast<int>(layout_.columns));
  rowButtons_ = screen.rowButtons;
  boxes_ = screen.boxes;
  for (size_t row = 0; row < rowButtons_.size(); ++row)
    connect(rowButtons_[row], &QPushButton::clicked, this,
            [this, row] { session_.ToggleRow(screen_, row); });
  for (size_t k = 0; k < boxes_.size(); ++k)
    connect(boxes_[k], &QCheckBox::clicked, this,
            [this, k](bool on) { session_.SetPageFlag(screen_.first + k, on); });
  connect(screen.all, &QPushButton::clicked, this, [this] { session_.ToggleAll(); });
  for (auto [button, move] :
       {std::pair(screen.last, &PreviousPageScreen), std::pair(screen.next, &NextPageScreen)}) {
    // Where the layout has only one screen, both move buttons stay disabled.
    button->setEnabled(layout_.movesScreens);
    connect(button, &QPushButton::clicked, this, [this, move] {
      screen_ = move(screen_, session_.PageFlagCount(), layout_);
      ShowScreen();
    });
  }
  ShowScreen();
  session_.AddListener(this);
}

PageSelectDialog::~PageSelectDialog() {
  session_.RemoveListener(this);
}

void PageSelectDialog::SessionChanged(unsigned parts) {
  // A controller change resets to the first screen, because the flag count may differ.
  if (parts & kSessionController) screen_ = FirstPageScreen(session_.PageFlagCount(), layout_);
  if (parts & (kSessionPageFlags | kSessionController)) ShowScreen();
}

void PageSelectDialog::ShowScreen() {
  const size_t count = session_.PageFlagCount();
  for (size_t k = 0; k < boxes_.size(); ++k) {
    const size_t position = screen_.first + k;
    const bool used = position < screen_.end && position < count;
    QSignalBlocker quiet(boxes_[k]);
    // A box in range can still be hidden when the session does not show that page. Its checked
    // state is set from the flag either way.
    boxes_[k]->setVisible(used && session_.ShowsPageBox(position));
    boxes_[k]->setChecked(used && session_.PageFlag(position));
    if (used) boxes_[k]->setText(QString::fromStdString(session_.PageCaption(position)));
  }
  for (size_t row = 0; row < rowButtons_.size(); ++row)
    rowButtons_[row]->setVisible(row < screen_.Rows());
}

}  // namespace vorlik::regdesk
