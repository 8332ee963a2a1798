/*
 * Tests the two-chip switch against a fake library. Install puts a logging lambda in each of
 * comm's library functions, and each lambda answers from Device's static fields, so every test can
 * check the exact order of calls in Device::log. Notices write bus save and restore and script
 * requests into the same log, so their place among the library calls is checked too. SetUp resets
 * Device first, because its static fields outlive each fixture. It then gives the switcher six
 * entries: Normal, and entries of types 1, 2 and 3 that share the addresses 0x98, 0x9A and 0x6E
 * and differ only in their script.
 */
#include "host/core/two_chip_switch.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "host/core/tests/call_entry.h"

namespace vorlik::host {
namespace {

using testing::CallEntry;

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// A library that logs every call the two-chip switch makes, in order, and answers as told.
struct Device {
  // Each entry is the call name followed by its arguments in hex, as the expectations show:
  // "I2CMasterWrite 6A 3 1 98" is slave 0x6A, register 3, one byte, data 0x98.
  static inline std::vector<std::string> log;
  static inline int32_t masterWriteResult = 0;
  static inline int failMasterWriteAt = -1;  // the n-th write (from 0) fails with 0x0B0E
  // Counts every I2CMasterWrite since Reset and is compared with failMasterWriteAt before it is
  // incremented. Setting failMasterWriteAt to the current count therefore fails the very next
  // write.
  static inline int masterWrites = 0;
  // When false, the fake I2CMasterRead returns 0x0B0E, so the probe finds no second chip and the
  // switch must write the addresses.
  static inline bool secondAnswers = false;  // I2CMasterRead finds the second chip
  // Returned by the fake ScalerStop; set to 0x0B0E to make a script run stop early.
  static inline int32_t scalerStopResult = 0;

