// The real program, run as a user runs it, writing a picture of its main window.
#include <gtest/gtest.h>
#include <QFile>
#include <QImage>
#include <QProcess>

#include <filesystem>
#include <fstream>

#include "platform/core/atomic_file.h"
#include "platform/core/tests/temp_folder.h"
#include "platform/qt/tests/test_application.h"

namespace {

namespace fs = std::filesystem;
using vorlik::platform::testing::TempFolder;

struct ProgramRun {
  int exitCode = -1;  // -1 when the program crashed or hung
  QString out;
  QString errors;
};

// Environment changes of one run: a value of nullptr removes the variable.
using Environment = std::vector<std::pair<const char*, const char*>>;

ProgramRun RunProgram(const QString& program, const QStringList& arguments,
                      const Environment& changes = {{"QT_QPA_PLATFORM", "offscreen"}}) {
  vorlik::platform::testing::EnsureTestApplication();
  QProcess process;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert("VORLIK_SIM_STATE", "none");
  for (const auto& [name, value] : changes) {
    if (value) {
      environment.insert(name, value);
    } else {
      environment.remove(name);
    }
  }
  process.setProcessEnvironment(environment);
  process.start(program, arguments);
  // A bound against a hang, not a speed check.
  if (!process.waitForFinished(60000)) process.kill();
  process.waitForFinished();
  return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
          QString::fromUtf8(process.readAllStandardOutput()),
          QString::fromUtf8(process.readAllStandardError())};
}

ProgramRun RunProgram(const QStringList& arguments) {
  return RunProgram(VORLIK_PROGRAM, arguments);
}

// A program folder of its own: a copy of the program (it finds everything beside its own file),
// the communication library and the real plug-ins, which a test may then damage.
class ProgramFolder {
 public:
  ProgramFolder() {
    const fs::path bin = fs::path(VORLIK_PROGRAM).parent_path();
    fs::copy_file(VORLIK_PROGRAM, Path("vorlik"));
    fs::create_symlink(bin / "Comm.so", Path("Comm.so"));
    fs::create_symlink(bin / "LXGrid.so", Path("LXGrid.so"));
    fs::create_directory_symlink(bin / "AESEncrypt", Path("AESEncrypt"));
    fs::create_directory(Path("PlugIn"));
    for (const auto& entry : fs::directory_iterator(bin / "PlugIn"))
      if (entry.path().extension() == ".so")
        fs::create_symlink(entry.path(), Path("PlugIn/" + entry.path().filename().string()));
    fs::create_directory(Path("PlugIn/DebugMessage"));
    fs::create_symlink(bin / kDebugMessage, Path(kDebugMessage));
  }
  static constexpr const char* kDebugMessage = "PlugIn/DebugMessage/DebugMessage.so";
  std::string Path(const std::string& name) const { return folder_.Path(name); }
  QString Program() const { return QString::fromStdString(Path("vorlik")); }
  // Replaces `name` by the first bytes of `original`, as a partial copy leaves it.
  void Truncate(const std::string& name, const fs::path& original, size_t length) const {
    fs::remove(Path(name));
    folder_.Write(name, vorlik::platform::ReadWholeFile(original).value_or("").substr(0, length));
  }

 private:
  TempFolder folder_;
};

const fs::path kBin = fs::path(VORLIK_PROGRAM).parent_path();

TEST(Screenshot, WritesAPictureOfTheMainWindowAndExits) {
  TempFolder folder;
  const QString picture = QString::fromStdString(folder.Path("main.png"));
  ProgramRun run = RunProgram({"--screenshot", picture, "--page", "0"});
  ASSERT_EQ(run.exitCode, 0) << run.errors.toStdString();

  QImage image(picture);
  ASSERT_FALSE(image.isNull());
  EXPECT_GE(image.width(), 600);
  EXPECT_GE(image.height(), 150);
}

