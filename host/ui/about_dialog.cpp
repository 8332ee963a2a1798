/*
 * Builds the about box: the program icon at 32 x 32 beside the name and VORLIK_VERSION, above a
 * single OK button that accepts the dialog.
 */
#include "host/ui/about_dialog.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "host/ui/host_icons.h"

namespace vorlik::host {

CAboutDlg::CAboutDlg(QWidget* parent) : QDialog(parent) {
  setObjectName("100");
  setWindowTitle("About Vorlik");
  auto* icon = new QLabel(this);
  icon->setPixmap(ProgramIcon().pixmap(32, 32));
  auto* text = new QLabel(QStringLiteral("Vorlik, Version %1").arg(VORLIK_VERSION), this);
  text->setObjectName("AboutText");
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);

  auto* line = new QHBoxLayout;
  line->addWidget(icon);
  line->addSpacing(12);
  // The stretch factor 1 gives the text any extra width.
  line->addWidget(text, 1);
  auto* column = new QVBoxLayout(this);
  column->addLayout(line);
  column->addWidget(buttons);
  // The size is fixed from the size hint once the layout exists, so the dialog cannot be resized.
  setFixedSize(sizeHint());
}

}  // namespace vorlik::host
