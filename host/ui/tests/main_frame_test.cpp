/*
 * Drives the whole main window on a temporary program folder made by HostFixture, with the real
 * Comm.so, test plug-ins and a VorlikSetting.ini. Each test starts the window, then acts as the
 * user would: it triggers toolbar actions and emits list choices found by their command-id object
 * names, or sends window messages to the view or the frame. Results are read back from the status
 * bar labels ("50043" the text, "50041" with its "ok" property, "Connection"), the settings file,
 * the library object `comm` and the texts the scripted prompt showed. Some tests set the library's
 * connection with SetCmdLine and put "settings" back so later tests in the process start alike.
 */
#include <gmock/gmock.h>
#include <QDialog>
#include <QSpinBox>
#include <QToolButton>
#include <QTreeWidget>

#include <filesystem>

#include "host/core/bus_settings.h"
#include "host/core/connection.h"
#include "host/core/host_settings.h"
#include "host/ui/tests/host_fixture.h"
#include "host/ui/vorlik_view.h"
#include "platform/core/profile.h"
#include "platform/core/tests/case_printer.h"
#include "platform/qt/tests/test_application.h"
#include "platform/qt/window_message.h"

namespace vorlik::host::testing {
namespace {

using platform::testing::PrintTo;
using ::testing::ElementsAre;

// The list's item texts in order, so that a whole list can be compared in one expectation.
QStringList Items(const QComboBox* box) {
  QStringList items;
  for (int i = 0; i < box->count(); ++i) items << box->itemText(i);
  return items;
}

using MainFrameTest = HostFixture;

TEST_F(MainFrameTest, TitleReadsTeldarAndTheProgramVersion) {
  // One test plug-in, so the window has a page to show.
  Start({{"a.so", "regdesk16"}});
  EXPECT_EQ(frame->windowTitle(), "Teldar V1.6");
}

TEST_F(MainFrameTest, AccessListHoldsTheSevenNamesAndStartsOnTheRememberedOne) {
  // CommID 4 is written before start; in the list AUX is 0 and FTDIUSB is 4, so FTDIUSB must come
  // up selected.
  platform::WriteProfileString(kHostSection, "CommID", "4", folder.Path("VorlikSetting.ini"));
  Start({});
  auto* access = Find<QComboBox>("32805");
  EXPECT_EQ(Items(access), QStringList({"AUX", "TypeCUSB", "NorvaneUSB", "NewNorvaneUSB", "FTDIUSB",
                                        "UsbHubI2C", "GFXI2C"}));
  EXPECT_EQ(access->currentText(), "FTDIUSB");
  EXPECT_EQ(access->width(), 130);
}

// Every access method reached the simulated monitor without saying so.
TEST_F(MainFrameTest, StatusBarShowsWhatTheAccessMethodIsConnectedTo) {
  // AUX has no entry here, and the test expects it on sim:65; FTDIUSB gets a transport the library
  // does not know.
  platform::WriteProfileString("Comm", "GFXI2C", "sim:45", folder.Path("VorlikSetting.ini"));
  platform::WriteProfileString("Comm", "FTDIUSB", "ftdi-nowhere:0",
                               folder.Path("VorlikSetting.ini"));
  Start({});
  // An earlier test of this process may have given the library a connection of its own.
  ASSERT_EQ(comm.SetCmdLine(L"settings"), 0);
  auto* shown = Find<QLabel>("Connection");
  auto* access = Find<QComboBox>("32805");
  struct Case {
    const char* method;
    const char* text;
  };
  // AUX comes last again, to check that the text recovers after a failing choice.
  for (const Case& c : {Case{"AUX", "Simulated monitor (sim:65)"},
                        Case{"GFXI2C", "Simulated monitor (sim:45)"},
                        Case{"FTDIUSB", "Not connected: ftdi-nowhere:0: unknown transport"},
                        Case{"AUX", "Simulated monitor (sim:65)"}}) {
    const int index = access->findText(c.method);
    access->setCurrentIndex(index);
    // setCurrentIndex does not emit activated, the signal of a user's choice, so the test emits it
    // itself.
    emit access->activated(index);
    // startsWith, because the shown text may continue after what the library reports.
    EXPECT_TRUE(shown->text().startsWith(c.text)) << c.method << ": " << shown->text().toStdString();
  }
}

// A real bus that is not there says "Not connected: " and why; after every operation the status
// bar says again what the access method is connected to, as a bus may go or come back with it.
TEST_F(MainFrameTest, StatusBarSaysWhyARealBusIsNotConnectedAndFollowsEveryOperation) {
  platform::WriteProfileString("Comm", "FTDIUSB", "ftdi:0", folder.Path("VorlikSetting.ini"));
  Start({});
  ASSERT_EQ(comm.SetCmdLine(L"settings"), 0);
  auto* shown = Find<QLabel>("Connection");
  auto* access = Find<QComboBox>("32805");
  const int ftdi = access->findText("FTDIUSB");
  access->setCurrentIndex(ftdi);
  emit access->activated(ftdi);
  EXPECT_TRUE(shown->text().startsWith("Not connected: ftdi:0: no FTDI device ftdi:0"))
      << shown->text().toStdString();

  const int aux = access->findText("AUX");
  access->setCurrentIndex(aux);
  emit access->activated(aux);
  // Changes the library's connection directly; the next operation, Scaler Stop, must make the
  // status bar show it.
  ASSERT_EQ(comm.SetCmdLine(L"sim:47"), 0);
  Action("32814")->trigger();
  EXPECT_EQ(shown->text().toStdString(), "Simulated monitor (sim:47)");
  // Back to the settings file's connections for the tests that follow.
  ASSERT_EQ(comm.SetCmdLine(L"settings"), 0);
}

// The dialog is made from the library's description of its transports; what it sets is kept in
// the settings file under the access method's name, and the library uses it at once.
TEST_F(MainFrameTest, AccessMethodSettingSetsTheConnectionOfTheAccessMethod) {
  Start({});
  ASSERT_EQ(comm.SetCmdLine(L"settings"), 0);
  QString heading;
  // The callback runs on the modal dialog once it is shown, since exec blocks the trigger below.
  platform::testing::WhenModalShown([&](QWidget* modal) {
    heading = modal->findChild<QLabel*>("Heading")->text();
    EXPECT_EQ(modal->findChild<QComboBox*>("Transport")->currentText().left(3), "sim");
    auto* chip = modal->findChild<QSpinBox*>("chip");
    // The chip field starts on 65, the simulated monitor's default here.
    EXPECT_EQ(chip->value(), 65);
    chip->setValue(47);
    modal->findChild<QComboBox*>("fault")->setCurrentText("none");
    // Accepting saves "sim:47" under [Comm] AUX and applies it at once.
    static_cast<QDialog*>(modal)->accept();
  });
  Action("32807")->trigger();
  EXPECT_EQ(heading, "Connection of AUX");
  EXPECT_EQ(platform::ReadProfileString("Comm", "AUX", "", folder.Path("VorlikSetting.ini")),
            "sim:47");
  EXPECT_EQ(Find<QLabel>("Connection")->text(), "Simulated monitor (sim:47)");
  uint8_t id0 = 0;
  // Reading register 0 through the library shows that the new connection is the one in use.
  ASSERT_EQ(comm.ReadRegEx(0, &id0), 0);
  EXPECT_EQ(id0, 0x4F) << "the controller of IC type 47 answers";

  // Cancelled, the dialog changes nothing; an edit of the file is applied all the same.
  platform::WriteProfileString("Comm", "AUX", "sim:45", folder.Path("VorlikSetting.ini"));
  platform::testing::WhenModalShown([](QWidget* modal) {
    modal->findChild<QSpinBox*>("chip")->setValue(60);
    // Rejected: the dialog's 60 is dropped, but the sim:45 written to the file just before is
    // still applied.
    static_cast<QDialog*>(modal)->reject();
  });
  Action("32807")->trigger();
  EXPECT_EQ(Find<QLabel>("Connection")->text(), "Simulated monitor (sim:45)");
}

TEST_F(MainFrameTest, ChoosingFtdiUsbWritesCommIdFour) {
  Start({});
  auto* access = Find<QComboBox>("32805");
  const int ftdi = access->findText("FTDIUSB");
  access->setCurrentIndex(ftdi);
  emit access->activated(ftdi);

  // The choice is kept both in the settings file and in the library.
  EXPECT_EQ(ReadCommId(frame->SettingsPath()), 4);
  EXPECT_EQ(comm.GetCommID(), 4);
}

// The remembered access method used to be dropped in silence.
TEST_F(MainFrameTest, SettingsThatCannotBeSavedAreToldInTheStatusBar) {
  // A folder where the settings file should be, so writing it fails.
  std::filesystem::create_directory(folder.Path("VorlikSetting.ini"));
  Start({});
  EXPECT_EQ(ResultText().toStdString(), SettingsNotSavedMessage(frame->SettingsPath()));
  // A false "ok" property marks the status as a failure.
  EXPECT_FALSE(Find<QLabel>("50041")->property("ok").toBool());
}

TEST_F(MainFrameTest, ScalerStopShowsOk) {
  Start({});
  Action("32814")->trigger();
  EXPECT_EQ(ResultText(), "OK");
  EXPECT_TRUE(Find<QLabel>("50041")->property("ok").toBool());
}

// One failing operation: whether Comm.so is present, an optional simulated connection, the command
// id to trigger and the expected status text.
struct FailureCase {
  const char* name;
  bool withCommLibrary;
  const wchar_t* connection;  // the simulated monitor's connection string, or null
  const char* command;
  const char* shown;
};

class FailingOperationTest : public HostFixture,
                             public ::testing::WithParamInterface<FailureCase> {};

TEST_P(FailingOperationTest, ShowsItsMessageAndCode) {
  const FailureCase& c = GetParam();
  Start({}, c.withCommLibrary);
  // Applied after start, so it replaces the connection the window set up.
  if (c.connection) comm.SetCmdLine(c.connection);
  Action(c.command)->trigger();
  EXPECT_EQ(ResultText(), c.shown);
  EXPECT_FALSE(Find<QLabel>("50041")->property("ok").toBool());
}

// The cases' names become the test names.
INSTANTIATE_TEST_SUITE_P(
    Cases, FailingOperationTest,
    ::testing::Values(FailureCase{"StopWithoutLibrary", false, nullptr, "32814",
                                  "DLL is not initialized ErrorCode:0x6"},
                      FailureCase{"ResetWithoutLibrary", false, nullptr, "32810",
                                  "DLL is not initialized ErrorCode:0x6"},
                      FailureCase{"RunOnASilentBus", true, L"sim:65,fault=nack", "32813",
                                  "I2C no ack! ErrorCode:0xB0E"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MainFrameTest, AMissingLibraryIsReportedAndTheWindowStillOpens) {
  // Without Comm.so the prompt shows exactly one message, the access list stays empty and the view
  // still shows page 0.
  Start({{"a.so", "regdesk16"}}, false);
  EXPECT_THAT(prompt.MessageTexts(), ElementsAre("Load comm dll file fail!"));
  EXPECT_EQ(Find<QComboBox>("32805")->count(), 0);
  EXPECT_EQ(frame->View().ShownIndex(), 0);
}

TEST_F(MainFrameTest, NoPlugInsGivesNoPlugIn) {
  Start({});
  // With an empty PlugIn folder the user is told once, and the tree has no nodes.
  EXPECT_THAT(prompt.MessageTexts(), ElementsAre("No PlugIn"));
  EXPECT_EQ(Find<QTreeWidget>("61204")->topLevelItemCount(), 0);
}

TEST_F(MainFrameTest, APostedResultReachesTheStatusBar) {
  Start({});
  // Posted, not sent, so the result arrives only once events run; the loop waits for it.
  platform::PostMessage(&frame->View(), platform::kMsgShowResult, 0x1E, 0);
  EXPECT_TRUE(platform::testing::ProcessEventsUntil([&] { return !ResultText().isEmpty(); }));
  EXPECT_EQ(ResultText(), "IC Type don't support! ErrorCode:0x1E");

  // Code 0 shows "OK".
  platform::PostMessage(&frame->View(), platform::kMsgShowResult, 0, 0);
  EXPECT_TRUE(platform::testing::ProcessEventsUntil([&] { return ResultText() == "OK"; }));
}

TEST_F(MainFrameTest, DebugModeStartsOnXdataAndFollowsTheChoice) {
  Start({});
  auto* mode = Find<QComboBox>("32812");
  EXPECT_EQ(Items(mode), QStringList({"Xdata", "ISP"}));
  EXPECT_EQ(mode->currentText(), "Xdata");
  EXPECT_EQ(mode->width(), 80);
  EXPECT_EQ(comm.GetDebugMode(), kDebugModeXdata);

  mode->setCurrentIndex(1);
  emit mode->activated(1);
  // The choice is recorded in the library's selections as well as applied.
  EXPECT_EQ(comm.selections.debugMode, kDebugModeIsp);
  EXPECT_EQ(comm.GetDebugMode(), kDebugModeIsp);

  // A page asks for the selected mode again after something else changed it.
  comm.SetDebugMode(kDebugModeXdata);
  // Asks the window to apply the selected mode again, undoing the direct change above.
  platform::SendMessage(&frame->View(), platform::kMsgApplyDebugMode, 0, 0);
  EXPECT_EQ(comm.GetDebugMode(), kDebugModeIsp);
}

TEST_F(MainFrameTest, ViewAndWindowShareOneSavedBusSetting) {
  Start({});
  // Saved through the view, restored through the frame: both reach the same keeper, so the restore
  // clears the saved state.
  platform::SendMessage(&frame->View(), platform::kMsgSaveBusSettings, 0, 0);
  EXPECT_TRUE(frame->BusSettings().IsSaved());
  platform::SendMessage(frame.get(), platform::kMsgRestoreBusSettings, 0, 0);
  EXPECT_FALSE(frame->BusSettings().IsSaved());
}

TEST_F(MainFrameTest, ToolbarAndStatusBarCarryEveryItem) {
  Start({});
  for (const char* command : {"32814", "32813", "32810", "32807", "32808", "32818", "57664"})
    EXPECT_TRUE(Action(command)->isEnabled()) << command;
  EXPECT_EQ(Action("32810")->text(), "Reset IC ");
  EXPECT_EQ(Action("32808")->text(), "DebugMessage");
  EXPECT_EQ(Find<QLabel>("32806")->text(), "Access Method");
  EXPECT_EQ(Find<QLabel>("32811")->text(), "Debug Mode");
  // The two-chip table is empty.
  EXPECT_FALSE(Action("32815")->isEnabled());
  EXPECT_TRUE(Action("32815")->isCheckable());
  EXPECT_FALSE(Find<QComboBox>("32816")->isEnabled());
  EXPECT_EQ(Find<QComboBox>("32816")->width(), 130);

  auto* info = Find<QLabel>("50043");
  // Room for at least 100 average characters of result text.
  EXPECT_GE(info->minimumWidth(), info->fontMetrics().averageCharWidth() * 100);
  auto* device = Find<QToolButton>("50045");
  // The device button starts off and blank.
  EXPECT_FALSE(device->property("on").toBool());
  EXPECT_TRUE(device->text().isEmpty());
}

TEST_F(MainFrameTest, AboutShowsTheProgramAndItsVersion) {
  Start({});
  QString shown;
  platform::testing::WhenModalShown([&](QWidget* modal) {
    if (auto* text = modal->findChild<QLabel*>("AboutText")) shown = text->text();
    static_cast<QDialog*>(modal)->accept();
  });
  Action("57664")->trigger();
  // The About dialog's text names the program and its four-part version.
  EXPECT_EQ(shown, "Vorlik, Version 1.6.0.0");
}

}  // namespace
}  // namespace vorlik::host::testing
