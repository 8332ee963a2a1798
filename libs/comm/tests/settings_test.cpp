// What the library keeps for the host: comm types, slave addresses, modes, and the choice of the
// device by connection string.
#include <fstream>
#include <string>
#include <vector>

#include "common/comm/ic_types.h"
#include "libs/comm/tests/comm_test_support.h"

namespace vorlik::commlib::test {
namespace {

// One comm type: the name the library lists and the id that selects it.
struct KnownCommType {
  std::wstring name;
  uint32_t id;
};

// The host's table of comm types, in the order the library lists them.
const std::vector<KnownCommType> kKnownCommTypes = {
    {L"AUX", 1},     {L"TypeCUSB", 8},  {L"NorvaneUSB", 3}, {L"NewNorvaneUSB", 14},
    {L"FTDIUSB", 4}, {L"UsbHubI2C", 6}, {L"GFXI2C", 5},
};
// Width, in wide characters, of each name slot in the listing buffers.
constexpr size_t kEntry = 520;

// Name i starts at character i * 520 of the buffer.
TEST_F(CommLibraryTest, ListsCommTypeNamesInEntriesOf520Characters) {
  ASSERT_EQ(comm.GetCommCount(), static_cast<int32_t>(kKnownCommTypes.size()));
  for (auto fill : {&CLxComm::GetCommFile, &CLxComm::GetAllCommName}) {
    // The '#' fill makes a name written without its terminator run into '#' and fail the
    // comparison.
    std::vector<wchar_t> entries(kKnownCommTypes.size() * kEntry, L'#');
    ASSERT_EQ((comm.*fill)(entries.data()), 0);
    for (size_t i = 0; i < kKnownCommTypes.size(); ++i)
      EXPECT_EQ(std::wstring(&entries[i * kEntry]), kKnownCommTypes[i].name);
  }
  wchar_t name[kEntry];
  for (uint32_t i = 0; i < kKnownCommTypes.size(); ++i) {
    ASSERT_EQ(comm.GetCommName(i, name), 0);
    EXPECT_EQ(std::wstring(name), kKnownCommTypes[i].name);
  }
  // An index equal to the count is one past the table.
  EXPECT_EQ(comm.GetCommName(static_cast<uint32_t>(kKnownCommTypes.size()), name),
            kCommNotSupported);
}

TEST_F(CommLibraryTest, SelectsCommTypesByIdAndByIndex) {
  for (uint32_t index = 0; index < kKnownCommTypes.size(); ++index) {
    const uint32_t id = kKnownCommTypes[index].id;
    ASSERT_EQ(comm.SetCommByID(id), 0) << id;
    EXPECT_EQ(comm.GetCommID(), static_cast<int32_t>(id));
    EXPECT_EQ(comm.GetDeviceCount(), 1) << "every comm type reaches the simulated monitor";
    uint8_t id0 = 0;
    EXPECT_EQ(comm.ReadRegEx(0x0000, &id0), 0);

    // Switching to id 1 first means a matching GetCommID shows that SetCommByIndex made the
    // change, for every index except 0, whose id is already 1.
    ASSERT_EQ(comm.SetCommByID(1), 0);
    ASSERT_EQ(comm.SetCommByIndex(index), 0);
    EXPECT_EQ(comm.GetCommID(), static_cast<int32_t>(id));
  }
  // After the loop, index 6 (GFXI2C, id 5) is selected. Each refused id has to leave it in place.
  for (const uint32_t unknown : {0u, 2u, 7u, 15u, 0xFFFFFFFFu}) {
    EXPECT_EQ(comm.SetCommByID(unknown), kCommNotSupported) << unknown;
    EXPECT_EQ(comm.GetCommID(), static_cast<int32_t>(kKnownCommTypes.back().id));
  }
  EXPECT_EQ(comm.SetCommByIndex(static_cast<uint32_t>(kKnownCommTypes.size())), kCommNotSupported);
}

TEST_F(CommLibraryTest, KeepsSlaveAddressesModesAndBusSettings) {
  ASSERT_EQ(comm.SetDebugSlave(0x6A), 0);
  ASSERT_EQ(comm.SetIspSlave(0x98), 0);
  ASSERT_EQ(comm.SetIspContinuousSlave(0x96), 0);
  EXPECT_EQ(comm.GetDebugSlave(), 0x6A);
  EXPECT_EQ(comm.GetIspSlave(), 0x98);
  EXPECT_EQ(comm.GetIspContinuousSlave(), 0x96);

  ASSERT_EQ(comm.SetI2CSpeed(200), 0);
  EXPECT_EQ(comm.GetI2CSpeed(), 200);
  // A zero speed is refused with 7, and the 200 already set stays.
  EXPECT_EQ(comm.SetI2CSpeed(0), 7);
  EXPECT_EQ(comm.GetI2CSpeed(), 200);

  ASSERT_EQ(comm.SetWaitingMode(3, 10), 0);
  // The second argument is returned in the high 32 bits and the first in the low: (10 << 32) | 3.
  EXPECT_EQ(comm.GetWaitingMode(), (uint64_t{10} << 32) | 3);

  ASSERT_EQ(comm.SetSpecialCommType(1), 0);
  EXPECT_EQ(comm.GetSpecialCommType(), 1);
  // Type 2 is refused with 7, and type 1 stays.
  EXPECT_EQ(comm.SetSpecialCommType(2), 7);
  EXPECT_EQ(comm.GetSpecialCommType(), 1);
}

TEST_F(CommLibraryTest, AcceptsOnlyIspAndXdataDebugModes) {
  struct Case {
    uint32_t mode;
    int32_t result;
    int32_t reported;
  };
  for (const Case& c :
       {Case{2, 0, 2}, Case{3, 0, 3}, Case{0, 8, 3}, Case{1, 8, 3}, Case{4, 8, 3}}) {
    // Each row starts from mode 3, so a refused mode (0, 1, 4) returns 8 and the reported mode
    // stays 3.
    ASSERT_EQ(comm.SetDebugMode(3), 0);
    EXPECT_EQ(comm.SetDebugMode(c.mode), c.result) << c.mode;
    EXPECT_EQ(comm.GetDebugMode(), c.reported) << c.mode;
  }
}

TEST_F(CommLibraryTest, EnteringIspModeSwitchesTheDebugMode) {
  EXPECT_EQ(comm.ScalerStop(), 0);
  EXPECT_EQ(comm.GetDebugMode(), 3);
  // EnterIspMode moves the debug mode to 2, and SetDebugMode(3) moves it back.
  EXPECT_EQ(comm.EnterIspMode(10), 0);
  EXPECT_EQ(comm.GetDebugMode(), 2);
  EXPECT_EQ(comm.ScalerRun(), 0);
  EXPECT_EQ(comm.ResetFirmware(), 0);
  EXPECT_EQ(comm.SetDebugMode(3), 0);
  EXPECT_EQ(comm.GetDebugMode(), 3);
}

TEST(CommLibraryStartTest, FreshLibraryStartsWithItsDefaults) {
  // The client runs in a fresh process, so nothing set by the other tests reaches it.
  const ClientRun run = RunClient({"info"}, {{"VORLIK_SIM_STATE", "none"}});
  ASSERT_EQ(run.status, 0);
  EXPECT_EQ(run.output, "comm=1 debug=6A isp=94 ispc=96 mode=3 speed=100 wait=0,0 devices=1\n");
}

// The identification byte 0x0000 a client reads, or its failure.
std::string Id0Read(const std::vector<std::string>& setup) {
  std::vector<std::string> arguments = setup;
  // The setup arguments come first, and "read 0" is always the last command.
  arguments.insert(arguments.end(), {"read", "0"});
  const ClientRun run = RunClient(arguments, {{"VORLIK_SIM_STATE", "none"}});
  return run.status == 0 ? run.output : "failed";
}

std::string Id0Of(int icType) {
  char text[8];
  // Two uppercase hex digits and a newline, matching the client's output for a read, e.g. 0x3C
  // gives "3C\n".
  std::snprintf(text, sizeof text, "%02X\n", comm::FindIcType(icType)->id0);
  return text;
}

// With no arguments, or with a settings file lacking a Comm section, the default chip 65 is used.
// A file's Connection=sim:45 gives chip 45, and --cmdline wins over the file whichever comes
// first.
TEST(CommLibraryStartTest, ConnectionComesFromCommandLineThenSettingsFileThenDefault) {
  TemporaryFolder folder;
  const std::string settings = (folder / "VorlikSetting.ini").string();
  std::ofstream(settings) << "[Vorlik]\r\nCommID=3\r\n[Comm]\r\nConnection=sim:45\r\n";
  const std::string noComm = (folder / "Other.ini").string();
  std::ofstream(noComm) << "[Vorlik]\r\nCommID=3\r\n";

  EXPECT_EQ(Id0Read({}), Id0Of(65));
  EXPECT_EQ(Id0Read({"--settings", noComm}), Id0Of(65));
  EXPECT_EQ(Id0Read({"--settings", settings}), Id0Of(45));
  EXPECT_EQ(Id0Read({"--cmdline", "sim:47", "--settings", settings}), Id0Of(47));
  EXPECT_EQ(Id0Read({"--settings", settings, "--cmdline", "sim:47"}), Id0Of(47));
}

TEST_F(CommLibraryTest, ConnectionThatCannotBeOpenedFailsDeviceOperationsOnly) {
  for (const wchar_t* connection :
       {L"usb:0", L"sim:99", L"sim:65,fault=sometimes", L"sim:65,colour=blue", L":65"}) {
    EXPECT_EQ(comm.SetCmdLine(connection), kCommNotSupported) << connection;
    uint8_t value = 0;
    EXPECT_EQ(comm.ReadRegEx(0x0000, &value), kCommNotSupported) << connection;
    EXPECT_EQ(comm.ScalerStop(), kCommNotSupported) << connection;
    EXPECT_EQ(comm.GetDeviceCount(), 0) << connection;
    EXPECT_EQ(comm.SetCommByID(4), 0);
    EXPECT_EQ(comm.GetCommID(), 4);
  }
  // A bare "sim" opens the default chip, 65.
  ASSERT_EQ(comm.SetCmdLine(L"sim"), 0);
  uint8_t id0 = 0;
  EXPECT_EQ(comm.ReadRegEx(0x0000, &id0), 0);
  EXPECT_EQ(id0, comm::FindIcType(65)->id0);
}

}  // namespace
}  // namespace vorlik::commlib::test
