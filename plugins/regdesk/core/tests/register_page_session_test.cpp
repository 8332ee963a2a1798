// The interface both register pages drive their session through, written once as a table over
// the 16-bit session and the 32-bit one: where a register's cell is, the page flags of Read All
// and their screens, and a read of a range and of a cell.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/core/profile.h"
#include "platform/core/tests/temp_folder.h"
#include "plugins/regdesk/core/session/register32_session.h"
#include "plugins/regdesk/core/session/register_session.h"
#include "plugins/regdesk/core/tests/fixture_bytes.h"
#include "plugins/regdesk/core/tests/register_device.h"
#include "tools/datagen/writers.h"

namespace vorlik::regdesk {
namespace {

using ::testing::ElementsAre;

// Controller 55: 16-bit pages 00 (registers 0x00 .. 0x04), 01 (reserved) and 02 (0x00 .. 0x01);
// 32-bit pages 0x0012 (every word) and 0x1005 (registers from 0xC4).
const std::string kText55 =
    "[ScalerInfor]\r\nScalerID=55\r\nScalerName=TLD2555\r\nScalerFileVersion=0\r\nIcType=2\r\n"
    "[PageInfor]\r\nPageCount=3\r\nPageSelect=159\r\n"
    "[PG00]\r\nPG00_Name=SYS\r\nPG00_Reserved=0\r\nPG00_TypeArry=1,1,1,1,1,\r\n"
    "PG00_Start=0\r\nPG00_End=4\r\n"
    "[PG01]\r\nPG01_Name=Reserved\r\nPG01_Reserved=1\r\n"
    "[PG02]\r\nPG02_Name=VIDEO\r\nPG02_Reserved=0\r\nPG02_TypeArry=1,1,\r\n"
    "PG02_Start=0\r\nPG02_End=1\r\n";
const std::string kTable55 = [] {
  datagen::ControllerSource c = testing::Fixture({});
  c.pages32 = {{0x0012, "VPU0", 0, 0xFC, std::vector<uint32_t>(64, 1)},
               {0x1005, "AXI", 0xC4, 0xFC, std::vector<uint32_t>(15, 1)}};
  return datagen::WritePage32Table(c);
}();

platform::EmbeddedResource Resource(const char* type, int number, const std::string& data) {
  return {type, number, reinterpret_cast<const unsigned char*>(data.data()), data.size()};
}

struct Listener : RegisterSessionListener {
  std::vector<unsigned> heard;
  void SessionChanged(unsigned parts) override { heard.push_back(parts); }
};

class Device : public testing::RegisterDevice {
 public:
  int32_t ScalerStop() override { return 0; }
};

struct Results : ResultSink {
  void PostResult(int32_t) override {}
};

struct NoProgress : ProgressSink {
  void SetRange(int) override {}
  void SetPosition(int) override {}
};

class RegisterPageSessionTest : public ::testing::Test {
 protected:
  RegisterPageSessionTest() {
    const std::string name = "TLD2555";
    session_.SetHideReserve(true);
    EXPECT_EQ(session_.SelectController(55, &name, prompt_), RegisterSession::Selection::kSelected);
  }
  // The session of a page by the width of its registers.
  RegisterPageSession& Width(int bits) {
    if (bits == 32) return session32_;
    return session_;
  }