// The GT page made the window 1046 pixels wide; what does not fit is scrolled instead.
TEST(Screenshot, TheMainWindowFitsA1024By768Screen) {
  TempFolder folder;
  const QString picture = QString::fromStdString(folder.Path("main.png"));
  ProgramRun run = RunProgram({"--screenshot", picture, "--page", "0"});
  ASSERT_EQ(run.exitCode, 0) << run.errors.toStdString();
  QImage image(picture);
  ASSERT_FALSE(image.isNull());
  EXPECT_LE(image.width(), 1024);
  EXPECT_LE(image.height(), 768);
}

// Both used to end in status 1 (or in nothing, for the page) like a failure of the program.
TEST(Screenshot, APageOrButtonThatIsNotThereIsABadArgument) {
  TempFolder folder;
  const QString picture = QString::fromStdString(folder.Path("main.png"));
  const std::pair<QStringList, const char*> cases[] = {
      {{"--page", "0", "--press", "99999"}, "--press 99999: "},
      {{"--page", "39"}, "--page 39: there "},
  };
  for (const auto& [arguments, message] : cases) {
    ProgramRun run = RunProgram(QStringList{"--screenshot", picture} + arguments);
    EXPECT_EQ(run.exitCode, 2) << message;
    EXPECT_TRUE(run.errors.contains(message)) << run.errors.toStdString();
    EXPECT_FALSE(QFile::exists(picture));
  }
}

// A drop-down's entry is chosen as a user chooses it: the access method chosen is remembered.
TEST(Screenshot, APressChoosesADropDownsEntry) {
  ProgramFolder program;
  const QString picture = QString::fromStdString(program.Path("main.png"));
  ProgramRun run =
      RunProgram(program.Program(), {"--screenshot", picture, "--press", "32805=FTDIUSB"});
  ASSERT_EQ(run.exitCode, 0) << run.errors.toStdString();
  const std::string settings =
      vorlik::platform::ReadWholeFile(program.Path("VorlikSetting.ini")).value_or("");
  EXPECT_NE(settings.find("CommID=4"), std::string::npos) << settings;

  const std::pair<const char*, const char*> refused[] = {
      {"32805=Serial", "--press 32805=Serial: the drop-down has no such entry"},
      {"99999=AUX", "--press 99999=AUX: no drop-down of that ID is available now"},
  };
  for (const auto& [press, message] : refused) {
    run = RunProgram(program.Program(), {"--screenshot", picture, "--press", press});
    EXPECT_EQ(run.exitCode, 2) << press;
    EXPECT_TRUE(run.errors.contains(message)) << run.errors.toStdString();
  }
}

TEST(Screenshot, BadOptionsEndWithUsageAndStatusTwo) {
  ProgramRun run = RunProgram({"--screenshot"});
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_TRUE(run.errors.contains("Usage: vorlik")) << run.errors.toStdString();
}

// Pressing a button that opens a question or a file dialog used to leave the program waiting
// for an answer nobody could give. The GT page (page 1, after the register page) starts on a
// script, with a delay ratio of 0.
TEST(Screenshot, EveryDialogIsCancelledAndItsTextWrittenToStderr) {
  struct Case {
    const char* press;
    const char* shown;
  };
  const Case cases[] = {
      {"6024", "Save As [Txt file (*.txt);;Bin file (*.bin)] (cancelled)\n"},  // Save
      {"6022", "Are you sure to clear all?\n"},                                // Clear
      {"6018", "The ratio parameter from delay to sleep can not be zero!\n"},  // Run All
      {"57664", "About Vorlik (cancelled)\n"},                                 // toolbar: About
      {"32814", ""},                                                           // Scaler Stop
  };
  for (const Case& c : cases) {
    ProgramFolder program;
    const std::string script = program.Path("script.txt");
    std::ofstream(script) << "1 _NON_AUTOINC 0x10 0x5A\r\n//DELAY(10)\r\n";
    std::ofstream(program.Path("VorlikSetting.ini"))
        << "[GT]\r\nLastScript=" << script << "\r\nnSleepDelayRatio=0\r\n";
    const QString picture = QString::fromStdString(program.Path("main.png"));
    ProgramRun run =
        RunProgram(program.Program(), {"--screenshot", picture, "--page", "1", "--press", c.press});
    EXPECT_EQ(run.exitCode, 0) << c.press << ": " << run.errors.toStdString();
    EXPECT_TRUE(run.errors.contains(c.shown)) << c.press << ": " << run.errors.toStdString();
    EXPECT_TRUE(QFile::exists(picture)) << c.press;
  }
}

