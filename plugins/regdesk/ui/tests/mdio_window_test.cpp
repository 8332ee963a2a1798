// The MDIO window on the simulated controller 52: opened from the register page in DFP or UFP
// mode, read all, read and write one register, a locked side failing with the window still
// usable, and a controller without MDIO.
#include <gmock/gmock.h>

#include <QLabel>
#include <QPushButton>

#include "platform/qt/window_notify.h"
#include "plugins/regdesk/core/access/mdio.h"
#include "plugins/regdesk/ui/mdio_window.h"
#include "plugins/regdesk/ui/tests/regdesk_page_fixture.h"

namespace vorlik::regdesk::testing {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;

class MdioWindowTest : public RegDeskPageTest {
 protected:
  void SetUp() override {
    RegDeskPageTest::SetUp();
    Connect(52);
    Identify(52);
    host.Forget();
  }
  MdioWindow& Window() { return Page().Mdio(); }
  void NotifyMdio(int32_t code, int row, int col) {
    Window().Grid().SelectCell(row, col);
    const LXGridNotify notify{{Window().Grid().Grid(), kMdioGridNotifyId, code}, row, col};
    platform::SendNotify(&Window(), notify.hdr);
  }
  QPushButton* WindowButton(const char* id) { return Window().findChild<QPushButton*>(id); }
  bool Passed() { return Window().findChild<QLabel*>("1023")->isVisible(); }
  bool Failed() { return Window().findChild<QLabel*>("1022")->isVisible(); }
  uint16_t DeviceMdio(MdioMode mode, uint16_t reg) {
    ScalerInfo info;
    info.scalerId = 52;
    uint16_t value = 0;
    EXPECT_EQ(ReadMdioRegister(RegisterAccess(info, {}, SimComm()), mode, reg, value), 0);
    return value;
  }
};

TEST_F(MdioWindowTest, AClickOnAnInterfaceRegisterOpensItsSide) {
  EXPECT_FALSE(Window().isVisible());
  ClickCell(0x7F5A);
  ASSERT_TRUE(Window().isVisible());
  EXPECT_EQ(Window().windowTitle(), "DFP MDIO");
  EXPECT_EQ(Window().findChild<QLabel*>("1101")->text(), "Address: 0x7F5A");
  EXPECT_EQ(Window().Grid().GetRowCount(), 9);
  EXPECT_EQ(Window().Grid().GetCellText(6, 0), "0x150");
  ClickCell(0xDF5E);
  EXPECT_EQ(Window().windowTitle(), "UFP MDIO");
  EXPECT_EQ(Window().Mode(), MdioMode::kUfp);
  EXPECT_EQ(Window().findChild<QLabel*>("1101")->text(), "Address: 0xDF5E");
  // Another controller has no MDIO: the window goes.
  Connect(65);
  Identify(65);
  EXPECT_FALSE(Window().isVisible());
}

TEST_F(MdioWindowTest, ReadAllOneReadAndOneWrite) {
  ClickCell(0x7F58);
  // Row 0x150 (grid row 6), register 0x158 (column 9).
  Window().Grid().SetCellText(6, 9, "1234");
  NotifyMdio(kLXGridCellEdited, 6, 9);
  EXPECT_TRUE(Passed());
  EXPECT_EQ(DeviceMdio(MdioMode::kDfp, 0x158), 0x1234);
  EXPECT_EQ(Window().Grid().GetCellText(6, 9), "1234");
  EXPECT_EQ(DeviceMdio(MdioMode::kUfp, 0x158) == 0x1234, false);

  Window().Grid().SetCellText(6, 9, "");
  host.Forget();
  WindowButton("1008")->click();
  EXPECT_TRUE(Passed());
  EXPECT_EQ(Window().Grid().GetCellText(6, 9), "1234");
  EXPECT_EQ(Window().Grid().GetCellText(6, 1), "");  // 0x150 is no DFP register
  EXPECT_EQ(host.Results(), (std::vector<int32_t>{0, 0}));  // ScalerStop, read all

  Window().Grid().SetCellText(6, 9, "");
  NotifyMdio(kLXGridCellClicked, 6, 9);
  EXPECT_EQ(Window().Grid().GetCellText(6, 9), "1234");

  // Not a 16-bit value: nothing is written.
  Window().Grid().SetCellText(6, 9, "12345");
  NotifyMdio(kLXGridCellEdited, 6, 9);
  EXPECT_THAT(prompt.MessageTexts(), ElementsAre("Error value"));
  EXPECT_TRUE(Failed());
  EXPECT_EQ(DeviceMdio(MdioMode::kDfp, 0x158), 0x1234);
}

// The read of the whole map shows four digits; the read or write of one register shows its value
// with at least two.
TEST_F(MdioWindowTest, OneRegisterShowsTwoDigitsAndTheWholeMapFour) {
  ClickCell(0x7F58);
  Window().Grid().SetCellText(6, 9, "5");
  NotifyMdio(kLXGridCellEdited, 6, 9);
  EXPECT_TRUE(Passed());
  EXPECT_EQ(DeviceMdio(MdioMode::kDfp, 0x158), 0x0005);
  EXPECT_EQ(Window().Grid().GetCellText(6, 9), "05");
  WindowButton("1008")->click();
  EXPECT_EQ(Window().Grid().GetCellText(6, 9), "0005");
  NotifyMdio(kLXGridCellClicked, 6, 9);
  EXPECT_EQ(Window().Grid().GetCellText(6, 9), "05");
}

TEST_F(MdioWindowTest, ALockedSideFailsAndTheWindowStaysUsable) {
  ClickCell(0xDF58);
  DeviceWrite(0xFE20, 0x40);  // locks the UFP side
  host.Forget();
  WindowButton("1008")->click();
  EXPECT_TRUE(Failed());
  EXPECT_FALSE(Passed());
  EXPECT_THAT(host.Results(), Contains(kResultUfpLocked));
  EXPECT_TRUE(Window().isVisible());
  EXPECT_TRUE(WindowButton("1008")->isEnabled());

  DeviceWrite(0xFE20, 0x00);
  host.Forget();
  WindowButton("1008")->click();
  EXPECT_TRUE(Passed());
  EXPECT_EQ(host.Results(), (std::vector<int32_t>{0, 0}));
}

TEST_F(MdioWindowTest, AControllerWithoutMdioIsToldSo) {
  ClickCell(0x7F58);
  Connect(65);
  Identify(65);
  host.Forget();
  Window().ReadAll();
  EXPECT_THAT(prompt.MessageTexts(), ElementsAre(std::string(kNoMdioMessage)));
  EXPECT_TRUE(host.Results().empty());
}

}  // namespace
}  // namespace vorlik::regdesk::testing