  // Static inline fields keep their values from test to test, so SetUp must call this before
  // installing the fakes.
  static void Reset() {
    log.clear();
    masterWriteResult = 0;
    failMasterWriteAt = -1;
    masterWrites = 0;
    secondAnswers = false;
    scalerStopResult = 0;
  }
  static void Log(const char* name, std::initializer_list<uint32_t> args = {}) {
    log.push_back(CallEntry(name, args));
  }
};

// Getters answer fixed values: debug mode 3, comm ID 1, I2C speed 100 and waiting mode 0.
// ReadRegEx reports IC type 65, so identification during a switch always sees the first chip.
void Install(CLxComm& comm) {
  auto& fn = comm.fn;
  fn.SetSpecialCommType = [](uint32_t t) { return Device::Log("SetSpecialCommType", {t}), 0; };
  fn.SetIspSlave = [](uint32_t a) { return Device::Log("SetIspSlave", {a}), 0; };
  fn.SetIspContinuousSlave = [](uint32_t a) {
    return Device::Log("SetIspContinuousSlave", {a}), 0;
  };
  fn.SetDebugSlave = [](uint32_t a) { return Device::Log("SetDebugSlave", {a}), 0; };
  fn.AutoDetectSlaveAddr = [] { return Device::Log("AutoDetectSlaveAddr"), 0; };
  fn.ScalerStop = [] { return Device::Log("ScalerStop"), Device::scalerStopResult; };
  fn.SetI2CSpeed = [](uint32_t s) { return Device::Log("SetI2CSpeed", {s}), 0; };
  fn.GetI2CSpeed = [] { return 100; };
  fn.SetWaitingMode = [](uint32_t a, uint32_t b) {
    return Device::Log("SetWaitingMode", {a, b}), 0;
  };
  fn.GetWaitingMode = [] { return uint64_t{0}; };
  fn.GetDebugMode = [] { return 3; };
  fn.GetCommID = [] { return 1; };
  fn.ReadReg = [](uint32_t, uint8_t* v) { return *v = 0, 0; };
  fn.WriteReg = [](uint32_t a, uint32_t v) { return Device::Log("WriteReg", {a, v}), 0; };
  fn.ReadRegEx = [](uint32_t a, uint8_t* v) {
    *v = a == 0 ? 0x61 : a == 0x0F ? 0x31 : 0;  // IC type 65
    return 0;
  };
  fn.I2CMasterInitial = [](uint32_t m) { return Device::Log("I2CMasterInitial", {m}), 0; };
  // Logs the slave, register and count, but not the data; only the return code tells the switch
  // whether the chip answered.
  fn.I2CMasterRead = [](uint32_t s, uint32_t a, uint32_t n, uint8_t* b) {
    Device::Log("I2CMasterRead", {s, a, n});
    b[0] = 0;
    return Device::secondAnswers ? 0 : 0x0B0E;
  };
  // Only the first data byte is logged, because every write in these tests has a count of 1.
  fn.I2CMasterWrite = [](uint32_t s, uint32_t a, uint32_t n, const uint8_t* d) {
    Device::Log("I2CMasterWrite", {s, a, n, d[0]});
    return Device::masterWrites++ == Device::failMasterWriteAt ? 0x0B0E : 0;
  };
}

class Notices : public HostNotices {
 public:
  void ChipIdentified(int icType, int) override {
    Device::Log("notice:ChipIdentified", {uint32_t(icType)});
  }
  void SaveBusSettings() override { Device::Log("notice:SaveBusSettings"); }
  void RestoreBusSettings() override { Device::Log("notice:RestoreBusSettings"); }
  void RunSecondChipScript() override {
    Device::Log("notice:RunSecondChipScript");
    // A test can set onScript to call back into the switcher while a switch is still running.
    if (onScript) onScript();
  }
  void DebugMessageNotice() override {}
  std::function<void()> onScript;  // what the window does on message 1146
};

class TwoChipSwitchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Device::Reset();
    Install(comm);
    comm.mainWindow = &notices;
    TwoChipTable table;
    table.Add(NormalTwoChipEntry());
    table.Add({2, "Master", 0x98, 0x9A, 0x6E, ""});
    table.Add({3, "Special", 0x98, 0x9A, 0x6E, "4, _AUTOINC, 0x30, 0x05"});
    table.Add({1, "Plain", 0x98, 0x9A, 0x6E, ""});
    // This script does not translate, so Apply must fail before it writes anything.
    table.Add({2, "Broken", 0x98, 0x9A, 0x6E, "this is no script("});
    // It writes register 0x31 with 6, which tells its writes apart from Special's register 0x30
    // with 5.
    table.Add({2, "MasterScript", 0x98, 0x9A, 0x6E, "4, _AUTOINC, 0x31, 0x06"});
    switcher.SetTable(std::move(table));
  }
  // The writes through the I2C master, in order.
  std::vector<std::string> MasterWrites() const {
    std::vector<std::string> writes;
    for (const std::string& entry : Device::log)
      if (entry.starts_with("I2CMasterWrite")) writes.push_back(entry);
    return writes;
  }

  CVorlikComm comm;
  Notices notices;
  platform::ScriptedPrompt prompt;
  TwoChipSwitcher switcher{comm, prompt};
};

// In Xdata mode the default addresses 94/96/6A are applied first. Then the master is initialised
// and 0x98 is probed at register 0x23. Each of the two addresses then gets three writes at the
// debug slave 0x6A, to registers 3, 1 and 0x3B.
TEST_F(TwoChipSwitchTest, XdataWritesTheAddressesThroughTheDebugPort) {
  EXPECT_EQ(EnableI2CMasterMode(comm, "", 0x98, 0x6E, prompt), 0);
  EXPECT_THAT(Device::log,
              ElementsAre("SetIspSlave 94", "SetIspContinuousSlave 96", "SetDebugSlave 6A",
                          "I2CMasterInitial 0", "I2CMasterRead 98 23 1", "I2CMasterWrite 6A 3 1 98",
                          "I2CMasterWrite 6A 1 1 FF", "I2CMasterWrite 6A 3B 1 23",
                          "I2CMasterWrite 6A 3 1 6E", "I2CMasterWrite 6A 1 1 FF",
                          "I2CMasterWrite 6A 3B 1 EC"));
}

