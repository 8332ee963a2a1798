// CAboutDlg: the program icon, its name and version, and OK.
#pragma once

#include <QDialog>

namespace vorlik::host {

class CAboutDlg : public QDialog {
 public:
  explicit CAboutDlg(QWidget* parent);
};

}  // namespace vorlik::host
