/*
 * Tests the sequencing in CVorlikComm of ScalerStop, ScalerRun, ApplySlaveAddresses, ResetIc,
 * EnterIspMode and IdentifyChip. The fake library in Install keeps its state in Device, and each
 * test sets that state to pick a path. Notices act as a window would: they record the identified
 * type and save or restore the bus through a BusSettingsKeeper, logging beside the library calls
 * so the order of both is checked. comm.sleep is replaced with a recorder, so poll loops run at
 * once and their delays can be counted.
 */
#include "host/core/vorlik_comm.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/core/bus_settings.h"
#include "host/core/tests/call_entry.h"

namespace vorlik::host {
namespace {

using testing::CallEntry;

using ::testing::ElementsAre;
using ::testing::IsSupersetOf;

// A controller behind the library's functions: answers like the real library and logs every call
// together with the notices, so the order of both can be checked.
struct Device {
  static inline std::vector<std::string> log;
  // Reported by GetDebugMode and overwritten by SetDebugMode and EnterIspMode. The test comment
  // below ties 3 to Xdata.
  static inline int32_t debugMode = 3;
  static inline int32_t commId = 1;
  static inline uint8_t id0 = 0x61, id1 = 0x31;  // IC type 65, revision 1
  // Each failing poll decrements this and returns 0x0B0E without a value.
  static inline int failingPolls = 0;            // ReadRegEx(0) fails this often after ISP
  static inline uint32_t speed = 100;
  // The two SetWaitingMode arguments packed together, b in the high 32 bits and a in the low.
  static inline uint64_t waitingMode = 0;

  // Static inline fields outlive a test, and the loops below reuse one fixture, so each case calls
  // this too.
  static void Reset() {
    log.clear();
    debugMode = 3;
    commId = 1;
    id0 = 0x61;
    id1 = 0x31;
    failingPolls = 0;
    speed = 100;
    waitingMode = 0;
  }
  static void Log(const char* name, std::initializer_list<uint32_t> args = {}) {
    log.push_back(CallEntry(name, args));
  }
};

void Install(CLxComm& comm) {
  auto& fn = comm.fn;
  fn.GetDebugMode = [] { return Device::debugMode; };
  fn.SetDebugMode = [](uint32_t m) {
    Device::Log("SetDebugMode", {m});
    Device::debugMode = static_cast<int32_t>(m);
    return 0;
  };
  fn.GetCommID = [] { return Device::commId; };
  fn.AutoDetectSlaveAddr = [] { return Device::Log("AutoDetectSlaveAddr"), 0; };
  fn.SetIspSlave = [](uint32_t a) { return Device::Log("SetIspSlave", {a}), 0; };
  fn.SetIspContinuousSlave = [](uint32_t a) {
    return Device::Log("SetIspContinuousSlave", {a}), 0;
  };
  fn.SetDebugSlave = [](uint32_t a) { return Device::Log("SetDebugSlave", {a}), 0; };
  fn.ScalerStop = [] { return Device::Log("ScalerStop"), 0; };
  fn.ScalerRun = [] { return Device::Log("ScalerRun"), 0; };
  fn.EnterIspMode = [](uint32_t n) {
    Device::Log("EnterIspMode", {n});
    Device::debugMode = 2;
    return 0;
  };
  fn.ReadReg = [](uint32_t a, uint8_t* v) {
    Device::Log("ReadReg", {a});
    *v = 0x07;
    return 0;
  };
  fn.WriteReg = [](uint32_t a, uint32_t v) { return Device::Log("WriteReg", {a, v}), 0; };
  fn.ReadRegEx = [](uint32_t a, uint8_t* v) {
    Device::Log("ReadRegEx", {a});
    if (a == 0 && Device::failingPolls > 0) {
      --Device::failingPolls;
      return 0x0B0E;
    }
    *v = a == 0 ? Device::id0 : a == 0x0F ? Device::id1 : 0;
    return 0;
  };
  fn.WriteRegBitEx = [](uint32_t a, uint32_t k, uint32_t s) {
    return Device::Log("WriteRegBitEx", {a, k, s}), 0;
  };
  fn.WriteMcuRegBit = [](uint32_t a, uint32_t k, uint32_t s) {
    return Device::Log("WriteMcuRegBit", {a, k, s}), 0;
  };
  fn.SetI2CSpeed = [](uint32_t s) {
    Device::Log("SetI2CSpeed", {s});
    Device::speed = s;
    return 0;
  };
  fn.GetI2CSpeed = [] { return static_cast<int32_t>(Device::speed); };
  fn.SetWaitingMode = [](uint32_t a, uint32_t b) {
    Device::Log("SetWaitingMode", {a, b});
    Device::waitingMode = (uint64_t{b} << 32) | a;
    return 0;
  };
  fn.GetWaitingMode = [] { return Device::waitingMode; };
}

// The notices as a window would act on them, logged beside the library calls.
class Notices : public HostNotices {
 public:
  explicit Notices(CVorlikComm& comm) : comm_(comm) {}
  void ChipIdentified(int icType, int revision) override {
    Device::Log("notice:ChipIdentified", {uint32_t(icType), uint32_t(revision)});
    comm_.selections.lastIcType = icType;
  }
  void SaveBusSettings() override {
    Device::Log("notice:SaveBusSettings");
    // The keeper stores comm's bus settings so that Restore can put them back after ISP work.
    keeper_.Save(comm_);
  }
  void RestoreBusSettings() override {
    Device::Log("notice:RestoreBusSettings");
    keeper_.Restore(comm_);
  }
  void RunSecondChipScript() override { Device::Log("notice:RunSecondChipScript"); }
  void DebugMessageNotice() override { Device::Log("notice:DebugMessage"); }

