/*
 * Connects the toolbar's two-chip check action and its drop-down to a TwoChipSwitcher. The list is
 * filled from the switcher's table, and both controls are disabled when the table is empty. Each
 * toggle or activation asks the switcher, whose returned action may reset the list to its first
 * entry and show a result code.
 */
#include "host/ui/two_chip_controls.h"

namespace vorlik::host {

void WireTwoChipControls(SettingToolBar& bar, TwoChipSwitcher& switcher,
                         std::function<void(int32_t)> showResult) {
  QComboBox* list = bar.twoChipMode;
  QAction* enable = bar.enableTwoChip;
  list->clear();
  for (const std::string& name : switcher.Table().Names())
    list->addItem(QString::fromStdString(name));
  // An index of -1 leaves an empty list with no selection.
  list->setCurrentIndex(switcher.Table().Empty() ? -1 : 0);
  enable->setChecked(false);
  enable->setEnabled(!switcher.Table().Empty());
  list->setEnabled(!switcher.Table().Empty());

  auto act = [list, showResult](const TwoChipSwitcher::ToolbarAction& action) {
    if (action.selectFirst) list->setCurrentIndex(0);
    if (action.showResult && showResult) showResult(*action.showResult);
  };
  // The switcher is captured by reference, so it must outlive these controls.
  QObject::connect(enable, &QAction::toggled, list, [&switcher, act](bool checked) {
    act(switcher.OnEnableTwoChip(checked));
  });
  QObject::connect(list, &QComboBox::activated, list, [&switcher, act, list, enable](int index) {
    act(switcher.OnTwoChipChosen(enable->isChecked(), list->itemText(index).toStdString()));
  });
}

}  // namespace vorlik::host
