/*
 * Builds the slave address settings over an editor object that holds the selections and the
 * settings path. It shows an auto-detect check box and three hexadecimal address edits, which are
 * disabled while auto detection is on. Each toggle and each text change goes to the editor at
 * once. notSaved_ is called when the editor reports that nothing was written, and an editor
 * message is shown through the prompt before the edit is cleared.
 */
#include "host/ui/customer_setting_dialog.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QValidator>
#include <QVBoxLayout>

namespace vorlik::host {

namespace {

// Typed letters become capitals; what they mean is the editor's to judge.
class UpperCase : public QValidator {
 public:
  using QValidator::QValidator;
  // Every input is accepted and upper-cased in place, so "a0" becomes "A0".
  State validate(QString& input, int&) const override {
    input = input.toUpper();
    return Acceptable;
  }
};

struct EditPlace {
  SlaveAddressField field;
  int id;
  const char* label;
};
// Rows follow this order below the check box in row 0: ISP in row 1, Debug in row 2 and ISP
// Continuous in row 3.
constexpr EditPlace kEdits[] = {
    {SlaveAddressField::Isp, 1081, "ISP Addr: 0x"},
    {SlaveAddressField::Debug, 1083, "Debug Addr: 0x"},
    {SlaveAddressField::IspContinuous, 1085, "ISP Continuous Addr: 0x"},
};

}  // namespace

CCustomerToolSetting::CCustomerToolSetting(QWidget* parent, HostSelections& selections,
                                           const std::string& settingsPath,
                                           platform::UserPrompt& prompt,
                                           std::function<void()> notSaved)
    : QDialog(parent),
      editor_(selections, settingsPath),
      prompt_(prompt),
      notSaved_(std::move(notSaved)) {
  setObjectName("372");
  setWindowTitle("Setting");
  auto* group = new QGroupBox("Slave Address Setting ", this);
  auto* grid = new QGridLayout(group);
  autoDetect_ = new QCheckBox("Auto Detect Slave Address", group);
  autoDetect_->setObjectName("1073");
  autoDetect_->setChecked(selections.autoDetectSlaveAddr);
  grid->addWidget(autoDetect_, 0, 0, 1, 2);
  for (size_t i = 0; i < std::size(kEdits); ++i) {
    const EditPlace& place = kEdits[i];
    auto* edit = new QLineEdit(QString::fromStdString(editor_.AddressText(place.field)), group);
    edit->setObjectName(QString::number(place.id));
    edit->setValidator(new UpperCase(edit));
    edit->setEnabled(!selections.autoDetectSlaveAddr);
    grid->addWidget(new QLabel(place.label, group), static_cast<int>(i) + 1, 0);
    grid->addWidget(edit, static_cast<int>(i) + 1, 1);
    edits_[i] = edit;
    // Connected once filled: showing the addresses is no change.
    connect(edit, &QLineEdit::textChanged, this,
            [this, field = place.field, edit] { OnEdited(field, edit); });
  }
  connect(autoDetect_, &QCheckBox::toggled, this, &CCustomerToolSetting::OnAutoDetect);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(group);
}

void CCustomerToolSetting::OnAutoDetect(bool checked) {
  for (QLineEdit* edit : edits_) edit->setEnabled(!checked);
  // The edits change state before the editor call, so a failed write still leaves the check box
  // and the edits as toggled.
  if (!editor_.SetAutoDetect(checked) && notSaved_) notSaved_();
}

void CCustomerToolSetting::OnEdited(SlaveAddressField field, QLineEdit* edit) {
  // written starts true, so an edit that the editor does not report as unwritten calls no
  // notSaved_.
  bool written = true;
  const SlaveAddressInput input = editor_.EditAddress(field, edit->text().toStdString(), &written);
  if (input.message) {
    prompt_.Message(*input.message);
    // Emptied, the edit changes again: its address becomes 0.
    edit->clear();
    return;
  }
  if (!written && notSaved_) notSaved_();
}

}  // namespace vorlik::host