 private:
  CVorlikComm& comm_;
  BusSettingsKeeper keeper_;
};

class VorlikCommTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Device::Reset();
    Install(comm);
    comm.mainWindow = &notices;
    // Records each delay instead of sleeping, so tests can count polls and check their length.
    comm.sleep = [this](std::chrono::milliseconds d) { sleeps.push_back(d); };
  }
  size_t CountOf(const std::string& entry) const {
    return std::count(Device::log.begin(), Device::log.end(), entry);
  }

  CVorlikComm comm;
  Notices notices{comm};
  std::vector<std::chrono::milliseconds> sleeps;
};

TEST_F(VorlikCommTest, ScalerStopAppliesAddressesStopsAndIdentifies) {
  EXPECT_EQ(comm.ScalerStop(), 0);
  // With defaults the slave address is auto-detected. The ID registers 0 and 0x0F are read between
  // ReadReg 9F and WriteReg 9F 7. The notice carries type 0x41, which is 65, and revision 1.
  EXPECT_THAT(Device::log, ElementsAre("notice:DebugMessage", "AutoDetectSlaveAddr", "ScalerStop",
                                       "ReadReg 9F", "ReadRegEx 0", "ReadRegEx F", "WriteReg 9F 7",
                                       "notice:ChipIdentified 41 1"));
  EXPECT_EQ(comm.selections.lastIcType, 65);
  // The mode has not changed, so there is no poll loop and no sleep.
  EXPECT_TRUE(sleeps.empty());
}

TEST_F(VorlikCommTest, FixedSlaveAddressesAreSetInOrder) {
  comm.selections.autoDetectSlaveAddr = false;
  comm.ApplySlaveAddresses();
  // The defaults are set one at a time, ISP slave first and debug slave last.
  EXPECT_THAT(Device::log,
              ElementsAre("SetIspSlave 94", "SetIspContinuousSlave 96", "SetDebugSlave 6A"));
}

TEST_F(VorlikCommTest, LeavingIspIsDetectedOnlyForTheDescribedModePairs) {
  struct Case {
    int32_t last, current;
    bool waits;
  };
  // A wait is expected when moving from 2 to 1, 3 or 4, or from 4 to 1 or 3. It is not expected
  // when the mode is unchanged, when moving from 4 to 2, or when starting from 3 or 1.
  const Case cases[] = {{2, 1, true},  {2, 3, true},  {2, 4, true},  {4, 1, true},
                        {4, 3, true},  {2, 2, false}, {4, 4, false}, {4, 2, false},
                        {3, 2, false}, {3, 3, false}, {1, 3, false}};
  for (const auto& c : cases) {
    Device::Reset();
    sleeps.clear();
    comm.lastDebugMode = c.last;
    Device::debugMode = c.current;
    comm.ScalerStop();
    // The wait shows up as the EnterIspMode 10 issued by ResetIc.
    EXPECT_EQ(CountOf("EnterIspMode A") == 1, c.waits) << c.last << "->" << c.current;
  }
}

