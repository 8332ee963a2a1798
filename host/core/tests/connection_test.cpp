/*
 * Tests Connection with the fake comm library and a Recorder that acts as both the window and the
 * device watch. Recorder writes status changes, timer starts, registrations and presence queries
 * into the fake library's log. This single log shows the order in which Connection mixes library
 * calls with window updates. Each test starts from a reset fake and a settings file in a temporary
 * folder, and parameterised suites cover status refresh and device arrival and removal notices.
 */
#include "host/core/connection.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <optional>

#include "host/core/host_settings.h"
#include "host/core/tests/fake_comm_library.h"
#include "platform/core/profile.h"
#include "platform/core/tests/case_printer.h"
#include "platform/core/tests/temp_folder.h"

namespace vorlik::host {
namespace {

using platform::testing::PrintTo;
using platform::testing::TempFolder;
using ::testing::ElementsAre;
using testing::FakeCommLibrary;
using ::testing::IsEmpty;

// Status changes, timer starts and registrations in one log with the library's calls, so their
// order shows.
class Recorder : public ConnectionWindow, public DeviceWatch {
 public:
  void SetDeviceStatus(bool on, std::string_view text) override {
    FakeCommLibrary::log.push_back(std::string(on ? "on '" : "off '") + std::string(text) + "'");
  }
  void StartDeviceStatusTimer(std::chrono::milliseconds delay) override {
    FakeCommLibrary::log.push_back("timer " + std::to_string(delay.count()));
  }
  void SettingsNotSaved(std::string_view message) override {
    FakeCommLibrary::log.push_back("not saved: " + std::string(message));
  }
  // The fake library cannot say what it is connected to (the window tests show the real one).
  void ShowConnection(std::string_view) override {}
  // registrationWorks decides whether Connection gets a registration back, which
  // AFailedRegistrationLeavesNoneToCancel turns off.
  bool Register(DeviceClass deviceClass) override {
    FakeCommLibrary::log.push_back("register " + std::string(UsbDeviceKey(deviceClass)));
    return registrationWorks;
  }
  void Unregister() override { FakeCommLibrary::log.push_back("unregister"); }
  // present is the answer to every presence query, whatever the class.
  bool IsPresent(DeviceClass deviceClass) override {
    FakeCommLibrary::log.push_back("present? " + std::string(UsbDeviceKey(deviceClass)));
    return present;
  }

  bool registrationWorks = true;
  bool present = false;
};

class ConnectionTest : public ::testing::Test {
 protected:
  // Each test starts from the default seven names, comm identifier 1 and an empty log.
  void SetUp() override {
    FakeCommLibrary::Reset();
    FakeCommLibrary::Install(comm);
  }
  int StoredCommId() { return ReadCommId(settings); }

