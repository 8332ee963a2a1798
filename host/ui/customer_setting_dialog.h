// "Customer Setting": the slave-address settings, each written to the settings file as it
// changes. The dialog has no OK or Cancel: it is closed with the window's close box.
#pragma once

#include <QCheckBox>
#include <QDialog>
#include <QLineEdit>
#include <array>
#include <functional>
#include <string>

#include "host/core/slave_settings.h"
#include "platform/core/user_prompt.h"

namespace vorlik::host {

class CCustomerToolSetting : public QDialog {
 public:
  // `notSaved` is told when the settings file could not be written.
  CCustomerToolSetting(QWidget* parent, HostSelections& selections, const std::string& settingsPath,
                       platform::UserPrompt& prompt, std::function<void()> notSaved);

 private:
  void OnAutoDetect(bool checked);
  void OnEdited(SlaveAddressField field, QLineEdit* edit);

  SlaveSettingsEditor editor_;
  platform::UserPrompt& prompt_;
  std::function<void()> notSaved_;
  QCheckBox* autoDetect_;
  std::array<QLineEdit*, 3> edits_{};
};

}  // namespace vorlik::host
