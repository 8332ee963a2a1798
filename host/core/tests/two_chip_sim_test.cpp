// Two-chip switching end to end: the host's communication object on the real Comm.so, playing a
// monitor whose second controller sits behind the first one's I2C master.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <string>

#include "host/core/two_chip_switch.h"
#include "platform/core/code_page.h"

namespace vorlik::host {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Records the identified IC type in comm.selections.lastIcType, which IdentifiedType reads back;
// every other notice does nothing.
class Identified : public HostNotices {
 public:
  explicit Identified(CVorlikComm& comm) : comm_(comm) {}
  void ChipIdentified(int icType, int) override { comm_.selections.lastIcType = icType; }
  void SaveBusSettings() override {}
  void RestoreBusSettings() override {}
  void RunSecondChipScript() override {}
  void DebugMessageNotice() override {}

 private:
  CVorlikComm& comm_;
};

class TwoChipSimTest : public ::testing::Test {
 protected:
  // Loads the real Comm.so from VORLIK_BIN_DIR, and the connection string given to SetCmdLine
  // describes the simulated controllers. The table holds Normal, a through-master entry and a
  // type-1 entry, both of the last two at 0x98, 0x9A and 0x6E.
  void Open(const char* connection) {
    // The last argument 1 overwrites any value already in the environment before the library is
    // loaded.
    setenv("VORLIK_SIM_STATE", "none", 1);
    ASSERT_EQ(comm.Load(platform::Utf8ToWide(std::string(VORLIK_BIN_DIR) + "Comm.so").c_str()), 1);
    comm.Initiallize();
    ASSERT_EQ(comm.SetCmdLine(platform::Utf8ToWide(connection).c_str()), 0);
    ASSERT_EQ(comm.SetCommByID(1), 0);
    ASSERT_EQ(comm.SetDebugMode(kDebugModeXdata), 0);
    comm.mainWindow = &notices;
    TwoChipTable table;
    table.Add(NormalTwoChipEntry());
    table.Add({kTwoChipThroughMaster, "Second", 0x98, 0x9A, 0x6E, ""});
    table.Add({1, "OwnAddresses", 0x98, 0x9A, 0x6E, ""});
    switcher.SetTable(std::move(table));
  }
  // Unloads the library after each test, so every test's Open starts from a fresh Load.
  void TearDown() override { comm.Unload(); }

  // The controller a ScalerStop identifies, and the slaves of the register frames it sent.
  int IdentifiedType(std::set<uint8_t>* slaves = nullptr) {
    // Taken before ScalerStop, so only the traffic of this identification and the read below is
    // gathered.
    const uint64_t after = LastSequence();
    // Cleared so that a ScalerStop that identifies nothing returns 0, not the type of an earlier
    // call.
    comm.selections.lastIcType = 0;
    EXPECT_EQ(comm.ScalerStop(), 0);
    uint8_t value = 0;
    // This register read produces frames whose slave shows which address the host now uses for the
    // controller.
    EXPECT_EQ(comm.ReadRegEx(0x0010, &value), 0);
    if (slaves)
      for (const CommTransfer& transfer : comm.ReadTraffic(after)) slaves->insert(transfer.slave);
    return comm.selections.lastIcType;
  }
  // Returns the sequence of the newest transfer, or 0 when there is none yet; it is the starting
  // point later passed to ReadTraffic.
  uint64_t LastSequence() const {
    const auto traffic = comm.ReadTraffic(0);
    return traffic.empty() ? 0 : traffic.back().sequence;
  }
  // Keeps the transfers whose first out byte is 0x06, the frames counted as writes through the I2C
  // master.
  std::vector<CommTransfer> MasterFrames(uint64_t after) const {
    std::vector<CommTransfer> frames;
    for (const CommTransfer& transfer : comm.ReadTraffic(after))
      if (transfer.outLength > 0 && transfer.out[0] == 0x06) frames.push_back(transfer);
    return frames;
  }