// ISP mode takes three single writes at the ISP slave 0x94 in place of Xdata's two groups of
// three.
TEST_F(TwoChipSwitchTest, IspWritesTheAddressesAtTheIspSlave) {
  comm.selections.debugMode = kDebugModeIsp;
  EXPECT_EQ(EnableI2CMasterMode(comm, "", 0x98, 0x6E, prompt), 0);
  EXPECT_THAT(MasterWrites(), ElementsAre("I2CMasterWrite 94 6F 1 80", "I2CMasterWrite 94 23 1 6E",
                                          "I2CMasterWrite 94 EC 1 98"));
}

TEST_F(TwoChipSwitchTest, ASecondChipThatAnswersAlreadyIsLeftAlone) {
  Device::secondAnswers = true;
  EXPECT_EQ(EnableI2CMasterMode(comm, "", 0x98, 0x6E, prompt), 0);
  EXPECT_THAT(MasterWrites(), IsEmpty());
  // The last call is a read of 0x6E, register 0. Because secondAnswers makes it succeed, no master
  // write follows.
  EXPECT_EQ(Device::log.back(), "I2CMasterRead 6E 0 1");
}

TEST_F(TwoChipSwitchTest, TheFirstFailingWriteEndsTheSequence) {
  // Writes 0 and 1 succeed and write 2 fails, so three writes appear and the sequence ends with
  // 0x0B0E.
  Device::failMasterWriteAt = 2;
  EXPECT_EQ(EnableI2CMasterMode(comm, "", 0x98, 0x6E, prompt), 0x0B0E);
  EXPECT_EQ(MasterWrites().size(), 3u);
  comm.fn.I2CMasterWrite = nullptr;
  // With the write function removed, the same call returns CLxComm::kMissing in place of a device
  // error.
  EXPECT_EQ(EnableI2CMasterMode(comm, "", 0x98, 0x6E, prompt), CLxComm::kMissing);
}

TEST_F(TwoChipSwitchTest, AScriptRunsAfterTheHostsScalerStop) {
  // The script runs on the host's ScalerStop, before the I2C master is set up.
  EXPECT_EQ(EnableI2CMasterMode(comm, "4, _AUTOINC, 0x30, 0x05", 0x98, 0x6E, prompt), 0);
  const auto stop = std::find(Device::log.begin(), Device::log.end(), "ScalerStop");
  const auto write = std::find(Device::log.begin(), Device::log.end(), "WriteReg 30 5");
  const auto initial = std::find(Device::log.begin(), Device::log.end(), "I2CMasterInitial 0");
  ASSERT_NE(write, Device::log.end());
  EXPECT_LT(stop, write);
  EXPECT_LT(write, initial);
}

TEST_F(TwoChipSwitchTest, ScriptRunInIspModeSavesTheBusAndEndsInTheSpecialCommType) {
  comm.selections.debugMode = kDebugModeIsp;
  // With true, the library is first put in special comm type 0. In ISP mode the bus is then saved
  // and set to speed 0xC8 and waiting mode 0/10. The script runs after ScalerStop, and special
  // type 1 is selected last.
  EXPECT_EQ(RunTwoChipScript(comm, true, "4, _AUTOINC, 0x30, 0x05", prompt), 0);
  EXPECT_THAT(Device::log, ElementsAre("SetSpecialCommType 0", "notice:SaveBusSettings",
                                       "SetI2CSpeed C8", "SetWaitingMode 0 A", "ScalerStop",
                                       "WriteReg 30 5", "SetSpecialCommType 1"));
  Device::log.clear();
  // With false, only special type 0 is set and the script text is never parsed.
  EXPECT_EQ(RunTwoChipScript(comm, false, "ignored", prompt), 0);
  EXPECT_THAT(Device::log, ElementsAre("SetSpecialCommType 0"));
}

TEST_F(TwoChipSwitchTest, ScriptRunStopsAtTheFirstFailure) {
  Device::scalerStopResult = 0x0B0E;
  // A failing ScalerStop ends the run at once, so neither the script's write nor
  // SetSpecialCommType 1 happens.
  EXPECT_EQ(RunTwoChipScript(comm, true, "4, _AUTOINC, 0x30, 0x05", prompt), 0x0B0E);
  EXPECT_THAT(Device::log, ElementsAre("SetSpecialCommType 0", "ScalerStop"));
  comm.fn.SetSpecialCommType = nullptr;
  EXPECT_EQ(RunTwoChipScript(comm, false, "", prompt), CLxComm::kMissing);
  // Without SetSpecialCommType both forms return kMissing, even with an empty script.
  EXPECT_EQ(RunTwoChipScript(comm, true, "", prompt), CLxComm::kMissing);
}

