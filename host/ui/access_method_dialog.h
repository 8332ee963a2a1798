// "Access method Setting": the connection of the selected access method, chosen among the
// library's transports with an editor for each of their parameters, all made from the library's
// own description of them (transport_options.h).
#pragma once

#include <QComboBox>
#include <QDialog>
#include <QFormLayout>
#include <string>
#include <vector>

#include "host/core/transport_options.h"

namespace vorlik::host {

class AccessMethodDialog : public QDialog {
 public:
  // `connection`: what the access method uses now (the transport's defaults when the library
  // does not know it).
  AccessMethodDialog(QWidget* parent, const std::string& commName,
                     std::vector<TransportOption> options, const std::string& connection);

  // The connection the editors show now, as a connection string.
  std::string Connection() const;

 private:
  // Puts one editor per parameter of the chosen transport, showing `values`.
  void ShowParameters(const std::vector<std::string>& values);

  std::vector<TransportOption> options_;
  QComboBox* transport_;
  QFormLayout* parameters_;
  std::vector<QWidget*> editors_;
};

}  // namespace vorlik::host