  CVorlikComm comm;
  Identified notices{comm};
  platform::ScriptedPrompt prompt;
  // Declared after comm and prompt, because members are built in declaration order and the
  // switcher holds both.
  TwoChipSwitcher switcher{comm, prompt};
};

TEST_F(TwoChipSimTest, TheSecondControllerBehindTheMasterIsReachedAndLeft) {
  Open("sim:65,chip2=45,chip2-at=master");
  std::set<uint8_t> slaves;
  EXPECT_EQ(IdentifiedType(&slaves), 65);
  // Before any switch, register frames go only to 0x6A, the default debug slave.
  EXPECT_THAT(slaves, ElementsAre(0x6A));

  const uint64_t before = LastSequence();
  EXPECT_EQ(switcher.Apply("Second").outcome, TwoChipSwitchResult::Outcome::Switched);
  // Six writes through the first controller's master, at its debug slave.
  const auto frames = MasterFrames(before);
  // Six frames match the two groups of three master writes of the Xdata sequence.
  ASSERT_EQ(frames.size(), 6u);
  for (const CommTransfer& frame : frames) EXPECT_EQ(frame.slave, 0x6A);
  slaves.clear();
  // After the switch, frames go to the entry's debug slave 0x6E and the controller identifies as
  // 45.
  EXPECT_EQ(IdentifiedType(&slaves), 45);
  EXPECT_THAT(slaves, ElementsAre(0x6E));

  EXPECT_EQ(switcher.Apply("Normal").outcome, TwoChipSwitchResult::Outcome::Switched);
  slaves.clear();
  // Normal brings back the default slave 0x6A and the first controller.
  EXPECT_EQ(IdentifiedType(&slaves), 65);
  EXPECT_THAT(slaves, ElementsAre(0x6A));

  // Back again: the second chip answers at its addresses already, so nothing is written.
  const uint64_t again = LastSequence();
  EXPECT_EQ(switcher.Apply("Second").outcome, TwoChipSwitchResult::Outcome::Switched);
  // The probe finds the second chip already at its addresses, so this switch sends no master
  // frames.
  EXPECT_THAT(MasterFrames(again), IsEmpty());
  EXPECT_EQ(IdentifiedType(), 45);
  EXPECT_THAT(prompt.MessageTexts(), IsEmpty());
}

TEST_F(TwoChipSimTest, IspModeSetsTheAddressesAtTheIspSlave) {
  Open("sim:65,chip2=45,chip2-at=master");
  comm.selections.debugMode = kDebugModeIsp;
  // Both the selection and the library's mode are set, so the switch takes its ISP path.
  ASSERT_EQ(comm.SetDebugMode(kDebugModeIsp), 0);
  const uint64_t before = LastSequence();
  EXPECT_EQ(switcher.Apply("Second").outcome, TwoChipSwitchResult::Outcome::Switched);
  const auto frames = MasterFrames(before);
  // ISP mode sends three frames, all at the default ISP slave 0x94.
  ASSERT_EQ(frames.size(), 3u);
  for (const CommTransfer& frame : frames) EXPECT_EQ(frame.slave, 0x94);
  comm.selections.debugMode = kDebugModeXdata;
  // Xdata mode is restored before identifying, as in the other tests.
  ASSERT_EQ(comm.SetDebugMode(kDebugModeXdata), 0);
  EXPECT_EQ(IdentifiedType(), 45);
}

TEST_F(TwoChipSimTest, ASecondControllerAtItsOwnAddressesNeedsOnlyTheAddresses) {
  // Without chip2-at=master, the type-1 entry only changes the addresses and the second controller
  // answers at 0x6E.
  Open("sim:65,chip2=45");
  EXPECT_EQ(switcher.Apply("OwnAddresses").outcome, TwoChipSwitchResult::Outcome::Switched);
  std::set<uint8_t> slaves;
  EXPECT_EQ(IdentifiedType(&slaves), 45);
  EXPECT_THAT(slaves, ElementsAre(0x6E));
}

TEST_F(TwoChipSimTest, NoSecondControllerFailsTheSwitch) {
  // With only one controller, the master writes get no ack. The switch fails with one message, the
  // selected type stays 0 and type 65 is still identified.
  Open("sim:65");
  const TwoChipSwitchResult result = switcher.Apply("Second");
  EXPECT_EQ(result.outcome, TwoChipSwitchResult::Outcome::Failed);
  EXPECT_EQ(result.result, 0x0B0E);  // "I2C no ack!"
  EXPECT_THAT(prompt.MessageTexts(), ElementsAre(kTwoChipSwitchFailed));
  EXPECT_EQ(comm.selections.twoChipType, 0);
  EXPECT_EQ(IdentifiedType(), 65);
}

}  // namespace
}  // namespace vorlik::host