// The register page reads its first page under its progress window, which ends by itself: it is
// neither cancelled nor reported, and the picture is taken after it closed.
TEST(Screenshot, TheRegisterPageIsPageZeroAndReadsWithoutAQuestion) {
  ProgramFolder program;
  const QString picture = QString::fromStdString(program.Path("register.png"));
  ProgramRun run =
      RunProgram(program.Program(), {"--screenshot", picture, "--page", "0", "--press", "1008"});
  EXPECT_EQ(run.exitCode, 0) << run.errors.toStdString();
  EXPECT_FALSE(run.errors.contains("Progress")) << run.errors.toStdString();
  EXPECT_FALSE(run.errors.contains("grid library")) << run.errors.toStdString();
  EXPECT_TRUE(QFile::exists(picture));
}

// A press of a grid cell clicks it as the mouse does: on controller 52 the MDIO register opens
// its window over the page. A cell or grid that is not there is a bad argument.
TEST(Screenshot, AGridCellPressClicksTheCellItsHeadersName) {
  ProgramFolder program;
  TempFolder settings;
  settings.Write("VorlikSetting.ini", "[Comm]\nConnection=sim:52\n");
  fs::copy_file(settings.Path("VorlikSetting.ini"), program.Path("VorlikSetting.ini"));
  const QString picture = QString::fromStdString(program.Path("mdio.png"));
  ProgramRun run = RunProgram(program.Program(), {"--screenshot", picture, "--page", "0", "--press",
                                                  "1008", "--press", "1005@7F50,8"});
  EXPECT_EQ(run.exitCode, 0) << run.errors.toStdString();
  EXPECT_TRUE(QFile::exists(picture));

  const std::pair<const char*, const char*> missing[] = {
      {"1005@7F50,Z", "grid 1005 has no cell at row 7F50, column Z"},
      {"4242@0000,0", "the shown page has no grid 4242"},
  };
  for (const auto& [press, message] : missing) {
    run = RunProgram(program.Program(),
                     {"--screenshot", picture, "--page", "0", "--press", "1008", "--press", press});
    EXPECT_EQ(run.exitCode, 2) << press;
    EXPECT_TRUE(run.errors.contains(message)) << run.errors.toStdString();
  }
}

// A partial copy of a library used to kill the program with a bus error while it started.
TEST(Screenshot, DamagedLibrariesAreSkippedWithAMessage) {
  ProgramFolder program;
  program.Truncate("PlugIn/Partial.so", kBin / "PlugIn/PlugIn_Scriptor.so", 4096);
  const QString picture = QString::fromStdString(program.Path("main.png"));
  ProgramRun run = RunProgram(program.Program(), {"--screenshot", picture, "--page", "0"});
  EXPECT_EQ(run.exitCode, 0) << run.errors.toStdString();
  EXPECT_TRUE(run.errors.contains(QString::fromStdString(
      "vorlik: plug-in skipped: " + program.Path("PlugIn/Partial.so") + ": ")))
      << run.errors.toStdString();
  EXPECT_TRUE(run.errors.contains("cut short")) << run.errors.toStdString();

  program.Truncate("Comm.so", kBin / "Comm.so", 8192);
  run = RunProgram(program.Program(), {"--screenshot", picture, "--page", "0"});
  EXPECT_EQ(run.exitCode, 0) << run.errors.toStdString();
  EXPECT_TRUE(run.errors.contains("Load comm dll file fail!")) << run.errors.toStdString();
}

