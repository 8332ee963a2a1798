/*
 * Builds a group box with one check box per bit. When the ids name a slider, it also builds a
 * slider row with "<" and ">" buttons and a decimal label. User actions on these controls are
 * routed to the owner's three callbacks. Show and SetBit set the controls from code and call none
 * of the callbacks. A slider move calls `previewed`, and a committing move restarts a single-shot
 * timer whose timeout calls `committed`, so a burst of steps within the delay ends in one commit.
 */
#include "plugins/regdesk/ui/value_controls.h"

#include <QSignalBlocker>
#include <chrono>

#include "platform/qt/control_id.h"
#include "plugins/regdesk/core/session/cell_value.h"
#include "plugins/regdesk/ui/register32_page.h"

namespace vorlik::regdesk {

namespace {

using platform::MakeControl;

constexpr std::chrono::milliseconds kCommitDelay{10};
constexpr int kStepWidth = 28;

}  // namespace

// The slider position equals the value, masked to the low 8 bits.
const ValueScale kByteScale{
    8,
    0xFF,
    [](uint32_t value) { return static_cast<int>(value & 0xFF); },
    [](int position) { return static_cast<uint32_t>(position); },
    SliderStep,
    [](uint32_t value) { return DecimalLabel(static_cast<uint8_t>(value)); }};

const ValueScale kWord32Scale{32,           kSlider32Maximum, SliderPosition32, SliderValue32,
                              Slider32Step, DecimalLabel32};

ValueControls::ValueControls(QWidget* owner, const ValueScale& scale, const ValueControlIds& ids,
                             const QString& title, int bitsPerRow, bool sliderInGroup)
    : scale_(scale),
      group_(ids.group ? MakeControl<QGroupBox>(owner, ids.group, title)
                       : new QGroupBox(title, owner)) {
  auto* layout = new QGridLayout(group_);
  if (scale.bits > 8) layout->setSpacing(2);
  for (int bit = 0; bit < scale.bits; ++bit) {
    auto* box = MakeControl<QCheckBox>(group_, ids.firstBit + bit, QString::number(bit));
    // Highest bit first: with 8 bits and 4 per row, bit 7 has place 0 and lands at row 0, column
    // 0, while bit 0 has place 7 and lands at row 1, column 3.
    const int place = scale.bits - 1 - bit;
    layout->addWidget(box, place / bitsPerRow, place % bitsPerRow);
    // Only `clicked` is connected, which a user click emits but setChecked does not, so Show and
    // SetBit report nothing.
    QObject::connect(box, &QCheckBox::clicked, group_, [this, bit](bool on) {
      if (bitClicked) bitClicked(bit, on);
    });
    boxes_.push_back(box);
  }
  // Each commit restarts the timer, so steps less than 10 ms apart produce a single `committed`
  // call.
  commit_.setSingleShot(true);
  commit_.setInterval(kCommitDelay);
  QObject::connect(&commit_, &QTimer::timeout, group_, [this] {
    if (committed) committed();
  });
  if (!ids.slider) return;

  slider_ = MakeControl<QSlider>(owner, ids.slider);
  slider_->setOrientation(Qt::Horizontal);
  slider_->setRange(0, scale.sliderMaximum);
  decimal_ = MakeControl<QLabel>(owner, ids.decimal);
  decimal_->setMinimumWidth(scale.bits > 8 ? 80 : 30);
  auto* down = MakeControl<QPushButton>(owner, ids.down, "<");
  auto* up = MakeControl<QPushButton>(owner, ids.up, ">");
  sliderRow_ = new QHBoxLayout;
  sliderRow_->addWidget(down);
  sliderRow_->addWidget(slider_, 1);
  sliderRow_->addWidget(up);
  sliderRow_->addWidget(decimal_);
  // Without `sliderInGroup`, the row has no parent layout until the owner adds SliderRow()
  // somewhere.
  if (sliderInGroup) layout->addLayout(sliderRow_, layout->rowCount(), 0, 1, bitsPerRow);

  // Dragging shows the value; releasing it, keys and clicks on the groove also write it.
  QObject::connect(slider_, &QSlider::sliderMoved, group_, [this] { OnSlider(false); });
  QObject::connect(slider_, &QSlider::sliderReleased, group_, [this] { OnSlider(true); });
  QObject::connect(slider_, &QSlider::actionTriggered, group_, [this](int action) {
    // During a drag, sliderMoved previews the value and sliderReleased commits it. Other actions,
    // such as keys and groove clicks, are queued so that OnSlider reads the value after QSlider
    // has applied it.
    if (action == QAbstractSlider::SliderMove) return;
    // The action comes before the value moves.
    QMetaObject::invokeMethod(
        group_, [this] { OnSlider(true); }, Qt::QueuedConnection);
  });
  for (auto [button, step] : {std::pair(down, -1), std::pair(up, 1)}) {
    button->setMaximumWidth(kStepWidth);
    QObject::connect(button, &QPushButton::clicked, group_, [this, step] {
      // The scale turns the current position and the direction (-1 or +1) into the new position.
      slider_->setValue(scale_.step(slider_->value(), step));
      OnSlider(true);
    });
  }
}

void ValueControls::Show(uint32_t value) {
  ShowBits(value);
  if (!slider_) return;
  // Blocks the slider's signals so that setting the position from code neither previews nor
  // commits.
  QSignalBlocker quiet(slider_);
  slider_->setValue(scale_.position(value));
  decimal_->setText(QString::fromStdString(scale_.decimal(value)));
}

void ValueControls::SetBit(int bit, bool on) {
  boxes_[static_cast<size_t>(bit)]->setChecked(on);
}

void ValueControls::ShowBits(uint32_t value) {
  const std::array<bool, 32> on = BitBoxes32(value);
  for (int bit = 0; bit < scale_.bits; ++bit) SetBit(bit, on[static_cast<size_t>(bit)]);
}

void ValueControls::OnSlider(bool commit) {
  const uint32_t value = scale_.valueAt(slider_->value());
  // With no `previewed` callback, or when it refuses, the boxes and label keep their old contents
  // and no commit is scheduled.
  if (!previewed || !previewed(value)) return;
  ShowBits(value);
  decimal_->setText(QString::fromStdString(scale_.decimal(value)));
  if (commit) commit_.start();
}

}  // namespace vorlik::regdesk
