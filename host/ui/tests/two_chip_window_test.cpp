// The slave-address dialog and the two-chip controls in the real window, on the simulated
// two-chip monitor: what the user chooses is where the next operation goes.
#include <gmock/gmock.h>
#include <QCheckBox>
#include <QLineEdit>

#include <set>

#include "host/ui/tests/host_fixture.h"
#include "platform/core/profile.h"
#include "platform/core/window_messages.h"
#include "platform/qt/tests/test_application.h"

namespace vorlik::host::testing {
namespace {

using ::testing::ElementsAre;

// A second controller (IC type 45) behind the first one's I2C master, and the two-chip file of
// docs/ for it.
constexpr const char* kTwoChipMonitor = "sim:65,chip2=45,chip2-at=master";
constexpr const char* kTwoChipFileText =
    "[TwoChipInfo]\r\nTwoChipSolutionCount=2\r\n"
    "[TwoChipType0]\r\nTwoChipType=2\r\nTwoChipName=SecondChip\r\nIspSlaveAddr=152\r\n"
    "IspContinuousAddr=154\r\nDebugSlaveAddr=110\r\n"
    "[TwoChipType1]\r\nTwoChipType=2\r\nTwoChipName=Nowhere\r\nIspSlaveAddr=164\r\n"
    "DebugSlaveAddr=112\r\n";

class TwoChipWindowTest : public HostFixture {
 protected:
  void StartOn(const char* connection, bool withTwoChipFile) {
    platform::WriteProfileString("Comm", "AUX", connection, folder.Path("VorlikSetting.ini"));
    if (withTwoChipFile) folder.Write("TwoChipInfo.ini", kTwoChipFileText);
    Start({{"a.so", "regdesk16"}});
    // An earlier test of this process may have given the library a connection of its own.
    ASSERT_EQ(comm.SetCmdLine(L"settings"), 0);
  }
  // Scaler Stop from the toolbar, and the slaves its frames went to.
  std::set<uint8_t> ScalerStopSlaves() {
    const auto before = comm.ReadTraffic(0);
    const uint64_t after = before.empty() ? 0 : before.back().sequence;
    Action("32814")->trigger();
    std::set<uint8_t> slaves;
    for (const CommTransfer& transfer : comm.ReadTraffic(after)) slaves.insert(transfer.slave);
    return slaves;
  }
  void Choose(const char* name) {
    auto* list = Find<QComboBox>("32816");
    const int index = list->findText(name);
    ASSERT_GE(index, 0) << name;
    list->setCurrentIndex(index);
    emit list->activated(index);
  }
  int LastIcTypeSentToThePage() {
    int icType = -1;
    for (const TestPlugInMessage& m : Record("regdesk16").messages)
      if (m.message == platform::kMsgChipIdentified) icType = static_cast<int>(m.wParam);
    return icType;
  }
};

TEST_F(TwoChipWindowTest, CustomerSettingMovesTheNextReadToTheDebugAddress) {
  // The second controller at its own addresses.
  StartOn("sim:65,chip2=45", false);
  EXPECT_THAT(ScalerStopSlaves(), ElementsAre(0x6A));
  std::vector<std::string> shown;
  platform::testing::WhenModalShown([&](QWidget* modal) {
    EXPECT_EQ(modal->windowTitle(), "Setting");
    auto* autoDetect = modal->findChild<QCheckBox*>("1073");
    auto* debug = modal->findChild<QLineEdit*>("1083");
    EXPECT_TRUE(autoDetect->isChecked());
    EXPECT_FALSE(debug->isEnabled());
    EXPECT_EQ(debug->text(), "6A");
    autoDetect->click();
    EXPECT_TRUE(debug->isEnabled());
    debug->clear();
    debug->insert("6e");  // typed letters become capitals
    EXPECT_EQ(debug->text(), "6E");
    // A third character is refused and empties the edit.
    modal->findChild<QLineEdit*>("1081")->insert("1");
    shown = prompt.MessageTexts();
    modal->close();
  });
  Action("32818")->trigger();
  EXPECT_THAT(shown, ElementsAre("Input character length more than 1bytes!!!"));
  const std::string settings = folder.Path("VorlikSetting.ini");
  EXPECT_EQ(platform::ReadProfileString("Vorlik", "bAutoDetectSlaveAddr", "", settings), "0");
  EXPECT_EQ(platform::ReadProfileString("Vorlik", "DebugSlaveAddr", "", settings), "110");
  EXPECT_EQ(platform::ReadProfileString("Vorlik", "IspSlaveAddr", "", settings), "0");

  EXPECT_THAT(ScalerStopSlaves(), ElementsAre(0x6E));
  EXPECT_EQ(comm.selections.lastIcType, 45);
}

TEST_F(TwoChipWindowTest, EnableTwoChipAndTheSecondChipReachTheSecondController) {
  StartOn(kTwoChipMonitor, true);
  auto* list = Find<QComboBox>("32816");
  QAction* enable = Action("32815");
  EXPECT_TRUE(enable->isEnabled());
  EXPECT_EQ(list->count(), 3);
  EXPECT_EQ(list->currentText(), "Normal");

  // Not enabled yet: the choice is refused.
  Choose("SecondChip");
  EXPECT_THAT(prompt.MessageTexts(), ElementsAre("Please Enable Two Chip First!!"));
  EXPECT_EQ(list->currentText(), "Normal");

  enable->trigger();
  EXPECT_TRUE(enable->isChecked());
  Choose("SecondChip");
  EXPECT_EQ(ResultText(), "OK");
  EXPECT_THAT(ScalerStopSlaves(), ElementsAre(0x6E));
  EXPECT_EQ(ResultText(), "OK");
  EXPECT_EQ(comm.selections.lastIcType, 45);
  EXPECT_EQ(LastIcTypeSentToThePage(), 45);

  Choose("Normal");
  EXPECT_THAT(ScalerStopSlaves(), ElementsAre(0x6A));
  EXPECT_EQ(LastIcTypeSentToThePage(), 65);

  // A second chip that is not there: the message, the first entry again, the code shown.
  Choose("Nowhere");
  EXPECT_EQ(prompt.MessageTexts().back(), "EnableI2CMasterMode Fail!!");
  EXPECT_EQ(list->currentText(), "Normal");
  EXPECT_TRUE(ResultText().contains("ErrorCode:0x"));
  EXPECT_EQ(comm.selections.twoChipType, 0);
}

TEST_F(TwoChipWindowTest, WithoutEntriesTheTwoChipControlsAreUnavailable) {
  StartOn("sim:65", false);
  EXPECT_FALSE(Action("32815")->isEnabled());
  EXPECT_FALSE(Find<QComboBox>("32816")->isEnabled());
}

}  // namespace
}  // namespace vorlik::host::testing
