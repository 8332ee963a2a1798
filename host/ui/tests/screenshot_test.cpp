// The real program, run as a user runs it, writing a picture of its main window.
#include <gtest/gtest.h>
#include <QFile>
#include <QImage>
#include <QProcess>

#include "temp_folder.h"
#include "test_application.h"

namespace {

struct ProgramRun {
  int exitCode = -1;
  QString errors;
};

ProgramRun RunProgram(const QStringList& arguments) {
  vorlik::platform::testing::EnsureTestApplication();
  QProcess program;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert("QT_QPA_PLATFORM", "offscreen");
  environment.insert("VORLIK_SIM_STATE", "none");
  program.setProcessEnvironment(environment);
  program.start(VORLIK_PROGRAM, arguments);
  // A bound against a hang, not a speed check.
  program.waitForFinished(120000);
  return {program.exitStatus() == QProcess::NormalExit ? program.exitCode() : -1,
          QString::fromUtf8(program.readAllStandardError())};
}

TEST(Screenshot, WritesAPictureOfTheMainWindowAndExits) {
  vorlik::platform::testing::TempFolder folder;
  const QString picture = QString::fromStdString(folder.Path("main.png"));
  ProgramRun run = RunProgram({"--screenshot", picture, "--page", "0"});
  ASSERT_EQ(run.exitCode, 0) << run.errors.toStdString();

  QImage image(picture);
  ASSERT_FALSE(image.isNull());
  EXPECT_GE(image.width(), 600);
  EXPECT_GE(image.height(), 150);
}

TEST(Screenshot, PressingAButtonTheWindowLacksFailsWithoutAPicture) {
  vorlik::platform::testing::TempFolder folder;
  const QString picture = QString::fromStdString(folder.Path("main.png"));
  ProgramRun run = RunProgram({"--screenshot", picture, "--page", "0", "--press", "99999"});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_TRUE(run.errors.contains("no button 99999")) << run.errors.toStdString();
  EXPECT_FALSE(QFile::exists(picture));
}

TEST(Screenshot, BadOptionsEndWithUsageAndStatusTwo) {
  ProgramRun run = RunProgram({"--screenshot"});
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_TRUE(run.errors.contains("usage: vorlik")) << run.errors.toStdString();
}

}  // namespace
