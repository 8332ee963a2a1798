/*
 * Builds the dockable "PlugIn" bar as a tab widget holding a tree tab and a tab of large checkable
 * buttons, one node and one button per entry in the order given. Each node and button carries the
 * same command id, kFirstPlugInCommand + entry.index, and passes it to onTree_ or onButton_ when
 * the user selects or clicks it. Select moves both views to one entry with the tree's signals
 * blocked, so only user actions reach the handlers. The destructor blocks the tree's signals
 * before the children are destroyed.
 */
#include "host/ui/plugin_bar.h"

#include <QIcon>
#include <QPainter>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "host/core/plugin_selection.h"

namespace vorlik::host {

namespace {

// Minimum width of the bar, set on the dock at the end of the constructor.
constexpr int kBarWidth = 140;
constexpr int kLargeIcon = 32;
// Item-data role under which each tree node keeps its command id; the currentItemChanged handler
// reads it back from the same role.
constexpr int kCommandRole = Qt::UserRole;

QIcon IconOf(const PlugInEntry& entry) {
  // An entry without an icon gets a null QIcon, so its tree node shows none and its large button
  // shows a plain white square.
  return entry.icon ? *entry.icon : QIcon();
}

// Large buttons show the icon on white, whatever the icon's own background.
QIcon OnWhite(const QIcon& icon) {
  QPixmap pixmap(kLargeIcon, kLargeIcon);
  pixmap.fill(Qt::white);
  QPainter painter(&pixmap);
  icon.paint(&painter, pixmap.rect());
  return QIcon(pixmap);
}

}  // namespace

PlugInBar::PlugInBar(std::span<const PlugInEntry> entries, QWidget* parent)
    : QDockWidget("PlugIn", parent) {
  // Object names carry ids, so code and tests can find the bar and its tree with findChild.
  setObjectName("50000");
  setFeatures(QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetClosable);
  setAllowedAreas(Qt::LeftDockWidgetArea | Qt::RightDockWidgetArea);

  tree_ = new QTreeWidget(this);
  tree_->setObjectName("61204");
  tree_->setHeaderHidden(true);
  tree_->setRootIsDecorated(false);
  tree_->setIconSize(QSize(16, 16));
  for (const PlugInEntry& entry : entries) {
    auto* node = new QTreeWidgetItem(tree_, {QString::fromStdString(entry.name)});
    node->setIcon(0, IconOf(entry));
    // An entry with index 2 stores kFirstPlugInCommand + 2, the same id its button sends.
    node->setData(0, kCommandRole, kFirstPlugInCommand + entry.index);
  }
  // Fires on user selection and also on setCurrentItem; Select blocks it so that only user changes
  // reach onTree_. A null current item, as when the selection is cleared, calls nothing.
  connect(tree_, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* current) {
    if (current && onTree_) onTree_(current->data(0, kCommandRole).toInt());
  });

  buttons_ = new QButtonGroup(this);
  // Exclusive, so checking one button unchecks the previous one; Select turns this off briefly to
  // uncheck all of them.
  buttons_->setExclusive(true);

  auto* tabs = new QTabWidget(this);
  tabs->setTabPosition(QTabWidget::South);
  tabs->addTab(tree_, "PlugIn");
  // Both tabs are titled "PlugIn"; the tree tab, added first, is the one shown at start.
  tabs->addTab(CreateButtonPane(entries), "PlugIn");
  setWidget(tabs);
  setMinimumWidth(kBarWidth);
}

// The tree goes with the bar's children, after the handlers: it must not call them then.
PlugInBar::~PlugInBar() {
  tree_->blockSignals(true);
}

QWidget* PlugInBar::CreateButtonPane(std::span<const PlugInEntry> entries) {
  auto* area = new QScrollArea(this);
  area->setWidgetResizable(true);
  auto* pane = new QWidget(area);
  auto* column = new QVBoxLayout(pane);
  for (const PlugInEntry& entry : entries) {
    // The same id the tree node carries, so a click and a tree selection of one entry send the
    // same command.
    const int command = kFirstPlugInCommand + entry.index;
    auto* button = new QToolButton(pane);
    button->setObjectName(QString::number(command));
    button->setText(QString::fromStdString(entry.name));
    button->setIcon(OnWhite(IconOf(entry)));
    button->setIconSize(QSize(kLargeIcon, kLargeIcon));
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    button->setAutoRaise(true);
    button->setCheckable(true);
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The group id is entry.index, not the button's position, so Select(index) finds the button by
    // the entry's index.
    buttons_->addButton(button, entry.index);
    column->addWidget(button);
    connect(button, &QToolButton::clicked, this, [this, command] {
      if (onButton_) onButton_(command);
    });
  }
  // The stretch keeps the buttons packed at the top of the pane instead of spread over its height.
  column->addStretch();
  area->setWidget(pane);
  return area;
}

void PlugInBar::Select(int index) {
  // Blocks the tree's signals for this scope, so moving the current item does not call onTree_.
  const QSignalBlocker quiet(tree_);
  // A negative index gives null, and topLevelItem also gives null past the last node; either way
  // the tree is left with no current item.
  QTreeWidgetItem* node = index >= 0 ? tree_->topLevelItem(index) : nullptr;
  tree_->setCurrentItem(node);
  if (node) tree_->scrollToItem(node);
  // button() returns null for -1 or an index with no button, which leads to the branch that
  // unchecks whatever is checked.
  if (QAbstractButton* button = buttons_->button(index)) {
    button->setChecked(true);
  } else if (QAbstractButton* checked = buttons_->checkedButton()) {
    // An exclusive group keeps one button checked; lift that to clear them all.
    buttons_->setExclusive(false);
    checked->setChecked(false);
    buttons_->setExclusive(true);
  }
}

}  // namespace vorlik::host
