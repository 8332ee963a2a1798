/*
 * Offers the three reserve and block-read switches of the session as check boxes. Each one starts
 * from the session's value and writes its new state back on the click itself. OK and Cancel only
 * close the dialog, so neither one undoes a change.
 */
#include "plugins/regdesk/ui/option_dialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace vorlik::regdesk {

OptionDialog::OptionDialog(QWidget* parent, RegisterSession& session) : QDialog(parent) {
  setObjectName("1017");
  setWindowTitle("Option");
  auto* hide = new QCheckBox("Hide reserve", this);
  hide->setObjectName("1045");
  hide->setChecked(session.HideReserve());
  // clicked is emitted only by user interaction, not by setChecked, so setting the initial states
  // above writes nothing back.
  connect(hide, &QCheckBox::clicked, this, [&session](bool on) { session.SetHideReserve(on); });
  auto* read = new QCheckBox("Read reserve", this);
  read->setObjectName("1046");
  read->setChecked(session.ReadReserve());
  connect(read, &QCheckBox::clicked, this, [&session](bool on) { session.SetReadReserve(on); });
  auto* block = new QCheckBox("Block reads", this);
  block->setObjectName("BlockReads");
  block->setChecked(session.BlockReads());
  connect(block, &QCheckBox::clicked, this, [&session](bool on) { session.SetBlockReads(on); });
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  // The object names follow the numeric control-id scheme the other dialogs use.
  buttons->button(QDialogButtonBox::Ok)->setObjectName("1");
  buttons->button(QDialogButtonBox::Cancel)->setObjectName("2");
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(hide);
  layout->addWidget(read);
  layout->addWidget(block);
  layout->addWidget(buttons);
}

}  // namespace vorlik::regdesk
