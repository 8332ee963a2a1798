/*
 * Builds the 32-bit page on RegisterPageBase with its own control ids and wider cells. Every base
 * button goes in one row above the grid, and the field edit box goes in the value controls' slider
 * row. Compare opens in 32-bit mode on the session the Register32Session wraps, and an option
 * change only refills the page box.
 */
#include "plugins/regdesk/ui/register32_page.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "plugins/regdesk/ui/compare_dialog.h"

namespace vorlik::regdesk {

Register32Page::Register32Page(QWidget* parent, QWidget* host, Register32Session& session,
                               std::function<CLxComm*()> comm, platform::UserPrompt& prompt,
                               FieldEditWindow& fieldEdit)
    : RegisterPageBase(
          parent, host, session, std::move(comm), prompt,
          {.page = "1024",
           .grid = kGrid32NotifyId,
           .pageBox = 1104,
           .read = 1108,
           .values = {.firstBit = 1110, .slider = 1107, .decimal = 1109, .down = 1105, .up = 1106},
           .bitsPerRow = 16,
           .fieldEditBox = 1143,
           .fieldEditText = "Access Filed Edit Window",
           .map32 = true,
           .headerWidth = 72,
           .cellWidth = 78},
          kWord32Scale, fieldEdit),
      session32_(session) {
  BuildControls();
  // Start comes last, once the layout holds every control; it builds the grid and adds the
  // listener.
  Start();
}

void Register32Page::BuildControls() {
  auto* top = new QHBoxLayout;
  top->addWidget(new QLabel("Page select :", this));
  top->addWidget(pageBox_, 1);
  for (QPushButton* button : {read_, readAll_, stop_, run_, compare_}) top->addWidget(button);
  values_.SliderRow()->addWidget(fieldEditWin_);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addWidget(grid_, 1);
  layout->addWidget(values_.Group());
  resize(840, 600);
}

void Register32Page::OpenCompare() {
  if (CLxComm* comm = comm_())
    OpenCompareDialog(this, session32_.Session(), *comm, results_, prompt_, true);
}

void Register32Page::OptionsChanged() {
  // The grid keeps its rows and values; only the page box entries follow the option.
  FillPageBox(session32_.PageBoxEntries());
}

}  // namespace vorlik::regdesk