TEST_F(TwoChipSwitchTest, SwitchingSetsTheEntrysAddressesAndType) {
  const TwoChipSwitchResult result = switcher.Apply("Master");
  EXPECT_EQ(result.outcome, TwoChipSwitchResult::Outcome::Switched);
  EXPECT_TRUE(result.showResult);
  EXPECT_EQ(result.result, 0);
  EXPECT_EQ(comm.selections.twoChipType, 2);
  EXPECT_EQ(switcher.Current().name, "Master");
  // The entry's three addresses are the last calls of the switch, and special type 0 is its first.
  EXPECT_THAT(std::vector(Device::log.end() - 3, Device::log.end()),
              ElementsAre("SetIspSlave 98", "SetIspContinuousSlave 9A", "SetDebugSlave 6E"));
  EXPECT_EQ(Device::log.front(), "SetSpecialCommType 0");
  // Every later operation keeps them, even with the user's own addresses in use.
  comm.selections.autoDetectSlaveAddr = false;
  Device::log.clear();
  comm.ApplySlaveAddresses();
  EXPECT_THAT(Device::log,
              ElementsAre("SetIspSlave 98", "SetIspContinuousSlave 9A", "SetDebugSlave 6E"));
}

// Each case lists the auto-detect flag expected after the switch, whether the result is shown, and
// the last special comm type. Only Special, the type-3 entry, ends in special type 1.
TEST_F(TwoChipSwitchTest, OnlyNormalTurnsAutoDetectOnAndOnlyTypes2And3ShowTheirResult) {
  struct Case {
    const char* name;
    bool autoDetectAfter;
    bool showResult;
    int specialCommType;  // the last SetSpecialCommType
  };
  for (const Case& c : {Case{"Normal", true, false, 0}, Case{"Plain", false, false, 0},
                        Case{"Master", false, true, 0}, Case{"Special", false, true, 1}}) {
    // Auto-detect is cleared before each case, so only a switch that sets it again can pass the
    // Normal case.
    comm.selections.autoDetectSlaveAddr = false;
    Device::log.clear();
    const TwoChipSwitchResult result = switcher.Apply(c.name);
    EXPECT_EQ(result.outcome, TwoChipSwitchResult::Outcome::Switched) << c.name;
    EXPECT_EQ(comm.selections.autoDetectSlaveAddr, c.autoDetectAfter) << c.name;
    EXPECT_EQ(result.showResult, c.showResult) << c.name;
    std::string last;
    for (const std::string& entry : Device::log)
      if (entry.starts_with("SetSpecialCommType")) last = entry;
    EXPECT_EQ(last, "SetSpecialCommType " + std::to_string(c.specialCommType)) << c.name;
  }
  EXPECT_THAT(prompt.MessageTexts(), IsEmpty());
}

TEST_F(TwoChipSwitchTest, AFailedSwitchIsToldAndKeepsTheSelectedType) {
  switcher.Apply("Plain");
  Device::failMasterWriteAt = 0;
  // The first master write fails. The selected type stays 1 from Plain, but Current() already
  // names Master.
  const TwoChipSwitchResult failed = switcher.Apply("Master");
  EXPECT_EQ(failed.outcome, TwoChipSwitchResult::Outcome::Failed);
  EXPECT_EQ(failed.result, 0x0B0E);
  EXPECT_EQ(comm.selections.twoChipType, 1);
  EXPECT_EQ(switcher.Current().name, "Master");
  // A script that does not translate fails the switch the same way.
  const TwoChipSwitchResult broken = switcher.Apply("Broken");
  EXPECT_EQ(broken.outcome, TwoChipSwitchResult::Outcome::Failed);
  EXPECT_NE(broken.result, 0);
  EXPECT_EQ(comm.selections.twoChipType, 1);
  const auto texts = prompt.MessageTexts();
  // Each failed switch adds one kTwoChipSwitchFailed message, making two.
  EXPECT_EQ(std::count(texts.begin(), texts.end(), kTwoChipSwitchFailed), 2);
  // An unknown name returns NotFound.
  EXPECT_EQ(switcher.Apply("Nobody").outcome, TwoChipSwitchResult::Outcome::NotFound);
}