TEST_F(VorlikCommTest, ScalerStopAfterIspGivesUpAfterThirtyPollsAndRemembersTheMode) {
  comm.lastDebugMode = 2;
  Device::failingPolls = 1000;
  Device::debugMode = 3;
  // ResetIc puts the selected mode (Xdata) back, so the library reports 3 afterwards.
  EXPECT_EQ(comm.ScalerStop(), 0x0B0E);
  EXPECT_EQ(sleeps.size(), 30u);
  for (auto d : sleeps) EXPECT_EQ(d, std::chrono::milliseconds(100));
  EXPECT_EQ(CountOf("ReadRegEx 0"), 30u + 1u);  // 30 polls, and the identification inside ResetIc
  // The mode after ResetIc is remembered, so the next ScalerStop sees no change of mode and does
  // not poll.
  EXPECT_EQ(comm.lastDebugMode, 3);

  sleeps.clear();
  Device::failingPolls = 0;
  EXPECT_EQ(comm.ScalerStop(), 0);
  EXPECT_TRUE(sleeps.empty());
}

TEST_F(VorlikCommTest, ScalerStopAfterIspContinuesOnceTheControllerAnswers) {
  comm.lastDebugMode = 2;
  Device::debugMode = 3;
  Device::failingPolls = 3;
  EXPECT_EQ(comm.ScalerStop(), 0);
  // The identification inside ResetIc consumed one failing read; two polls failed, the third won.
  EXPECT_EQ(sleeps.size(), 3u);
  EXPECT_EQ(Device::log.back(), "notice:ChipIdentified 41 1");
}

TEST_F(VorlikCommTest, MissingReadDuringThePollCountsAsResultSix) {
  comm.lastDebugMode = 2;
  Device::debugMode = 3;
  comm.fn.ReadRegEx = nullptr;
  // A missing ReadRegEx fails every poll, so the loop still runs all 30 times and returns
  // kMissing.
  EXPECT_EQ(comm.ScalerStop(), CLxComm::kMissing);
  EXPECT_EQ(sleeps.size(), 30u);
}

TEST_F(VorlikCommTest, UsbBridgeInIspSavesBusSettingsAndScalerRunRestoresThem) {
  Device::commId = 14;
  Device::speed = 400;
  // Waiting mode a=3, b=7, packed as the fake packs it, so that ScalerRun's restore can be
  // checked.
  Device::waitingMode = (uint64_t{7} << 32) | 3;
  comm.selections.debugMode = kDebugModeIsp;

  EXPECT_EQ(comm.ScalerStop(), 0);
  EXPECT_THAT(Device::log,
              IsSupersetOf({"notice:SaveBusSettings", "SetI2CSpeed C8", "SetWaitingMode 0 A"}));
  // 0xC8 is 200, the speed set for the ISP work.
  EXPECT_EQ(Device::speed, 200u);

  EXPECT_EQ(comm.ScalerRun(), 0);
  EXPECT_EQ(Device::speed, 400u);
  EXPECT_EQ(Device::waitingMode, (uint64_t{7} << 32) | 3);
}

TEST_F(VorlikCommTest, BusSettingsAreOnlyTouchedForUsbBridgesInIsp) {
  struct Case {
    int32_t commId;
    int debugMode;
    bool touched;
  };
  // Only comm IDs 3 and 14 in ISP mode get the slower bus. The same ID 14 in Xdata mode, and IDs 4
  // and 1 in ISP, are left alone.
  const Case cases[] = {{3, kDebugModeIsp, true},
                        {14, kDebugModeIsp, true},
                        {14, kDebugModeXdata, false},
                        {4, kDebugModeIsp, false},
                        {1, kDebugModeIsp, false}};
  for (const auto& c : cases) {
    Device::Reset();
    Device::commId = c.commId;
    comm.selections.debugMode = c.debugMode;
    comm.ScalerStop();
    EXPECT_EQ(CountOf("SetI2CSpeed C8") == 1, c.touched) << c.commId;
  }
}

TEST_F(VorlikCommTest, MissingWaitingModeStopsScalerStopWithResultSix) {
  Device::commId = 3;
  comm.selections.debugMode = kDebugModeIsp;
  comm.fn.SetWaitingMode = nullptr;
  EXPECT_EQ(comm.ScalerStop(), CLxComm::kMissing);
  // The bus is prepared before the stop, and a failure there returns before the library's
  // ScalerStop is called.
  EXPECT_EQ(CountOf("ScalerStop"), 0u);
}