  TempFolder folder;
  std::string settings = folder.Path("VorlikSetting.ini");
  CVorlikComm comm;
  Recorder recorder;
  // Declared after the members it is built from, since members are initialised in declaration
  // order.
  Connection connection{comm, settings, recorder, recorder};
};

TEST_F(ConnectionTest, StartSelectsTheRememberedTypeAppliesItAndStartsTheTimer) {
  // Identifier 4 is FTDIUSB, the fifth default name, so position 4 is expected to be selected.
  WriteCommId(settings, 4);
  connection.Start();

  EXPECT_EQ(connection.AccessMethods().size(), 7u);
  EXPECT_EQ(connection.AccessMethods()[4], "FTDIUSB");
  EXPECT_EQ(connection.SelectedAccessMethod(), 4);
  EXPECT_THAT(FakeCommLibrary::log,
              ElementsAre("Initiallize", "SetCommByID 4", "SetSettingFilePath",
                          "register FTDIUSBDevices", "timer 15", "timer 10"));
  EXPECT_EQ(connection.Registration(), DeviceClass::FtdiUsb);
  EXPECT_EQ(StoredCommId(), 4);
}

TEST_F(ConnectionTest, TheStoredIdIsTheOneTheLibraryReportsNotTheOneAskedFor) {
  // Start asks for identifier 1, but GetCommID reports 14. So 14 is stored, and the New Norvane
  // mode call and registration follow.
  FakeCommLibrary::reportedOverride = 14;
  connection.Start();

  EXPECT_EQ(StoredCommId(), 14);
  EXPECT_THAT(
      FakeCommLibrary::log,
      ElementsAre("Initiallize", "SetCommByID 1", "SetSettingFilePath", "SetNewNorvaneUSBMode 0",
                  "register NewNorvaneUSBDevices", "timer 15", "timer 10"));
}

TEST_F(ConnectionTest, GarbageSettingsStartOnTheFirstType) {
  // Unreadable bytes with an embedded zero; sizeof - 1 drops only the array's terminator. Start
  // still falls back to position 0 and identifier 1.
  static constexpr char kGarbage[] = "\xff\x00[Vorlik\nCommID=zz\n\x01";
  folder.Write("VorlikSetting.ini", std::string_view(kGarbage, sizeof kGarbage - 1));
  connection.Start();

  EXPECT_EQ(connection.SelectedAccessMethod(), 0);
  EXPECT_EQ(FakeCommLibrary::commId, 1);
}

TEST_F(ConnectionTest, ALibraryOfferingNothingKnownStartsNoTimer) {
  // With no known name the list is empty, so Start stops right after Initiallize.
  FakeCommLibrary::names = {L"SPI"};
  connection.Start();

  EXPECT_THAT(connection.AccessMethods(), IsEmpty());
  EXPECT_THAT(FakeCommLibrary::log, ElementsAre("Initiallize"));
}

TEST_F(ConnectionTest, AMissingLibraryIsReportedAndLeavesTheListEmpty) {
  platform::ScriptedPrompt prompt;
  // The fresh temporary folder holds no Comm.so.
  EXPECT_FALSE(connection.LoadLibrary(folder.Path("Comm.so"), prompt));
  EXPECT_THAT(prompt.MessageTexts(), ElementsAre("Load comm dll file fail!"));
  EXPECT_THAT(connection.AccessMethods(), IsEmpty());
}

TEST_F(ConnectionTest, ChoosingATypeReplacesTheRegistrationAndRefreshesAtOnce) {
  connection.Start();
  // The log is cleared so only ChooseAccessMethod's calls remain, and present makes the immediate
  // refresh report the device as on.
  FakeCommLibrary::log.clear();
  recorder.present = true;

  connection.ChooseAccessMethod(2);  // NorvaneUSB

  // Unregister comes first, then position 2 becomes identifier 3, and the presence check follows
  // right after the timer start.
  EXPECT_THAT(FakeCommLibrary::log, ElementsAre("unregister", "SetCommByID 3", "SetSettingFilePath",
                                                "register NorvaneUSBDevices", "timer 15",
                                                "present? NorvaneUSBDevices", "on 'Norvane USB'"));
  EXPECT_EQ(StoredCommId(), 3);
}

// A settings file that cannot be written used to drop the choice in silence.
TEST_F(ConnectionTest, ASettingsFileThatCannotBeWrittenIsToldOnce) {
  // Two ways to make the path unwritable: a read-only file, and a directory standing at the file's
  // path.
  struct Case {
    const char* name;
    void (*prepare)(const TempFolder& folder);
  };
  const Case cases[] = {
      {"read-only file",
       [](const TempFolder& f) {
         f.Write("VorlikSetting.ini", "[Vorlik]\r\nCommID=1\r\n");
         chmod(f.Path("VorlikSetting.ini").c_str(), 0444);
       }},
      {"folder of that name",
       [](const TempFolder& f) { std::filesystem::create_directory(f.Path("VorlikSetting.ini")); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new folder and a new Connection for each case, so no message has been shown yet when a
    // case begins.
    TempFolder here;
    c.prepare(here);
    const std::string path = here.Path("VorlikSetting.ini");
    FakeCommLibrary::Reset();
    FakeCommLibrary::Install(comm);
    Connection fresh{comm, path, recorder, recorder};
    fresh.Start();
    // Two choices cause two failed writes, yet exactly one message is expected.
    fresh.ChooseAccessMethod(2);
    fresh.ChooseAccessMethod(4);
    std::vector<std::string> told;
    for (const std::string& line : FakeCommLibrary::log)
      if (line.starts_with("not saved: ")) told.push_back(line);
    EXPECT_THAT(told, ElementsAre("not saved: " + SettingsNotSavedMessage(path)));
  }
}

TEST_F(ConnectionTest, AFailedRegistrationLeavesNoneToCancel) {
  // With no registration kept, choosing a type must not call Unregister, so the log starts at
  // SetCommByID.
  recorder.registrationWorks = false;
  connection.Start();
  EXPECT_EQ(connection.Registration(), std::nullopt);
  FakeCommLibrary::log.clear();

  connection.ChooseAccessMethod(4);
  EXPECT_EQ(FakeCommLibrary::log.front(), "SetCommByID 4");
}

// commId is what the fake's GetCommID reports; log is the whole expected sequence.
struct RefreshCase {
  const char* name;
  int commId;
  bool present;
  std::vector<std::string> log;
};

class RefreshTest : public ConnectionTest, public ::testing::WithParamInterface<RefreshCase> {};

TEST_P(RefreshTest, ShowsTheSelectedTypesDeviceWhenItIsAttached) {
  const RefreshCase& c = GetParam();
  FakeCommLibrary::commId = c.commId;
  recorder.present = c.present;
  connection.RefreshDeviceStatus();
  EXPECT_EQ(FakeCommLibrary::log, c.log);
}

// Identifier 1 (AUX) has no USB device class, so no presence query is made and the status goes
// off. Identifier 14 sends SetNewNorvaneUSBMode 0 before its query.
INSTANTIATE_TEST_SUITE_P(
    Cases, RefreshTest,
    ::testing::Values(
        RefreshCase{"FtdiPresent", 4, true, {"present? FTDIUSBDevices", "on 'FTDI USB'"}},
        RefreshCase{"FtdiAbsent", 4, false, {"present? FTDIUSBDevices", "off ''"}},
        RefreshCase{"NorvanePresent", 3, true, {"present? NorvaneUSBDevices", "on 'Norvane USB'"}},
        RefreshCase{
            "NewBoardPresent",
            14,
            true,
            {"SetNewNorvaneUSBMode 0", "present? NewNorvaneUSBDevices", "on 'New Isp Board'"}},
        RefreshCase{"AuxHasNoUsbDevice", 1, true, {"off ''"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ConnectionTest, RefreshWithoutGetCommIdTurnsTheStatusOff) {
  // Without GetCommID the selected type is unknown, so the status goes off even with a device
  // present.
  comm.fn.GetCommID = nullptr;
  recorder.present = true;
  connection.RefreshDeviceStatus();
  EXPECT_THAT(FakeCommLibrary::log, ElementsAre("off ''"));
}

// deviceClass is the class in the notice, commId the selected type, and deviceCount what
// GetDeviceCount returns.
struct NoticeCase {
  const char* name;
  bool arrival;
  DeviceClass deviceClass;
  int commId;
  int deviceCount;
  std::vector<std::string> log;
};

class NoticeTest : public ConnectionTest, public ::testing::WithParamInterface<NoticeCase> {};

TEST_P(NoticeTest, FollowsArrivalAndRemovalOfTheSelectedTypesDevice) {
  const NoticeCase& c = GetParam();
  FakeCommLibrary::commId = c.commId;
  FakeCommLibrary::deviceCount = c.deviceCount;
  if (c.arrival) {
    connection.OnDeviceArrival(c.deviceClass);
  } else {
    connection.OnDeviceRemoval(c.deviceClass);
  }
  EXPECT_EQ(FakeCommLibrary::log, c.log);
}

// An arrival of another type's device does nothing. On removal, the status goes off only when the
// low byte of the count is 0, so 0x100 counts as none. RemoveDevice is not called for a New
// Norvane board with AUX selected, while an FTDI removal with Norvane selected calls it but leaves
// the status alone.
INSTANTIATE_TEST_SUITE_P(
    Cases, NoticeTest,
    ::testing::Values(
        NoticeCase{"NorvaneArrives", true, DeviceClass::NorvaneUsb, 3, 1, {"on 'NorvaneUSB'"}},
        NoticeCase{"FtdiArrives", true, DeviceClass::FtdiUsb, 4, 1, {"on 'FTDI'"}},
        NoticeCase{"NewBoardArrives",
                   true,
                   DeviceClass::NewNorvaneUsb,
                   14,
                   1,
                   {"on 'NewNorvaneUSB'", "SetNewNorvaneUSBMode 0"}},
        NoticeCase{"ArrivalOfAnotherTypesDevice", true, DeviceClass::FtdiUsb, 3, 1, {}},
        NoticeCase{"LastNorvaneRemoved",
                   false,
                   DeviceClass::NorvaneUsb,
                   3,
                   0,
                   {"off 'NorvaneUSB'", "RemoveDevice"}},
        NoticeCase{"OneOfTwoFtdiRemoved", false, DeviceClass::FtdiUsb, 4, 1, {"RemoveDevice"}},
        NoticeCase{"OnlyTheLowByteCounts",
                   false,
                   DeviceClass::FtdiUsb,
                   4,
                   0x100,
                   {"off 'FTDI'", "RemoveDevice"}},
        NoticeCase{"NewBoardRemovedWhileAuxIsSelected",
                   false,
                   DeviceClass::NewNorvaneUsb,
                   1,
                   0,
                   {"off 'NewNorvaneUSB'"}},
        NoticeCase{"FtdiRemovedWhileNorvaneIsSelected",
                   false,
                   DeviceClass::FtdiUsb,
                   3,
                   0,
                   {"RemoveDevice"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ConnectionTest, MissingFunctionsEndTheRemovalStepsThatNeedThem) {
  // With GetCommID and GetDeviceCount gone, neither the removals nor the arrival call anything or
  // change the status.
  comm.fn.GetCommID = nullptr;
  comm.fn.GetDeviceCount = nullptr;
  connection.OnDeviceRemoval(DeviceClass::NewNorvaneUsb);
  connection.OnDeviceRemoval(DeviceClass::NorvaneUsb);
  connection.OnDeviceArrival(DeviceClass::NorvaneUsb);
  EXPECT_THAT(FakeCommLibrary::log, IsEmpty());
}

TEST_F(ConnectionTest, DebugModeXdataIsThreeWhateverTheCaseAndAnythingElseIsIsp) {
  // Each selection is sent to the library at once: "xDATA" in any letter case gives 3, "ISP" gives
  // 2, and ApplyDebugMode sends 2 again.
  connection.SelectDebugMode("xDATA");
  EXPECT_EQ(comm.selections.debugMode, kDebugModeXdata);
  connection.SelectDebugMode("ISP");
  EXPECT_EQ(comm.selections.debugMode, kDebugModeIsp);
  connection.ApplyDebugMode();
  EXPECT_THAT(FakeCommLibrary::log,
              ElementsAre("SetDebugMode 3", "SetDebugMode 2", "SetDebugMode 2"));
}

}  // namespace
}  // namespace vorlik::host