// The real program loads DebugMessage.so: its button shows the window beside the main window,
// where it lists the transfers of the register page's Read.
TEST(Screenshot, TheDebugMessageWindowIsShownBesideTheMainWindow) {
  ProgramFolder program;
  const QString alone = QString::fromStdString(program.Path("alone.png"));
  const QString beside = QString::fromStdString(program.Path("beside.png"));
  ProgramRun run = RunProgram(program.Program(), {"--screenshot", alone, "--page", "0"});
  ASSERT_EQ(run.exitCode, 0) << run.errors.toStdString();
  run = RunProgram(program.Program(),
                   {"--screenshot", beside, "--page", "0", "--press", "32808", "--press", "1008"});
  ASSERT_EQ(run.exitCode, 0) << run.errors.toStdString();
  EXPECT_FALSE(run.errors.contains("debug-message")) << run.errors.toStdString();
  const QImage mainWindow(alone);
  const QImage both(beside);
  ASSERT_FALSE(mainWindow.isNull() || both.isNull());
  EXPECT_GE(both.width(), mainWindow.width() + 300);

  // A partial copy is named and skipped; the program runs on without the window.
  program.Truncate(ProgramFolder::kDebugMessage, kBin / ProgramFolder::kDebugMessage, 4096);
  run = RunProgram(program.Program(), {"--screenshot", beside, "--page", "0", "--press", "32808"});
  EXPECT_EQ(run.exitCode, 0) << run.errors.toStdString();
  EXPECT_TRUE(run.errors.contains(QString::fromStdString(
      "vorlik: debug-message window skipped: " + program.Path(ProgramFolder::kDebugMessage))))
      << run.errors.toStdString();
  EXPECT_EQ(QImage(beside).width(), mainWindow.width());
}

// The window says it once, however often a choice is refused; the GT page, closed with the
// window, says once more that its own choices are lost.
TEST(Screenshot, SettingsThatCannotBeSavedAreReportedOnce) {
  ProgramFolder program;
  fs::create_directory(program.Path("VorlikSetting.ini"));
  const QString picture = QString::fromStdString(program.Path("main.png"));
  ProgramRun run =
      RunProgram(program.Program(), {"--screenshot", picture, "--page", "1", "--press", "32814"});
  EXPECT_EQ(run.exitCode, 0) << run.errors.toStdString();
  EXPECT_EQ(run.errors.count("vorlik: Settings not saved"), 1) << run.errors.toStdString();
  EXPECT_EQ(run.errors.count("Settings not saved"), 2) << run.errors.toStdString();
}

TEST(Program, HelpPrintsTheUsageWithoutADisplay) {
  ProgramRun run = RunProgram(
      VORLIK_PROGRAM, {"--help"},
      {{"DISPLAY", nullptr}, {"WAYLAND_DISPLAY", nullptr}, {"QT_QPA_PLATFORM", nullptr}});
  EXPECT_EQ(run.exitCode, 0) << run.errors.toStdString();
  EXPECT_TRUE(run.out.startsWith("Usage: vorlik")) << run.out.toStdString();
  EXPECT_TRUE(run.out.contains("--screenshot")) << run.out.toStdString();
}

// --version was an unknown option (status 2).
TEST(Program, VersionPrintsTheVersionWithoutADisplay) {
  ProgramRun run = RunProgram(
      VORLIK_PROGRAM, {"--version"},
      {{"DISPLAY", nullptr}, {"WAYLAND_DISPLAY", nullptr}, {"QT_QPA_PLATFORM", nullptr}});
  EXPECT_EQ(run.exitCode, 0) << run.errors.toStdString();
  EXPECT_EQ(run.out.toStdString(), "vorlik 1.6.0.0\n");
}

// A DISPLAY whose server is gone used to end in Qt's abort after several lines.
TEST(Program, ADisplayThatCannotBeOpenedGivesOneLineAndStatusOne) {
  ProgramRun run = RunProgram(VORLIK_PROGRAM, {},
                              {{"DISPLAY", ":97"},
                               {"WAYLAND_DISPLAY", nullptr},
                               {"QT_QPA_PLATFORM", nullptr},
                               {"XDG_SESSION_TYPE", nullptr}});
  EXPECT_EQ(run.exitCode, 1) << run.errors.toStdString();
  EXPECT_TRUE(run.errors.startsWith("vorlik: cannot open DISPLAY=:97")) << run.errors.toStdString();
  EXPECT_EQ(run.errors.count('\n'), 1) << run.errors.toStdString();
}

}  // namespace
