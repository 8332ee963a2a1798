// The "Setting" toolbar: controller commands, the access-method, debug-mode and two-chip
// choices, and the host's dialogs. Controls carry their command ids as object names.
#pragma once

#include <QAction>
#include <QComboBox>
#include <QToolBar>

namespace vorlik::host {

class SettingToolBar : public QToolBar {
 public:
  explicit SettingToolBar(QWidget* parent);

  QAction* scalerStop;           // 32814
  QAction* scalerRun;            // 32813
  QAction* resetIc;              // 32810
  QComboBox* accessMethod;       // 32805
  QAction* accessMethodSetting;  // 32807
  QComboBox* debugMode;          // 32812
  QAction* enableTwoChip;        // 32815, a check button
  QComboBox* twoChipMode;        // 32816
  QAction* debugMessage;         // 32808
  QAction* customerSetting;      // 32818
  QAction* about;                // 57664
};

}  // namespace vorlik::host
