// The page's middle row: the "Instruction:" and "Result:" labels over the instruction list, the
// text editor (one of the two is shown), the ">" button (6033) and the result list, laid out by
// the core's result panel rule. The narrow layout follows the row's size, so the lists grow with
// the page.
#pragma once

#include <QLabel>
#include <QPushButton>
#include <QWidget>

namespace vorlik::scriptor {

class ResultPanelArea : public QWidget {
 public:
  struct Parts {
    QLabel* instructionLabel;
    QLabel* resultLabel;
    QWidget* instructions;
    QWidget* text;
    QPushButton* button;
    QWidget* results;
  };
  // Takes the parts over as children; the button toggles the panel width.
  ResultPanelArea(QWidget* parent, const Parts& parts);

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void Toggle();
  void LayOut();

  Parts parts_;
  bool wide_ = false;  // resultPanelWide
};

}  // namespace vorlik::scriptor
