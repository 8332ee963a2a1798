/*
 * Builds a dialog that lists the transports in a combo box and, below it, one editor for each
 * parameter of the selected transport. Choice parameters get a combo box and the others a spin
 * box. The starting connection is parsed into a transport index and values. Changing the transport
 * rebuilds the editors with their defaults. Connection() reads the editors back in parameter order
 * and composes the string with the current transport's option.
 */
#include "host/ui/access_method_dialog.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QSpinBox>
#include <QVBoxLayout>

namespace vorlik::host {

AccessMethodDialog::AccessMethodDialog(QWidget* parent, const std::string& commName,
                                       std::vector<TransportOption> options,
                                       const std::string& connection)
    : QDialog(parent), options_(std::move(options)) {
  setWindowTitle("Access method Setting");
  auto* layout = new QVBoxLayout(this);
  auto* heading = new QLabel(QString::fromStdString("Connection of " + commName), this);
  heading->setObjectName("Heading");
  layout->addWidget(heading);
  transport_ = new QComboBox(this);
  transport_->setObjectName("Transport");
  for (const TransportOption& option : options_)
    transport_->addItem(QString::fromStdString(option.name + " - " + option.summary));
  layout->addWidget(transport_);
  parameters_ = new QFormLayout;
  layout->addLayout(parameters_);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons);

  const std::optional<ConnectionChoice> current = ParseConnection(options_, connection);
  // The parsed transport index is used as the combo index, which holds because the items were
  // added in the order of options_. When parsing fails, the first transport stays selected with
  // its defaults.
  if (current) transport_->setCurrentIndex(static_cast<int>(current->transport));
  ShowParameters(current ? current->values : std::vector<std::string>{});
  // This is connected only after the first fill, so the setCurrentIndex above does not rebuild the
  // editors with empty values.
  connect(transport_, &QComboBox::currentIndexChanged, this, [this] { ShowParameters({}); });
}

void AccessMethodDialog::ShowParameters(const std::vector<std::string>& values) {
  while (parameters_->rowCount() > 0) parameters_->removeRow(0);
  // removeRow deletes the row widgets, so the stale pointers in editors_ are dropped too.
  editors_.clear();
  // With no transports the index is -1 and no editors are shown.
  if (transport_->currentIndex() < 0) return;
  const TransportOption& option = options_[static_cast<size_t>(transport_->currentIndex())];
  for (size_t p = 0; p < option.parameters.size(); ++p) {
    const TransportParameter& parameter = option.parameters[p];
    // Missing values fall back to defaults: values {"5"} for two parameters shows "5" and then the
    // second parameter's default.
    const std::string& value = p < values.size() ? values[p] : parameter.defaultValue;
    QWidget* editor = nullptr;
    if (parameter.isChoice) {
      auto* box = new QComboBox(this);
      for (const std::string& choice : parameter.choices)
        box->addItem(QString::fromStdString(choice));
      box->setCurrentText(QString::fromStdString(value));
      editor = box;
    } else {
      auto* spin = new QSpinBox(this);
      spin->setRange(static_cast<int>(parameter.minimum),
                     static_cast<int>(std::min<unsigned long>(parameter.maximum, INT32_MAX)));
      // strtol with base 0 reads "0x10" as 16 and "010" as 8, and text it cannot parse gives 0.
      // The spin box then clamps the value into its range.
      spin->setValue(static_cast<int>(std::strtol(value.c_str(), nullptr, 0)));
      editor = spin;
    }
    editor->setObjectName(QString::fromStdString(parameter.key));
    editor->setToolTip(QString::fromStdString(parameter.description));
    parameters_->addRow(QString::fromStdString(parameter.key), editor);
    editors_.push_back(editor);
  }
}

std::string AccessMethodDialog::Connection() const {
  if (transport_->currentIndex() < 0) return {};
  std::vector<std::string> values;
  for (const QWidget* editor : editors_) {
    // Editors that are not combo boxes are spin boxes, as ShowParameters makes them.
    if (const auto* box = qobject_cast<const QComboBox*>(editor))
      values.push_back(box->currentText().toStdString());
    else
      values.push_back(std::to_string(static_cast<const QSpinBox*>(editor)->value()));
  }
  return ComposeConnection(options_[static_cast<size_t>(transport_->currentIndex())], values);
}

}  // namespace vorlik::host
