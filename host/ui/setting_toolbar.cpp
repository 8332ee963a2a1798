/*
 * Fills the "Setting" toolbar left to right: controller commands, the access-method and debug-mode
 * lists with their labels, the two-chip controls, then the dialog commands. Each control gets its
 * command id as its object name, so the main window and the tests find it with findChild by that
 * number. The public pointers let the owner wire the actions and fill the lists after
 * construction. Separators split the groups.
 */
#include "host/ui/setting_toolbar.h"

#include <QLabel>
#include <QStyle>

#include "host/ui/host_icons.h"

namespace vorlik::host {

namespace {

// Adds the action at the toolbar's end and names it by its id; the pointer is returned so the
// constructor can keep it in a public member.
QAction* Command(QToolBar* bar, int id, const QString& text, const QIcon& icon) {
  QAction* action = bar->addAction(icon, text);
  action->setObjectName(QString::number(id));
  return action;
}

// The fixed width keeps the list from resizing with its items; the tests expect 130 for the
// access-method list and 80 for the debug mode.
QComboBox* DropDown(QToolBar* bar, int id, int width) {
  auto* box = new QComboBox(bar);
  box->setObjectName(QString::number(id));
  box->setFixedWidth(width);
  bar->addWidget(box);
  return box;
}

// The label is not kept; it is found only by its id, and its margins set it apart from the
// separator before it and the list after it.
void Label(QToolBar* bar, int id, const QString& text) {
  auto* label = new QLabel(text, bar);
  label->setObjectName(QString::number(id));
  label->setContentsMargins(6, 0, 4, 0);
  bar->addWidget(label);
}

}  // namespace

SettingToolBar::SettingToolBar(QWidget* parent) : QToolBar("Setting", parent) {
  setObjectName("Setting");
  setToolButtonStyle(Qt::ToolButtonIconOnly);
  setMovable(true);
  // Icons come from the widget's current style, so they follow the platform theme.
  const QStyle* look = style();

  scalerStop = Command(this, 32814, "Scaler Stop", look->standardIcon(QStyle::SP_MediaStop));
  scalerRun = Command(this, 32813, "Scaler Run", look->standardIcon(QStyle::SP_MediaPlay));
  // The text keeps its trailing space; the tests compare it exactly.
  resetIc = Command(this, 32810, "Reset IC ", look->standardIcon(QStyle::SP_BrowserReload));
  addSeparator();

  Label(this, 32806, "Access Method");
  accessMethod = DropDown(this, 32805, 130);
  accessMethod->setToolTip("Access Method Sel");
  accessMethodSetting = Command(this, 32807, "Access method Setting",
                                look->standardIcon(QStyle::SP_FileDialogDetailedView));
  addSeparator();

  Label(this, 32811, "Debug Mode");
  debugMode = DropDown(this, 32812, 80);
  debugMode->setToolTip("Debug Mode Select ");
  addSeparator();

  enableTwoChip = Command(this, 32815, "Enable Two Chip", QIcon());
  enableTwoChip->setToolTip("Enable Two Chip Debug");
  // Checkable, so the action keeps an on/off state that the owner can read.
  enableTwoChip->setCheckable(true);
  twoChipMode = DropDown(this, 32816, 130);
  twoChipMode->setToolTip("Select Two Chip Mode ");
  addSeparator();

  debugMessage = Command(this, 32808, "DebugMessage", QIcon());
  debugMessage->setToolTip("Show Debug Message");
  customerSetting = Command(this, 32818, "Customer Setting",
                            look->standardIcon(QStyle::SP_FileDialogContentsView));
  // The id here falls outside the 328xx range used by the other commands.
  about = Command(this, 57664, "&About Vorlik...", ProgramIcon());
}

}  // namespace vorlik::host