  platform::testing::TempFolder folder_;
  std::vector<platform::EmbeddedResource> resources_{Resource("READALLDATA", 1035, kText55),
                                                     Resource("READALLDATA_32BIT", 1040, kTable55)};
  ScalerRegistry registry_{resources_};
  RegisterSession session_{registry_, folder_.Path("Setting.ini"), folder_.Path("")};
  Register32Session session32_{session_};
  platform::ScriptedPrompt prompt_;
  Device device_;
  Results results_;
};

TEST_F(RegisterPageSessionTest, EveryRegisterHasOneCellAndEveryCellOneRegister) {
  const struct {
    int bits;
    uint32_t address;
    std::optional<GridCell> cell;  // none: the grid does not list the register
    const char* rowHeader;
  } cases[] = {
      {16, 0x0000, GridCell{1, 1}, "0000"},
      {16, 0x024F, GridCell{21, 16}, "0240"},  // page 01 is hidden: page 02 follows page 00
      {16, 0x0105, std::nullopt, nullptr},
      {16, 0x0305, std::nullopt, nullptr},
      {16, 0x10000, std::nullopt, nullptr},
      {32, 0x00001208, GridCell{1, 3}, "00001200"},
      {32, 0x001005C4, GridCell{29, 2}, "001005C0"},
      {32, 0x00777000, std::nullopt, nullptr},
  };
  for (const auto& c : cases) {
    RegisterPageSession& session = Width(c.bits);
    EXPECT_EQ(session.CellOf(c.address), c.cell) << c.bits << " " << std::hex << c.address;
    if (!c.cell) continue;
    EXPECT_EQ(session.AddressAt(*c.cell), c.address) << c.bits << " " << std::hex << c.address;
    EXPECT_EQ(session.RowHeaderAt(static_cast<size_t>(c.cell->row) - 1), c.rowHeader);
  }
  for (int bits : {16, 32}) {
    RegisterPageSession& session = Width(bits);
    const int rows = static_cast<int>(session.RowCount());
    EXPECT_EQ(rows, 32) << bits;
    for (GridCell outside : {GridCell{0, 1}, GridCell{1, 0}, GridCell{rows + 1, 1},
                             GridCell{1, session.Columns() + 1}})
      EXPECT_EQ(session.AddressAt(outside), std::nullopt) << bits;
  }
  EXPECT_EQ(Width(16).ValueText(0x5A), "5A");
  EXPECT_EQ(Width(32).ValueText(0x5A), "0000005A");
}

TEST_F(RegisterPageSessionTest, RowButtonsAndAllToggleThePageFlags) {
  const struct {
    int bits;
    size_t pages, rowLength;
    std::vector<std::string> captions;  // of the first two positions
    bool secondShown;
  } cases[] = {
      {16, 256, 16, {"0", "1"}, false},  // page 01 is reserved and hidden
      {32, 2, 2, {"12", "1005"}, true},
  };
  for (const auto& c : cases) {
    RegisterPageSession& session = Width(c.bits);
    Listener listener;
    session.AddListener(&listener);
    ASSERT_EQ(session.PageFlagCount(), c.pages) << c.bits;
    EXPECT_EQ(session.PageCaption(0), c.captions[0]) << c.bits;
    EXPECT_EQ(session.PageCaption(1), c.captions[1]) << c.bits;
    EXPECT_TRUE(session.ShowsPageBox(0)) << c.bits;
    EXPECT_EQ(session.ShowsPageBox(1), c.secondShown) << c.bits;

    session.SetPageFlags(0, c.pages, true);
    const PageScreen screen = FirstPageScreen(c.pages, session.PageSelect());
    session.ToggleRow(screen, 0);  // the row's first flag is on: the row goes off
    EXPECT_FALSE(session.PageFlag(0)) << c.bits;
    EXPECT_FALSE(session.PageFlag(c.rowLength - 1)) << c.bits;
    EXPECT_EQ(session.PageFlag(c.rowLength), c.rowLength < c.pages) << c.bits;
    session.ToggleAll();  // the first flag is off: every page goes on
    for (size_t position = 0; position < c.pages; ++position)
      EXPECT_TRUE(session.PageFlag(position)) << c.bits << " " << position;
    session.ToggleRow(screen, 1000);  // past the last row: nothing
    EXPECT_THAT(listener.heard,
                ElementsAre(kSessionPageFlags, kSessionPageFlags, kSessionPageFlags))
        << c.bits;
    session.RemoveListener(&listener);
  }
}

TEST_F(RegisterPageSessionTest, PageScreensFollowTheWidth) {
  const PageScreen one = FirstPageScreen(256, Width(16).PageSelect());
  EXPECT_EQ(one.end, 256u);
  EXPECT_EQ(one.Rows(), 16u);
  EXPECT_EQ(NextPageScreen(one, 256, Width(16).PageSelect()).first, 0u);
  EXPECT_FALSE(Width(16).PageSelect().movesScreens);
  const PageScreen first = FirstPageScreen(574, Width(32).PageSelect());
  EXPECT_EQ(first.end, 128u);
  EXPECT_EQ(first.Rows(), 16u);
  EXPECT_EQ(NextPageScreen(first, 574, Width(32).PageSelect()).first, 128u);
  EXPECT_TRUE(Width(32).PageSelect().movesScreens);
}

// A range read and a cell read through the interface: the value reaches the image, the range's
// registers are shaded red where they changed, and a cell read tells the listeners once.
TEST_F(RegisterPageSessionTest, ReadsReachTheImageAndTellTheListenersOnce) {
  device_.registers[0x0201] = 0x5A;
  device_.words[0x001005C4] = 0xCAFE0001;
  const struct {
    int bits;
    size_t row;
    uint32_t address, value;
  } cases[] = {
      {16, 16, 0x0201, 0x5A},
      {32, 28, 0x001005C4, 0xCAFE0001},
  };
  for (const auto& c : cases) {
    RegisterPageSession& session = Width(c.bits);
    const std::optional<AddressRange> range = session.ReadRangeOf(c.row, prompt_);
    ASSERT_TRUE(range) << c.bits;
    NoProgress progress;
    const OperationControl control;
    ASSERT_EQ(session.RunRangeRead(device_, *range, {progress, control}), 0) << c.bits;
    const std::vector<RegisterShade> shades = session.TakeRangeRead(*range);
    EXPECT_EQ(session.Value(c.address), c.value) << c.bits;
    const auto shaded = std::find_if(shades.begin(), shades.end(), [&](const RegisterShade& s) {
      return s.address == c.address;
    });
    ASSERT_NE(shaded, shades.end()) << c.bits;
    EXPECT_EQ(shaded->shade, CellShade::kChanged) << c.bits;
    for (const RegisterShade& s : shades) EXPECT_TRUE(session.CellOf(s.address)) << c.bits;

    Listener listener;
    session.AddListener(&listener);
    ASSERT_EQ(session.ReadCell(device_, results_, c.address), 0) << c.bits;
    EXPECT_THAT(listener.heard, ElementsAre(kSessionImage)) << c.bits;
    session.RemoveListener(&listener);
  }
}

}  // namespace
}  // namespace vorlik::regdesk
