#include "page_select32_dialog.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <iterator>

namespace vorlik::regdesk {

PageSelect32Dialog::PageSelect32Dialog(QWidget* parent, Register32Session& session)
    : QDialog(parent), session_(session),
      screen_(FirstPage32Screen(session.PageFlags().size())) {
  setObjectName("1007");
  setWindowTitle("Page select");
  QFont font("Arial", 9);
  auto* boxes = new QWidget(this);
  boxes->setObjectName("1150");
  auto* grid = new QGridLayout(boxes);
  grid->setSpacing(2);
  for (size_t row = 0; row < rowButtons_.size(); ++row) {
    auto* rowButton = new QPushButton("All/None", boxes);
    rowButton->setObjectName(QString::number(6000 + row));
    rowButton->setFont(font);
    connect(rowButton, &QPushButton::clicked, this,
            [this, row] { session_.ToggleRow(screen_, row); });
    grid->addWidget(rowButton, static_cast<int>(row), 0);
    rowButtons_[row] = rowButton;
    for (size_t column = 0; column < kPageSelect32Columns; ++column) {
      const size_t k = row * kPageSelect32Columns + column;
      auto* box = new QCheckBox(boxes);
      box->setObjectName(QString::number(4000 + k));
      box->setFont(font);
      connect(box, &QCheckBox::clicked, this,
              [this, k](bool on) { session_.SetPageFlag(screen_.first + k, on); });
      grid->addWidget(box, static_cast<int>(row), static_cast<int>(column) + 1);
      boxes_[k] = box;
    }
  }
  auto* all = new QPushButton("All/All not", this);
  all->setObjectName("1086");
  connect(all, &QPushButton::clicked, this, [this] { session_.ToggleAll(); });
  auto* last = new QPushButton("Last Page", this);
  last->setObjectName("1148");
  connect(last, &QPushButton::clicked, this, [this] {
    screen_ = PreviousPage32Screen(screen_, session_.PageFlags().size());
    ShowScreen();
  });
  auto* next = new QPushButton("Next Page", this);
  next->setObjectName("1149");
  connect(next, &QPushButton::clicked, this, [this] {
    screen_ = NextPage32Screen(screen_, session_.PageFlags().size());
    ShowScreen();
  });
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
  ShowScreen();
  session_.AddListener(this);
}

PageSelect32Dialog::~PageSelect32Dialog() { session_.RemoveListener(this); }

void PageSelect32Dialog::SessionChanged(unsigned parts) {
  if (parts & kSessionController) screen_ = FirstPage32Screen(session_.PageFlags().size());
  if (parts & (kSessionPageFlags | kSessionController)) ShowScreen();
}

void PageSelect32Dialog::ShowScreen() {
  const std::span<const uint8_t> flags = session_.PageFlags();
  std::vector<uint32_t> ids;
  for (const auto& [pageId, page] : session_.Description().pages32) ids.push_back(pageId);
  for (size_t k = 0; k < boxes_.size(); ++k) {
    const size_t position = screen_.first + k;
    const bool used = position < screen_.end && position < flags.size();
    QSignalBlocker quiet(boxes_[k]);
    boxes_[k]->setVisible(used);
    boxes_[k]->setChecked(used && flags[position] != 0);
    if (used) boxes_[k]->setText(QString::number(ids[position], 16).toUpper());
  }
  for (size_t row = 0; row < rowButtons_.size(); ++row)
    rowButtons_[row]->setVisible(row < screen_.Rows());
}

}  // namespace vorlik::regdesk
