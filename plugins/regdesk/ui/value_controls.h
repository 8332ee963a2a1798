// The value of the selected cell as bit boxes, a slider with "<" and ">" steps and a decimal label,
// as the register pages and the access windows show it. Dragging the slider previews the value in
// the cell; releasing it, a step, a key or a click on the groove also commits it 10 ms later.
#pragma once

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QTimer>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace vorlik::regdesk {

// How a value maps to the boxes, the slider and the label.
struct ValueScale {
  int bits;
  int sliderMaximum;
  int (*position)(uint32_t value);
  uint32_t (*valueAt)(int position);
  int (*step)(int position, int step);
  std::string (*decimal)(uint32_t value);
};
// A byte: the slider is the value. A 32-bit register: the slider stands for half the value.
extern const ValueScale kByteScale;
extern const ValueScale kWord32Scale;

// The controls' ids: bit box n is firstBit + n; `group` 0 leaves the group box unnamed; `slider`
// 0 means no slider, steps or label.
struct ValueControlIds {
  int group = 0;
  int firstBit = 0;
  int slider = 0;
  int decimal = 0;
  int down = 0;
  int up = 0;
};

class ValueControls {
 public:
  // The boxes stand in rows of `bitsPerRow`, highest bit first; with `sliderInGroup` the slider
  // row is the group's last row, otherwise the owner places SliderRow().
  ValueControls(QWidget* owner, const ValueScale& scale, const ValueControlIds& ids,
                const QString& title, int bitsPerRow, bool sliderInGroup);

  QGroupBox* Group() const { return group_; }
  QHBoxLayout* SliderRow() const { return sliderRow_; }

  // Shows a value without reporting anything.
  void Show(uint32_t value);
  // Puts one box back (a refused bit click).
  void SetBit(int bit, bool on);

  // A box was clicked.
  std::function<void(int bit, bool on)> bitClicked;
  // The slider moved to `value`: the owner shows it in the current cell and returns true, or
  // false when there is no cell to show it in (nothing else follows then).
  std::function<bool(uint32_t value)> previewed;
  // The committing timer fired: the owner writes the current cell.
  std::function<void()> committed;

 private:
  void OnSlider(bool commit);
  void ShowBits(uint32_t value);

  const ValueScale& scale_;
  QGroupBox* group_;
  std::vector<QCheckBox*> boxes_;
  QHBoxLayout* sliderRow_ = nullptr;
  QSlider* slider_ = nullptr;
  QLabel* decimal_ = nullptr;
  QTimer commit_;
};

}  // namespace vorlik::regdesk
