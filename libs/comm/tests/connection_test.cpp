// What the library is connected to: the connection of each comm type, what it says about it, the
// slave addresses and debug mode reaching the bus, and the record of the transfers.
#include <array>
#include <fstream>
#include <string>
#include <vector>

#include "common/comm/ic_types.h"
#include "libs/comm/tests/comm_test_support.h"

namespace vorlik::commlib::test {
namespace {

uint8_t Id0Of(int icType) {
  return comm::FindIcType(icType)->id0;
}

TEST_F(CommLibraryTest, SlaveAddressesAndDebugModeReachTheBus) {
  ASSERT_EQ(comm.SetCmdLine(L"sim:65,chip2=45"), 0);
  struct Case {
    uint32_t mode, debugSlave, ispSlave;
    int32_t result;
    int chip;
  };
  for (const Case& c :
       {Case{3, 0x6A, 0x94, 0, 65}, Case{3, 0x6E, 0x94, 0, 45}, Case{3, 0x70, 0x94, kNoAck, 0},
        Case{2, 0x6E, 0x94, 0, 65}, Case{2, 0x6A, 0x98, 0, 45}, Case{2, 0x6A, 0x50, kNoAck, 0}}) {
    ASSERT_EQ(comm.SetDebugMode(c.mode), 0);
    ASSERT_EQ(comm.SetDebugSlave(c.debugSlave), 0);
    ASSERT_EQ(comm.SetIspSlave(c.ispSlave), 0);
    uint8_t id0 = 0;
    EXPECT_EQ(comm.ReadRegEx(0x0000, &id0), c.result) << c.mode << " " << c.debugSlave;
    if (c.result == 0) {
      EXPECT_EQ(id0, Id0Of(c.chip)) << c.mode << " " << c.debugSlave;
    }
    const std::vector<CommTransfer> last = comm.ReadTraffic(0);
    ASSERT_FALSE(last.empty());
    EXPECT_EQ(last.back().slave, c.mode == 2 ? c.ispSlave : c.debugSlave);
  }
}

// Auto-detection keeps the addresses set while the controller answers there, else finds the
// first or the second controller's; when nothing answers, or the bus fails otherwise, the
// addresses set stay and the bus's answer is given.
TEST_F(CommLibraryTest, AutoDetectionKeepsTheAddressesTheControllerAnswersAt) {
  using Slaves = std::array<uint8_t, 3>;
  constexpr Slaves kNowhere{0x70, 0x50, 0x52};
  struct Case {
    const wchar_t* connection;
    Slaves set;
    int32_t result;  // -1: a failure other than silence
    Slaves kept;
    std::vector<uint8_t> tried;  // the debug slaves asked, in order
  };
  const Case cases[] = {
      {L"sim:65,chip2=45", {0x6E, 0x98, 0x9A}, 0, {0x6E, 0x98, 0x9A}, {0x6E}},
      {L"sim:65,chip2=45", kNowhere, 0, {0x6A, 0x94, 0x96}, {0x70, 0x6A}},
      {L"sim:65,fault=nack", kNowhere, kNoAck, kNowhere, {0x70, 0x6A, 0x6E}},
      {L"sim:65,fault=busy", kNowhere, -1, kNowhere, {0x70}},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(comm.SetCmdLine(c.connection), 0);
    ASSERT_EQ(comm.SetDebugMode(3), 0);
    ASSERT_EQ(comm.SetDebugSlave(c.set[0]), 0);
    ASSERT_EQ(comm.SetIspSlave(c.set[1]), 0);
    ASSERT_EQ(comm.SetIspContinuousSlave(c.set[2]), 0);
    const std::vector<CommTransfer> before = comm.ReadTraffic(0);
    const int32_t result = comm.AutoDetectSlaveAddr();
    if (c.result < 0) {
      EXPECT_NE(result, 0);
      EXPECT_NE(result, kNoAck);
    } else {
      EXPECT_EQ(result, c.result);
    }
    EXPECT_EQ((Slaves{comm.GetDebugSlave(), comm.GetIspSlave(), comm.GetIspContinuousSlave()}),
              c.kept);
    std::vector<uint8_t> tried;
    for (const CommTransfer& transfer :
         comm.ReadTraffic(before.empty() ? 0 : before.back().sequence))
      if (tried.empty() || tried.back() != transfer.slave) tried.push_back(transfer.slave);
    EXPECT_EQ(tried, c.tried);
  }
  ASSERT_EQ(comm.SetCmdLine(L"sim:65"), 0);
  ASSERT_EQ(comm.SetDebugSlave(0x6A), 0);
  ASSERT_EQ(comm.SetIspSlave(0x94), 0);
  ASSERT_EQ(comm.SetIspContinuousSlave(0x96), 0);
}

TEST_F(CommLibraryTest, EveryTransferIsRecordedInOrder) {
  const std::vector<CommTransfer> before = comm.ReadTraffic(0);
  const uint64_t after = before.empty() ? 0 : before.back().sequence;
  uint8_t id0 = 0;
  ASSERT_EQ(comm.ReadRegEx(0x0000, &id0), 0);
  ASSERT_EQ(comm.WriteRegEx(0x0010, 0x5A), 0);
  const std::vector<CommTransfer> transfers = comm.ReadTraffic(after);
  ASSERT_EQ(transfers.size(), 2u);
  EXPECT_EQ(transfers[0].sequence, after + 1);
  EXPECT_EQ(transfers[1].sequence, after + 2);
  EXPECT_EQ(std::string(transfers[0].transport), "sim");
  EXPECT_EQ(transfers[0].slave, 0x6A);
  EXPECT_EQ(transfers[0].reads, 1);
  EXPECT_EQ(transfers[0].inLength, 2u);
  EXPECT_EQ(transfers[0].in[1], id0) << "the answer after its status byte";
  EXPECT_EQ(transfers[1].outLength, 4u) << "opcode, two address bytes, the value";
  EXPECT_EQ(transfers[1].out[3], 0x5A);
  EXPECT_EQ(transfers[1].result, 0);
}

// A host in which nothing reads the record turns it off: its transfers are not kept, the
// operations work as before, and transfers are kept again, in sequence, once it is back on.
TEST_F(CommLibraryTest, TransfersAreNotRecordedWhileTheRecordIsNotKept) {
  const std::vector<CommTransfer> before = comm.ReadTraffic(0);
  const uint64_t after = before.empty() ? 0 : before.back().sequence;
  comm.KeepTraffic(false);
  uint8_t id0 = 0;
  ASSERT_EQ(comm.ReadRegEx(0x0000, &id0), 0);
  ASSERT_EQ(comm.WriteRegEx(0x0010, 0x5A), 0);
  uint8_t scratch = 0;
  ASSERT_EQ(comm.ReadRegEx(0x0010, &scratch), 0);
  EXPECT_EQ(scratch, 0x5A);
  EXPECT_TRUE(comm.ReadTraffic(after).empty());
  comm.KeepTraffic(true);
  ASSERT_EQ(comm.ReadRegEx(0x0000, &id0), 0);
  const std::vector<CommTransfer> kept = comm.ReadTraffic(after);
  ASSERT_EQ(kept.size(), 1u);
  EXPECT_EQ(kept[0].sequence, after + 1);
  EXPECT_EQ(kept[0].reads, 1);
}

TEST_F(CommLibraryTest, TheConnectionSaysWhatItIs) {
  ASSERT_EQ(comm.SetCmdLine(L"sim:45"), 0);
  EXPECT_EQ(comm.ConnectionText(), L"Simulated monitor (sim:45)");
  EXPECT_TRUE(comm.IsSimulatedConnection());
  ASSERT_EQ(comm.SetCmdLine(L"sim:65,chip2=47,bus-khz=400"), 0);
  EXPECT_EQ(comm.ConnectionText(), L"Simulated monitor (sim:65,chip2=47)");
  EXPECT_EQ(comm.SetCmdLine(L"sim:65,chip2=65"), kCommNotSupported);
  EXPECT_EQ(comm.ConnectionText(),
            L"sim:65,chip2=65: the second controller must be another chip than the first");
  EXPECT_FALSE(comm.IsSimulatedConnection()) << "nothing is connected";
}

TEST(CommLibraryStartTest, EachCommTypeUsesItsOwnConnection) {
  TemporaryFolder folder;
  const std::string settings = (folder / "VorlikSetting.ini").string();
  std::ofstream(settings) << "[Comm]\r\nConnection=sim:47\r\nFTDIUSB=sim:45\r\nGFXI2C=gpu:1\r\n";
  struct Case {
    const char* commId;
    const char* printed;
  };
  for (const Case& c : {
           Case{"1", "Simulated monitor (sim:47) [simulated]\n"},
           Case{"4", "Simulated monitor (sim:45) [simulated]\n"},
           Case{"5", "gpu:1: unknown transport \"gpu\""},
       }) {
    const ClientRun run = RunClient({"--settings", settings, "comm", c.commId, "connection"},
                                    {{"VORLIK_SIM_STATE", "none"}});
    EXPECT_EQ(run.status, 0) << c.commId;
    EXPECT_EQ(run.output.rfind(c.printed, 0), 0u) << c.commId << ": " << run.output;
  }
  // Without a settings file every comm type reaches the simulated monitor, and says so.
  const ClientRun fresh = RunClient({"comm", "4", "connection"}, {{"VORLIK_SIM_STATE", "none"}});
  EXPECT_EQ(fresh.output, "Simulated monitor (sim:65) [simulated]\n");
  // A comm type whose connection cannot be opened fails its device operations.
  const ClientRun broken =
      RunClient({"--settings", settings, "comm", "5", "read", "0"}, {{"VORLIK_SIM_STATE", "none"}});
  EXPECT_EQ(broken.status, 1);
}

}  // namespace
}  // namespace vorlik::commlib::test
