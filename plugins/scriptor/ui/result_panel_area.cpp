/*
 * Places the six parts of the page's middle row by the core's result panel rule. The two labels
 * take a strip at the top, as tall as the instruction label wants plus a gap. The rest of the
 * widget is handed to NarrowResultPanel as the panel's size, and LayOutResultPanel then picks the
 * narrow or the wide layout by wide_. Every resize and every press of the button runs the layout
 * again.
 */
#include "plugins/scriptor/ui/result_panel_area.h"

#include <QRect>

#include "plugins/scriptor/core/result_panel.h"

namespace vorlik::scriptor {

namespace {

constexpr int kButtonWidth = 20;
constexpr int kLabelGap = 2;

// Panel boxes are measured from the strip below the labels, so top moves them down into the
// widget's own coordinates.
QRect ToRect(const PanelBox& box, int top) { return {box.x, box.y + top, box.width, box.height}; }

}  // namespace

ResultPanelArea::ResultPanelArea(QWidget* parent, const Parts& parts)
    : QWidget(parent), parts_(parts) {
  for (QWidget* part : std::initializer_list<QWidget*>{parts.instructionLabel, parts.resultLabel,
                                                       parts.instructions, parts.text,
                                                       parts.button, parts.results})
    part->setParent(this);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  setMinimumSize(320, 160);
  connect(parts.button, &QPushButton::clicked, this, &ResultPanelArea::Toggle);
}

void ResultPanelArea::Toggle() {
  wide_ = !wide_;
  parts_.button->setText(ResultPanelButtonText(wide_));
  LayOut();
}

void ResultPanelArea::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  LayOut();
}

void ResultPanelArea::LayOut() {
  int top = parts_.instructionLabel->sizeHint().height() + kLabelGap;
  ResultPanel panel = LayOutResultPanel(
      wide_, NarrowResultPanel(width(), std::max(0, height() - top), kButtonWidth));
  // Both instruction controls get the place, so a mode switch shows the other in the same one.
  for (QWidget* control : {parts_.instructions, parts_.text})
    control->setGeometry(ToRect(panel.instruction, top));
  parts_.button->setGeometry(ToRect(panel.button, top));
  parts_.results->setGeometry(ToRect(panel.results, top));
  parts_.instructionLabel->setGeometry(panel.instruction.x, 0, panel.instruction.width, top);
  parts_.resultLabel->setGeometry(panel.results.x, 0, panel.results.width, top);
}

}  // namespace vorlik::scriptor