TEST_F(TwoChipSwitchTest, TheToolbarSwitchesOnlyWhenEnabled) {
  // While two-chip mode is disabled, a choice is refused with kEnableTwoChipFirst. The first
  // toolbar entry is reselected and the library is never called.
  const auto refused = switcher.OnTwoChipChosen(false, "Master");
  EXPECT_TRUE(refused.selectFirst);
  EXPECT_FALSE(refused.showResult);
  EXPECT_THAT(prompt.MessageTexts(), ElementsAre(kEnableTwoChipFirst));
  EXPECT_EQ(comm.selections.twoChipType, 0);
  EXPECT_THAT(Device::log, IsEmpty());

  comm.selections.autoDetectSlaveAddr = false;
  // Enabling switches to Normal, which turns auto-detect back on, and asks the toolbar to select
  // its first entry.
  const auto enabled = switcher.OnEnableTwoChip(true);
  EXPECT_TRUE(enabled.selectFirst);
  EXPECT_TRUE(comm.selections.autoDetectSlaveAddr);  // "Normal" was switched to
  EXPECT_EQ(switcher.OnEnableTwoChip(false).selectFirst, false);

  // Here showResult is compared with a result code: 0 after a good switch, and the failing write's
  // 0x0B0E after a failed one.
  const auto chosen = switcher.OnTwoChipChosen(true, "Master");
  EXPECT_FALSE(chosen.selectFirst);
  EXPECT_EQ(chosen.showResult, 0);
  // The next master write fails whatever the running count is by now.
  Device::failMasterWriteAt = Device::masterWrites;
  const auto failed = switcher.OnTwoChipChosen(true, "Master");
  EXPECT_TRUE(failed.selectFirst);
  EXPECT_EQ(failed.showResult, 0x0B0E);
}

TEST_F(TwoChipSwitchTest, Message1146RunsTheCurrentEntrysScript) {
  switcher.Apply("Special");
  Device::log.clear();
  // Under the Xdata debug mode the fixture starts in, the script runs without saving the bus,
  // unlike the ISP run above.
  EXPECT_EQ(switcher.RunCurrentScript(), 0);
  EXPECT_THAT(Device::log, ElementsAre("SetSpecialCommType 0", "ScalerStop", "WriteReg 30 5",
                                       "SetSpecialCommType 1"));
}

// Leaving a type-3 entry, the switch's own Scaler Stop asks for the script again (message 1146):
// that request must not run the new entry's script as a special-comm script in the middle.
TEST_F(TwoChipSwitchTest, AScriptRequestDuringASwitchIsNotCarriedOut) {
  // Makes each script request from the switch's own ScalerStop call straight back into
  // RunCurrentScript.
  notices.onScript = [this] { switcher.RunCurrentScript(); };
  switcher.Apply("Special");
  Device::log.clear();
  EXPECT_EQ(switcher.Apply("MasterScript").outcome, TwoChipSwitchResult::Outcome::Switched);
  // The request is made once during the switch. Because it is not carried out, special type 1 is
  // never selected, and MasterScript's own write happens only once.
  EXPECT_EQ(std::count(Device::log.begin(), Device::log.end(), "notice:RunSecondChipScript"), 1);
  EXPECT_EQ(std::count(Device::log.begin(), Device::log.end(), "SetSpecialCommType 1"), 0);
  EXPECT_EQ(std::count(Device::log.begin(), Device::log.end(), "WriteReg 31 6"), 1);
  // Once the switch is over, a request is carried out again.
  switcher.Apply("Special");
  Device::log.clear();
  // With Special current and no switch running, the host's ScalerStop makes a request that runs
  // the script, ending in special type 1.
  comm.ScalerStop();
  EXPECT_EQ(std::count(Device::log.begin(), Device::log.end(), "SetSpecialCommType 1"), 1);
}

}  // namespace
}  // namespace vorlik::host
