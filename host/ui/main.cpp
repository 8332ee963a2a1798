// vorlik: the host program. Without a display it says so and stops; with --screenshot it may
// run without one (offscreen) and exits once the picture is written. It never sits on a
// platform where nobody can see it, and never waits for an answer nobody can give.
#include <QApplication>
#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "host/core/console_prompt.h"
#include "host/core/host_settings.h"
#include "host/core/launch_options.h"
#include "host/core/plugin_selection.h"
#include "host/core/vorlik_comm.h"
#include "host/ui/main_frame.h"
#include "host/ui/vorlik_view.h"
#include "host/ui/window_automation.h"
#include "platform/core/program_folder.h"
#include "platform/core/user_folders.h"
#include "platform/qt/qt_user_prompt.h"
#include "platform/qt/unattended_dialogs.h"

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
  if (!vorlik::host::Press(frame, options->presses)) return kBadArguments;

  if (options->screenshot) {
    const int status = vorlik::host::SaveScreenshot(frame, *options->screenshot);
    // Closed as a user closes it, so the pages keep what was chosen for the next start.
    frame.close();
    return status;
  }
  return QApplication::exec();
}
