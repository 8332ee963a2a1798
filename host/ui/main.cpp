// vorlik: the host program. Without a display it says so and stops; with --screenshot it may
// run without one (offscreen) and exits once the picture is written. It never sits on a
// platform where nobody can see it.
#include <QAbstractButton>
#include <QApplication>
#include <QPixmap>
#include <cstdlib>
#include <iostream>

#include "console_prompt.h"
#include "launch_options.h"
#include "main_frame.h"
#include "plugin_selection.h"
#include "program_folder.h"
#include "qt_user_prompt.h"
#include "vorlik_comm.h"
#include "vorlik_view.h"

namespace {

bool Set(const char* name) {
  const char* value = std::getenv(name);
  return value && *value;
}

bool WantsScreenshot(int argc, char** argv) {
  for (int i = 1; i < argc; ++i)
    if (std::string_view(argv[i]) == "--screenshot") return true;
  return false;
}

// The one communication object: it lives as long as the process, and the library it loads is
// never released.
vorlik::host::CVorlikComm& TheComm() {
  static vorlik::host::CVorlikComm comm;
  return comm;
}

// Clicks the buttons named by their control IDs, as a user would, letting each click's work and
// messages finish before the next.
bool Press(vorlik::host::CMainFrame& frame, const std::vector<std::string>& ids) {
  for (const std::string& id : ids) {
    auto* button = frame.findChild<QAbstractButton*>(QString::fromStdString(id));
    if (!button || !button->isVisible()) {
      std::cerr << "vorlik: the shown page has no button " << id << '\n';
      return false;
    }
    button->click();
    QCoreApplication::processEvents();
  }
  return true;
}

int SaveScreenshot(vorlik::host::CMainFrame& frame, const std::string& path) {
  QCoreApplication::processEvents();
  if (!frame.grab().save(QString::fromStdString(path), "PNG")) {
    std::cerr << "vorlik: cannot write " << path << '\n';
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const bool display = Set("DISPLAY") || Set("WAYLAND_DISPLAY") || Set("QT_QPA_PLATFORM");
  if (!display) {
    if (!WantsScreenshot(argc, argv)) {
      std::cerr << "vorlik: no display (DISPLAY and WAYLAND_DISPLAY are not set). "
                   "build/bin/vorlik-cli works without one.\n";
      return 1;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
  }

  QApplication application(argc, argv);
  QApplication::setApplicationName("Vorlik");
  QApplication::setStyle("Fusion");

  QStringList qtArguments = QApplication::arguments();
  std::vector<std::string> arguments;
  for (qsizetype i = 1; i < qtArguments.size(); ++i)
    arguments.push_back(qtArguments[i].toStdString());
  std::string error;
  auto options = vorlik::host::ParseLaunchOptions(arguments, &error);
  if (!options) {
    std::cerr << "vorlik: " << error << '\n' << vorlik::host::kLaunchUsage << '\n';
    return 2;
  }

  const QString platform = QGuiApplication::platformName();
  if (!options->screenshot && (platform == "offscreen" || platform == "minimal")) {
    // Nobody could see the window, or close it.
    std::cerr << "vorlik: the " << platform.toStdString()
              << " platform shows no window; use --screenshot FILE.png\n";
    return 1;
  }

  // Nobody answers message boxes while a screenshot is taken: they go to stderr.
  vorlik::host::ConsolePrompt consolePrompt(std::cerr);
  vorlik::platform::QtUserPrompt windowPrompt(nullptr);
  vorlik::platform::UserPrompt& prompt =
      options->screenshot ? static_cast<vorlik::platform::UserPrompt&>(consolePrompt)
                          : windowPrompt;

  vorlik::host::CMainFrame frame(TheComm(), vorlik::platform::ProgramFolder(), prompt);
  frame.View().OnInitialUpdate();
  frame.show();
  if (options->page) frame.OnPlugInCommand(vorlik::host::kFirstPlugInCommand + *options->page);
  if (!Press(frame, options->presses)) return 1;

  if (options->screenshot) return SaveScreenshot(frame, *options->screenshot);
  return QApplication::exec();
}
