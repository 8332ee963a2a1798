#include "access_window_parts.h"

#include <QGridLayout>
#include <QStyle>

#include "cell_value.h"
#include "control_id.h"
#include "lx_grid.h"

namespace vorlik::regdesk {

namespace {

constexpr uint32_t kReservedGrey = 0x808080;
constexpr uint32_t kChangedRed = 255;
constexpr int kIconSize = 16;

QLabel* Icon(QWidget* parent, int id, QStyle::StandardPixmap pixmap, const QString& tip) {
  auto* label = platform::MakeControl<QLabel>(parent, id);
  label->setPixmap(parent->style()->standardIcon(pixmap).pixmap(kIconSize, kIconSize));
  label->setToolTip(tip);
  label->hide();
  return label;
}

}  // namespace

PassFailIcons::PassFailIcons(QWidget* parent, int passId, int failId)
    : pass_(Icon(parent, passId, QStyle::SP_DialogApplyButton, "Pass")),
      fail_(Icon(parent, failId, QStyle::SP_MessageBoxCritical, "Fail")) {}

void PassFailIcons::Hide() {
  pass_->hide();
  fail_->hide();
}

void PassFailIcons::Show(int32_t result) {
  pass_->setVisible(result == 0);
  fail_->setVisible(result != 0);
}

BitEditBoxes::BitEditBoxes(QWidget* parent, std::function<void(int bit, bool on)> clicked)
    : group_(platform::MakeControl<QGroupBox>(parent, 1057, "Bit Edit")) {
  auto* layout = new QGridLayout(group_);
  for (int bit = 0; bit < 8; ++bit) {
    boxes_[bit] = platform::MakeControl<QCheckBox>(group_, 1037 + bit, QString::number(bit));
    layout->addWidget(boxes_[bit], 0, 7 - bit);
    QObject::connect(boxes_[bit], &QCheckBox::clicked, group_,
                     [clicked, bit](bool on) { clicked(bit, on); });
  }
}

void BitEditBoxes::Show(uint8_t value) {
  const std::array<bool, 8> boxes = BitBoxes(value);
  for (int bit = 0; bit < 8; ++bit) boxes_[bit]->setChecked(boxes[bit]);
}

void BitEditBoxes::SetBit(int bit, bool on) {
  boxes_[bit]->setChecked(on);
}

void PaintGridCell(grid::CDLXGrid& grid, int row, int col, CellShade shade) {
  LXGridCellStyle style{};
  style.row = row;
  style.col = col;
  style.flags = kLXGridStyleBackground;
  style.background = static_cast<int32_t>(kLXGridDefaultColour);
  if (shade == CellShade::kReserved) style.background = kReservedGrey;
  if (shade == CellShade::kChanged) style.background = kChangedRed;
  grid.SetCellStyle(style);
}

}  // namespace vorlik::regdesk
