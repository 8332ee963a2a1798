// vorlik: the host program. Without a display it says so and stops; with --screenshot it may
// run without one (offscreen) and exits once the picture is written. It never sits on a
// platform where nobody can see it, and never waits for an answer nobody can give.
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QTabWidget>
#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "console_prompt.h"
#include "host_settings.h"
#include "launch_options.h"
#include "main_frame.h"
#include "plugin_selection.h"
#include "program_folder.h"
#include "qt_user_prompt.h"
#include "unattended_dialogs.h"
#include "user_folders.h"
#include "vorlik_comm.h"
#include "vorlik_view.h"

namespace {

constexpr int kBadArguments = 2;
constexpr QSize kScreenshotScreen(1024, 768);

bool Set(const char* name) {
  const char* value = std::getenv(name);
  return value && *value;
}

std::string DisplayName() {
  for (const char* name : {"WAYLAND_DISPLAY", "DISPLAY"})
    if (Set(name)) return std::string(name) + "=" + std::getenv(name);
  return "the display";
}

// Qt ends the program with abort() when its window system cannot be reached (a DISPLAY whose
// server is gone), after several lines of its own. While the application starts, Qt's platform
// messages are held back; a fatal one ends the program with one line that says what to do.
QtMessageHandler previousHandler = nullptr;
std::vector<std::pair<QtMsgType, QString>> heldPlatformMessages;

void StartupMessageHandler(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  if (type == QtFatalMsg) {
    QString reason = heldPlatformMessages.empty() ? text : heldPlatformMessages.front().second;
    std::cerr << "vorlik: cannot open " << DisplayName() << " (" << reason.toStdString()
              << "); vorlik-cli works without a display.\n";
    std::_Exit(1);
  }
  const bool platformMessage =
      context.category && std::string_view(context.category).starts_with("qt.qpa");
  if (platformMessage) {
    heldPlatformMessages.emplace_back(type, text);
  } else if (previousHandler) {
    previousHandler(type, context, text);
  }
}

// The held messages were no reason to stop: they are shown as Qt would have shown them.
void EndStartup() {
  qInstallMessageHandler(previousHandler);
  for (const auto& [type, text] : heldPlatformMessages)
    if (type != QtDebugMsg) std::cerr << text.toStdString() << '\n';
  heldPlatformMessages.clear();
}

// The one communication object: it lives as long as the process, and the library it loads is
// never released.
vorlik::host::CVorlikComm& TheComm() {
  static vorlik::host::CVorlikComm comm;
  return comm;
}

// Clicks a cell of a shown grid control as the mouse does: the cell whose row header (column 0)
// and column header read as the press says. False, with the reason on stderr, when there is no
// such grid or cell.
bool ClickGridCell(vorlik::host::CMainFrame& frame, const vorlik::host::GridCellPress& press) {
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
bool ChooseEntry(vorlik::host::CMainFrame& frame, const std::string& id, const std::string& text) {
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

// Clicks the buttons, toolbar commands and grid cells the presses name, and chooses drop-down
// entries, as a user would, letting each one's work and messages finish before the next. False,
// with the reason on stderr, for an ID that is not on the window or cannot be used.
bool Press(vorlik::host::CMainFrame& frame, const std::vector<std::string>& ids) {
  for (const std::string& id : ids) {
    if (auto cell = vorlik::host::GridCellPressOf(id)) {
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

int SaveScreenshot(vorlik::host::CMainFrame& frame, const std::string& path) {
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

}  // namespace

int main(int argc, char** argv) {
  const vorlik::host::ImmediateAnswer answer =
      vorlik::host::AsksForHelpOrVersion(std::vector<std::string>(argv + 1, argv + argc));
  if (answer.help || answer.version) {
    std::cout << (answer.help ? vorlik::host::LaunchHelp() : "vorlik " VORLIK_VERSION "\n")
              << std::flush;
    return std::cout ? 0 : 1;
  }
  const bool wantsScreenshot = std::find_if(argv + 1, argv + argc, [](const char* argument) {
                                 return std::string_view(argument) == "--screenshot";
                               }) != argv + argc;
  const bool display = Set("DISPLAY") || Set("WAYLAND_DISPLAY") || Set("QT_QPA_PLATFORM");
  if (!display) {
    if (!wantsScreenshot) {
      std::cerr << "vorlik: no display (DISPLAY and WAYLAND_DISPLAY are not set). "
                   "vorlik-cli works without one.\n";
      return 1;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
  }

  previousHandler = qInstallMessageHandler(StartupMessageHandler);
  QApplication application(argc, argv);
  EndStartup();
  QApplication::setApplicationName("Vorlik");
  // The desktop entry the package installs: its name and icon stand for the window.
  QGuiApplication::setDesktopFileName("vorlik");
  QApplication::setStyle("Fusion");

  QStringList qtArguments = QApplication::arguments();
  std::vector<std::string> arguments;
  for (qsizetype i = 1; i < qtArguments.size(); ++i)
    arguments.push_back(qtArguments[i].toStdString());
  std::string error;
  auto options = vorlik::host::ParseLaunchOptions(arguments, &error);
  if (!options) {
    std::cerr << "vorlik: " << error << '\n'
              << vorlik::host::kLaunchUsage << "\nTry 'vorlik --help' for more information.\n";
    return kBadArguments;
  }

  const QString platform = QGuiApplication::platformName();
  if (!options->screenshot && (platform == "offscreen" || platform == "minimal")) {
    // Nobody could see the window, or close it.
    std::cerr << "vorlik: the " << platform.toStdString()
              << " platform shows no window; use --screenshot FILE.png\n";
    return 1;
  }

  // Nobody answers questions while a screenshot is taken: the host's go to stderr, and every
  // dialog a plug-in opens is cancelled with its text on stderr.
  vorlik::host::ConsolePrompt consolePrompt(std::cerr);
  vorlik::platform::QtUserPrompt windowPrompt(nullptr);
  vorlik::platform::UserPrompt& prompt =
      options->screenshot ? static_cast<vorlik::platform::UserPrompt&>(consolePrompt)
                          : windowPrompt;
  std::optional<vorlik::platform::UnattendedDialogs> unattended;
  if (options->screenshot) unattended.emplace(std::cerr);

  vorlik::host::CMainFrame frame(TheComm(), vorlik::platform::ProgramFolder(),
                                 vorlik::host::HostSettingsPath(), prompt);
  // A user folder that could not be made or filled: the program runs, and says what it lacks.
  for (const std::string& problem : vorlik::platform::RunTimeFolderProblems())
    frame.SettingsNotSaved(problem);
  // A picture is taken as the window looks on the smallest screen it is made for.
  if (options->screenshot) frame.SetScreenRoom(kScreenshotScreen);
  frame.View().OnInitialUpdate();
  frame.show();
  if (options->page) {
    const size_t pages = frame.PlugIns().Entries().size();
    if (static_cast<size_t>(*options->page) >= pages) {
      std::cerr << "vorlik: --page " << *options->page << ": there "
                << (pages == 1 ? "is 1 page" : "are " + std::to_string(pages) + " pages")
                << ", numbered from 0\n";
      return kBadArguments;
    }
    frame.OnPlugInCommand(vorlik::host::kFirstPlugInCommand + *options->page);
  }
  if (!Press(frame, options->presses)) return kBadArguments;

  if (options->screenshot) {
    const int status = SaveScreenshot(frame, *options->screenshot);
    // Closed as a user closes it, so the pages keep what was chosen for the next start.
    frame.close();
    return status;
  }
  return QApplication::exec();
}
