#include "host/ui/window_automation.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QTabWidget>
#include <iostream>

#include "host/core/launch_options.h"

namespace vorlik::host {

namespace {

// Clicks a cell of a shown grid control as the mouse does: the cell whose row header (column 0)
// and column header read as the press says. False, with the reason on stderr, when there is no
// such grid or cell.
bool ClickGridCell(CMainFrame& frame, const GridCellPress& press) {
  QAbstractItemView* view = nullptr;
  for (QWidget* grid : frame.findChildren<QWidget*>(QString::fromStdString(press.grid)))
    if (grid->isVisible() && !view) view = grid->findChild<QAbstractItemView*>();
  const QAbstractItemModel* model = view ? view->model() : nullptr;
  if (!model) {
    std::cerr << "vorlik: --press: the shown page has no grid " << press.grid << '\n';
    return false;
  }
  int row = -1, col = -1;
  for (int r = 0; r < model->rowCount() && row < 0; ++r)
    if (model->index(r, 0).data().toString().toStdString() == press.row) row = r;
  for (int c = 1; c < model->columnCount() && col < 0; ++c)
    if (model->headerData(c, Qt::Horizontal).toString().toStdString() == press.col) col = c;
  if (row < 0 || col < 0) {
    std::cerr << "vorlik: --press: grid " << press.grid << " has no cell at row " << press.row
              << ", column " << press.col << '\n';
    return false;
  }
  const QModelIndex cell = model->index(row, col);
  view->scrollTo(cell);
  const QPoint at = view->visualRect(cell).center();
  for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
    QMouseEvent click(type, at, view->viewport()->mapToGlobal(at), Qt::LeftButton,
                      type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(view->viewport(), &click);
  }
  return true;
}

// Chooses the entry of a shown drop-down as a user does (ID=TEXT). False, with the reason on
// stderr, when there is no such drop-down or entry.
bool ChooseEntry(CMainFrame& frame, const std::string& id, const std::string& text) {
  QComboBox* box = nullptr;
  for (QComboBox* candidate : frame.findChildren<QComboBox*>(QString::fromStdString(id)))
    if (candidate->isVisible() && candidate->isEnabled()) box = candidate;
  const int index = box ? box->findText(QString::fromStdString(text)) : -1;
  if (index < 0) {
    std::cerr << "vorlik: --press " << id << '=' << text
              << (box ? ": the drop-down has no such entry\n"
                      : ": no drop-down of that ID is available now\n");
    return false;
  }
  box->setCurrentIndex(index);
  emit box->activated(index);
  return true;
}

}  // namespace

bool Press(CMainFrame& frame, const std::vector<std::string>& ids) {
  for (const std::string& id : ids) {
    if (auto cell = GridCellPressOf(id)) {
      if (!ClickGridCell(frame, *cell)) return false;
      QCoreApplication::processEvents();
      continue;
    }
    if (const size_t equals = id.find('='); equals != std::string::npos) {
      if (!ChooseEntry(frame, id.substr(0, equals), id.substr(equals + 1))) return false;
      QCoreApplication::processEvents();
      continue;
    }
    const QString name = QString::fromStdString(id);
    // Pages may share an ID (each its "Read All"): the one on the shown page is pressed.
    QAbstractButton* button = nullptr;
    for (QAbstractButton* candidate : frame.findChildren<QAbstractButton*>(name))
      if (!button || (candidate->isVisible() && !button->isVisible())) button = candidate;
    auto* command = frame.findChild<QAction*>(name);
    QTabWidget* tabs = nullptr;
    int tab = -1;
    // A tab page is "pressed" by choosing its tab, as a click on the tab does.
    for (QTabWidget* candidate : frame.findChildren<QTabWidget*>())
      if (auto* page = candidate->findChild<QWidget*>(name); page && candidate->isVisible()) {
        tab = candidate->indexOf(page);
        if (tab >= 0 && candidate->isTabEnabled(tab)) {
          tabs = candidate;
          break;
        }
      }
    if (button && button->isVisible() && button->isEnabled()) {
      button->click();
    } else if (command && command->isVisible() && command->isEnabled()) {
      command->trigger();
    } else if (tabs) {
      tabs->setCurrentIndex(tab);
    } else {
      std::cerr << "vorlik: --press " << id
                << ((button && button->isVisible()) || (command && command->isVisible())
                        ? ": that button is not available now\n"
                        : ": the shown page and the toolbar have no button of that ID\n");
      return false;
    }
    QCoreApplication::processEvents();
  }
  return true;
}

int SaveScreenshot(CMainFrame& frame, const std::string& path) {
  QCoreApplication::processEvents();
  QPixmap picture = frame.DebugMessages().Picture(frame);
  QPainter painter(&picture);
  // The tool windows a press opened are drawn where they stand over the main window, each under
  // a title bar of its own, as the offscreen platform draws no window frames.
  constexpr int kTitleHeight = 22;
  for (QWidget* window : QApplication::topLevelWidgets()) {
    if (window == &frame || !window->isVisible() || !frame.isAncestorOf(window->parentWidget()))
      continue;
    const QPoint at = window->geometry().topLeft() - frame.geometry().topLeft();
    const QRect title(at.x(), at.y() - kTitleHeight, window->width(), kTitleHeight);
    painter.fillRect(title, window->palette().color(QPalette::Highlight));
    painter.setPen(window->palette().color(QPalette::HighlightedText));
    painter.drawText(title.adjusted(8, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft,
                     window->windowTitle());
    painter.drawPixmap(at, window->grab());
    painter.setPen(window->palette().color(QPalette::Dark));
    painter.drawRect(title.united(QRect(at, window->size())).adjusted(0, 0, -1, -1));
  }
  painter.end();
  if (!picture.save(QString::fromStdString(path), "PNG")) {
    std::cerr << "vorlik: cannot write " << path << '\n';
    return 1;
  }
  return 0;
}

}  // namespace vorlik::host