TEST_F(VorlikCommTest, EnterIspModePreparesTheBusWhateverTheDebugMode) {
  Device::commId = 3;
  comm.selections.debugMode = kDebugModeXdata;
  EXPECT_EQ(comm.EnterIspMode(10), 0);
  // The bus is prepared even though the selected mode is Xdata.
  EXPECT_THAT(Device::log, IsSupersetOf({"notice:SaveBusSettings", "SetI2CSpeed C8",
                                         "SetWaitingMode 0 A", "EnterIspMode A"}));
  // Identified without telling the window.
  EXPECT_EQ(CountOf("notice:ChipIdentified 41 1"), 0u);
}

TEST_F(VorlikCommTest, TwoChipSpecialCommRunsTheSecondChipScript) {
  comm.selections.twoChipType = 3;
  comm.ScalerStop();
  comm.EnterIspMode(10);
  // With two-chip type 3, ScalerStop and EnterIspMode each send one script request.
  EXPECT_EQ(CountOf("notice:RunSecondChipScript"), 2u);
}

TEST_F(VorlikCommTest, ResetIcSequence) {
  Device::commId = 3;
  comm.selections.lastIcType = 74;
  EXPECT_EQ(comm.ResetIc(), 0);
  std::vector<std::string> order;
  // Keeps only the setting, writing and ISP calls and the restore notice, so that the reads do not
  // hide the order.
  for (const auto& e : Device::log)
    if (e.rfind("Set", 0) == 0 || e.rfind("Write", 0) == 0 || e.rfind("Enter", 0) == 0 ||
        e == "notice:RestoreBusSettings")
      order.push_back(e);
  // The restore puts back the speed 0x64 and waiting mode 0/0 that were in place before. Debug
  // mode 3 is selected last.
  EXPECT_THAT(order, ElementsAre("SetDebugMode 2", "SetI2CSpeed C8", "SetWaitingMode 0 A",
                                 "EnterIspMode A", "WriteReg 9F 7", "WriteRegBitEx A BF 40",
                                 "WriteMcuRegBit EE FD 2", "notice:RestoreBusSettings",
                                 "SetWaitingMode 0 0", "SetI2CSpeed 64", "SetDebugMode 3"));
}

TEST_F(VorlikCommTest, ResetIcIdentifiesWhenNoControllerIsKnown) {
  comm.selections.lastIcType = 0;
  EXPECT_EQ(comm.ResetIc(), 0);
  // With no known type, ResetIc identifies the chip and tells the window. The WriteRegBitEx step
  // seen with type 74 is skipped.
  EXPECT_EQ(CountOf("notice:ChipIdentified 41 1"), 1u);
  EXPECT_EQ(CountOf("WriteRegBitEx A BF 40"), 0u);
}

TEST_F(VorlikCommTest, IdentifyChipAcceptsSupportedTypesAndTheTwoChipException) {
  struct Case {
    uint8_t id0, id1;
    int twoChipType;
    int32_t result;
  };
  // An unsupported type returns 0x1E. Type 54 is accepted only when two-chip type 2 or 3 is
  // selected, and type 74 is refused even then.
  const Case cases[] = {
      {0x61, 0x31, 0, 0},     // 65 supported
      {0x4D, 0x22, 0, 0},     // 45 supported
      {0x56, 0x21, 0, 0x1E},  // 54 not supported
      {0x56, 0x21, 2, 0},     // ... but accepted as the second chip
      {0x56, 0x21, 3, 0},    {0x56, 0x21, 1, 0x1E},
      {0x6A, 0x31, 3, 0x1E},  // 74: not one of the second-chip families
      {0x61, 0x21, 0, 0x1E},  // unknown family
      {0x00, 0x00, 2, 0x1E},
  };
  for (const auto& c : cases) {
    Device::Reset();
    Device::id0 = c.id0;
    Device::id1 = c.id1;
    comm.selections.twoChipType = c.twoChipType;
    EXPECT_EQ(comm.IdentifyChip(true), c.result) << int(c.id0) << "/" << c.twoChipType;
    // WriteReg 9F 7 is sent once on every path, whether identification succeeds or fails.
    EXPECT_EQ(CountOf("WriteReg 9F 7"), 1u);
  }
}

}  // namespace
}  // namespace vorlik::host
