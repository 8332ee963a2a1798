// The first device access after start: the pages show the map of the controller assumed before
// any identification, and the host's ScalerStop identifies the real one and rebuilds the grids in
// the middle of the click. The click, the edit, the bit boxes and the slider must act on the
// register the user clicked, found by its address in the rebuilt grid, on both pages.
#include <gmock/gmock.h>

#include <QCheckBox>
#include <QPushButton>
#include <QSlider>
#include <algorithm>
#include <functional>
#include <memory>
#include <utility>

#include "platform/core/code_page.h"
#include "platform/qt/tests/test_application.h"
#include "platform/qt/window_notify.h"
#include "plugins/regdesk/core/description/builtin_descriptions.h"
#include "plugins/regdesk/core/description/scaler_registry.h"
#include "plugins/regdesk/ui/register32_page.h"
#include "plugins/regdesk/ui/tests/regdesk_page_fixture.h"

namespace vorlik::regdesk::testing {
namespace {

// The simulated monitor behind the host's ScalerStop, which identifies the controller the first
// time it stops it and tells the pages (message 1126) before it returns.
class IdentifyingDevice : public CLxComm {
 public:
  explicit IdentifyingDevice(std::function<void()> identify) : identify_(std::move(identify)) {
    Load(platform::Utf8ToWide(VORLIK_BIN_DIR "Comm.so").c_str());
  }
  int32_t ScalerStop() override {
    const int32_t result = CLxComm::ScalerStop();
    if (identify_) std::exchange(identify_, nullptr)();
    return result;
  }

 private:
  std::function<void()> identify_;
};

class FirstIdentificationTest : public RegDeskPageTest {
 protected:
  // The pages show `assumed`'s map; the device plays 65, which its first ScalerStop identifies.
  void Assume(int assumed) {
    Identify(assumed);
    ASSERT_EQ(dialog->Session().Description().scalerId, assumed);
    identifying_ = std::make_unique<IdentifyingDevice>([this] { Identify(65); });
    device = identifying_.get();
    host.Forget();
  }
  void TearDown() override {
    device = &SimComm();
    RegDeskPageTest::TearDown();
  }

  // A plain register of controller 65 that keeps what is written, listed by the grid of the
  // assumed controller on another row than by 65's: a click there, acted on by row and column
  // after the rebuild, would reach another register.
  uint16_t MovedRegister() {
    platform::ScriptedPrompt quiet;
    const std::optional<ScalerInfo> real =
        ScalerRegistry(BuiltInResources()).ReadBuiltIn(65, quiet);
    EXPECT_TRUE(real);
    if (!real) return 0;
    const std::vector<uint32_t>& assumedRows = dialog->Session().Rows();
    const std::vector<uint32_t> realRows = GridRows(*real, dialog->Session().HideReserve());
    auto rowIn = [](const std::vector<uint32_t>& rows, uint16_t address) {
      return std::find(rows.begin(), rows.end(), address & 0xFFF0) - rows.begin();
    };
    for (uint16_t row : assumedRows)
      for (uint32_t next = row; next < row + 16u; ++next) {
        const auto address = static_cast<uint16_t>(next);
        const auto at = rowIn(realRows, address);
        if (TypeCodeAt(*real, address) != kTypeRegister || (address >> 8) == 0xFF ||
            at == static_cast<std::ptrdiff_t>(realRows.size()) || at == rowIn(assumedRows, address))
          continue;
        uint8_t a = 0, b = 0;
        SimComm().WriteRegEx(address, 0x5A);
        SimComm().ReadRegEx(address, &a);
        SimComm().WriteRegEx(address, 0xA5);
        SimComm().ReadRegEx(address, &b);
        if (a == 0x5A && b == 0xA5) return address;
      }
    ADD_FAILURE() << "no register of 65 on another row";
    return 0;
  }

  std::pair<int, int> Selected() { return {Grid().GetCurRow(), Grid().GetCurCol()}; }

