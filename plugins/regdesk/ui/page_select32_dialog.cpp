/*
 * Page-select dialog for the 32-bit session, built from the shared controls of
 * BuildPageSelectScreen. screen_ is the window of page-flag positions now shown. Every box, row
 * button and the "All/All not" button act on the session at once. ShowScreen then redraws from the
 * session's flags, both after a screen move and whenever the session reports a flag or controller
 * change.
 */
#include "page_select32_dialog.h"

#include <QSignalBlocker>

#include "page_select_screen.h"

namespace vorlik::regdesk {

PageSelect32Dialog::PageSelect32Dialog(QWidget* parent, Register32Session& session)
    : QDialog(parent), session_(session), screen_(FirstPage32Screen(session.PageFlags().size())) {
  // The vectors from BuildPageSelectScreen hold exactly rows times columns boxes. That count
  // equals the sizes of both fixed arrays, so the copies below fill them completely.
  const PageSelectScreen screen = BuildPageSelectScreen(this, static_cast<int>(rowButtons_.size()),
                                                        static_cast<int>(kPageSelect32Columns));
  for (size_t row = 0; row < rowButtons_.size(); ++row) {
    rowButtons_[row] = screen.rowButtons[row];
    connect(rowButtons_[row], &QPushButton::clicked, this,
            [this, row] { session_.ToggleRow(screen_, row); });
  }
  for (size_t k = 0; k < boxes_.size(); ++k) {
    boxes_[k] = screen.boxes[k];
    // The box's flag position is read from screen_ at click time, so the same box follows the
    // screen as it moves.
    connect(boxes_[k], &QCheckBox::clicked, this,
            [this, k](bool on) { session_.SetPageFlag(screen_.first + k, on); });
  }
  connect(screen.all, &QPushButton::clicked, this, [this] { session_.ToggleAll(); });
  // Both move buttons share one handler and differ only in the function that computes the next
  // screen from the current one and the flag count.
  for (auto [button, move] :
       {std::pair(screen.last, &PreviousPage32Screen), std::pair(screen.next, &NextPage32Screen)})
    connect(button, &QPushButton::clicked, this, [this, move] {
      screen_ = move(screen_, session_.PageFlags().size());
      ShowScreen();
    });
  ShowScreen();
  session_.AddListener(this);
}

PageSelect32Dialog::~PageSelect32Dialog() {
  session_.RemoveListener(this);
}

void PageSelect32Dialog::SessionChanged(unsigned parts) {
  // A new controller can have a different number of pages, so the dialog returns to the first
  // screen.
  if (parts & kSessionController) screen_ = FirstPage32Screen(session_.PageFlags().size());
  if (parts & (kSessionPageFlags | kSessionController)) ShowScreen();
}

void PageSelect32Dialog::ShowScreen() {
  const std::span<const uint8_t> flags = session_.PageFlags();
  std::vector<uint32_t> ids;
  // Box captions come from the page ids in the iteration order of pages32, indexed by flag
  // position. For example, id 0x1a shows as "1A".
  for (const auto& [pageId, page] : session_.Description().pages32) ids.push_back(pageId);
  for (size_t k = 0; k < boxes_.size(); ++k) {
    const size_t position = screen_.first + k;
    const bool used = position < screen_.end && position < flags.size();
    // Keeps the updates below from emitting the box's signals.
    QSignalBlocker quiet(boxes_[k]);
    boxes_[k]->setVisible(used);
    boxes_[k]->setChecked(used && flags[position] != 0);
    if (used) boxes_[k]->setText(QString::number(ids[position], 16).toUpper());
  }
  // Row buttons past the rows the screen uses are hidden, such as on a short last screen.
  for (size_t row = 0; row < rowButtons_.size(); ++row)
    rowButtons_[row]->setVisible(row < screen_.Rows());
}

}  // namespace vorlik::regdesk