  std::unique_ptr<IdentifyingDevice> identifying_;
};

TEST_F(FirstIdentificationTest, AClickThenTheBitBoxAndTheSliderActOnTheClickedRegister) {
  Assume(42);
  const uint16_t clicked = MovedRegister();
  DeviceWrite(clicked, 0x21);
  const uint8_t first = DeviceValue(0x0000);
  ClickCell(clicked);  // on 42's grid
  ASSERT_EQ(dialog->Session().Description().scalerId, 65);
  EXPECT_EQ(Selected(), CellOf(clicked));  // on 65's grid
  EXPECT_EQ(CellText(clicked), "21");
  EXPECT_EQ(Find<QSlider>("1093")->value(), 0x21);

  Find<QCheckBox>("1044")->click();  // bit 7 on
  EXPECT_EQ(DeviceValue(clicked), 0xA1);
  EXPECT_EQ(CellText(clicked), "A1");
  Find<QPushButton>("1096")->click();  // ">"
  EXPECT_EQ(CellText(clicked), "A2");
  EXPECT_TRUE(platform::testing::ProcessEventsUntil([&] { return DeviceValue(clicked) == 0xA2; }));
  EXPECT_EQ(DeviceValue(0x0000), first);
  EXPECT_EQ(Selected(), CellOf(clicked));
}

TEST_F(FirstIdentificationTest, AnEditWritesAndShowsTheEditedRegister) {
  Assume(42);
  const uint16_t edited = MovedRegister();
  DeviceWrite(edited, 0x21);
  EditCell(edited, "3C");  // on 42's grid
  ASSERT_EQ(dialog->Session().Description().scalerId, 65);
  EXPECT_EQ(DeviceValue(edited), 0x3C);
  EXPECT_EQ(CellText(edited), "3C");  // on 65's grid
  EXPECT_EQ(Selected(), CellOf(edited));
  EXPECT_EQ(Find<QSlider>("1093")->value(), 0x3C);
}

// The bit box of a cell selected before the first identification writes that cell's register.
TEST_F(FirstIdentificationTest, ABitBoxBeforeTheFirstDeviceAccessWritesTheSelectedRegister) {
  Assume(42);
  const uint16_t selected = MovedRegister();
  DeviceWrite(selected, 0x01);
  auto [row, col] = CellOf(selected);
  Grid().SelectCell(row, col);
  Grid().SetCellText(row, col, "01");
  Find<QCheckBox>("1040")->click();  // bit 3 on
  ASSERT_EQ(dialog->Session().Description().scalerId, 65);
  EXPECT_EQ(DeviceValue(selected), 0x09);
  EXPECT_EQ(CellText(selected), "09");
  EXPECT_EQ(Selected(), CellOf(selected));
}

// The 32-bit page of a controller with another 32-bit map: the clicked word is read, and the bit
// box writes it.
TEST_F(FirstIdentificationTest, TheThirtyTwoBitPageActsOnTheClickedWord) {
  Assume(55);
  Register32Page& page = dialog->Page32();
  const std::vector<uint32_t> assumedRows = dialog->Session32().Rows();
  platform::ScriptedPrompt quiet;
  const std::optional<ScalerInfo> real = ScalerRegistry(BuiltInResources()).ReadBuiltIn(65, quiet);
  ASSERT_TRUE(real);
  // A word of 65 that 55's grid lists too, on another row.
  const std::vector<uint32_t> realRows = Grid32Rows(*real);
  uint32_t word = 0;
  int assumedRow = 0;
  for (size_t i = 0; i < assumedRows.size() && !word; ++i) {
    const auto at = std::find(realRows.begin(), realRows.end(), assumedRows[i]);
    if (at == realRows.end() || at - realRows.begin() == static_cast<std::ptrdiff_t>(i)) continue;
    for (uint32_t address = assumedRows[i]; address < assumedRows[i] + 16 && !word; address += 4) {
      uint32_t a = 0;
      if (TypeCode32At(*real, address) != kTypeRegister) continue;
      SimComm().Write32BitRegEx(address, 0x12345670);
      SimComm().Read32BitRegEx(address, &a);
      if (a == 0x12345670) {
        word = address;
        assumedRow = static_cast<int>(i) + 1;
      }
    }
  }
  ASSERT_NE(word, 0u) << "no word of 65 on another row of 55's grid";
  const int col = static_cast<int>((word & 0xF) >> 2) + 1;
  page.Grid().SelectCell(assumedRow, col);
  const LXGridNotify notify{
      {page.Grid().Grid(), kGrid32NotifyId, kLXGridCellClicked}, assumedRow, col};
  platform::SendNotify(&page, notify.hdr);
  ASSERT_EQ(dialog->Session().Description().scalerId, 65);
  const auto realRow = static_cast<int>(std::find(realRows.begin(), realRows.end(), word & ~0xFu) -
                                        realRows.begin()) +
                       1;
  EXPECT_EQ(page.Grid().GetCurRow(), realRow);
  EXPECT_EQ(page.Grid().GetCurCol(), col);
  EXPECT_EQ(page.Grid().GetCellText(realRow, col), "12345670");
  page.findChild<QCheckBox*>("1110")->click();  // bit 0 on
  uint32_t held = 0;
  ASSERT_EQ(SimComm().Read32BitRegEx(word, &held), 0);
  EXPECT_EQ(held, 0x12345671u);
  EXPECT_EQ(page.Grid().GetCellText(realRow, col), "12345671");
}

}  // namespace
}  // namespace vorlik::regdesk::testing
