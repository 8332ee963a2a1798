/*
 * Checks the pure rules behind the port window against the small fixture controller and a
 * recording device. The rules cover how a 256-index port maps onto a 16 by 16 grid, and which
 * port, page and extent a label or click refers to. They also cover which window is active, where
 * a moved window lands, how cells are shaded, and the register traffic for each port type. The
 * read and write tests compare the device's call log exactly, so the order in which index, page
 * and data registers are touched is part of what they pin down.
 */
#include "plugins/regdesk/core/windows/port_window_rules.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "plugins/regdesk/core/session/page_box.h"
#include "plugins/regdesk/core/tests/register_device.h"
#include "plugins/regdesk/core/tests/small_scaler.h"

namespace vorlik::regdesk {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using testing::RegisterDevice;
using testing::SmallScaler;

// The high nibble of an index picks the row and the low nibble the column, both counted from 1.
// For example, 0xA7 lands at row 10 + 1 = 11, column 7 + 1 = 8.
TEST(PortWindow, GridPositionsAndHeaders) {
  struct Case {
    uint8_t index;
    int row, col;
  };
  for (const Case& c : {Case{0x00, 1, 1}, Case{0x0F, 1, 16}, Case{0x10, 2, 1}, Case{0xA7, 11, 8},
                        Case{0xFF, 16, 16}}) {
    EXPECT_EQ(PortCellOf(c.index), std::pair(c.row, c.col)) << int(c.index);
    EXPECT_EQ(PortIndexOfCell(c.row, c.col), c.index) << int(c.index);
  }
  // Rows and columns outside 1 to 16 map to no index.
  for (auto [row, col] : {std::pair(0, 1), std::pair(1, 0), std::pair(17, 1), std::pair(1, 17)})
    EXPECT_EQ(PortIndexOfCell(row, col), std::nullopt) << row << "," << col;
  EXPECT_EQ(PortColumnHeader(1), "x0");
  EXPECT_EQ(PortColumnHeader(16), "xF");
  EXPECT_EQ(PortRowHeader(1), "00");
  EXPECT_EQ(PortRowHeader(16), "F0");
}

// The index label is the port's index register as four hex digits, and a command-selected port has
// none. Page entries use the same "PageNN: name" form that PageOfEntry parses.
TEST(PortWindow, LabelsExtentsAndPageEntries) {
  const ScalerInfo info = SmallScaler();
  const PortInfo& indexed = info.ports.at(0x0003);
  const PortInfo& command = info.ports.at(0x0004);
  const PortInfo& paged = info.ports.at(0x0005);
  EXPECT_EQ(PortIndexLabel(indexed), "0002");
  EXPECT_EQ(PortIndexLabel(command), "");
  EXPECT_EQ(PortDataLabel(paged), "0005");
  EXPECT_THAT(PortPageEntries(indexed), IsEmpty());
  const std::vector<std::string> entries = PortPageEntries(paged);
  ASSERT_THAT(entries, ElementsAre("Page00: PT0005_PG00", "Page01: PT0005_PG01"));
  EXPECT_EQ(PageOfEntry(entries[1]), 1);

  // An extent is per port and, for paged ports, per page. The paged port's pages hold 2 and 1
  // indexes, and a paged port with no page or an unknown page has no extent.
  EXPECT_EQ(ExtentOf(indexed, std::nullopt)->count, 3);
  EXPECT_EQ(ExtentOf(paged, 0)->count, 2);
  EXPECT_EQ(ExtentOf(paged, 1)->count, 1);
  EXPECT_EQ(ExtentOf(paged, std::nullopt), std::nullopt);
  EXPECT_EQ(ExtentOf(paged, 7), std::nullopt);
}

TEST(PortWindow, WhatAClickOnTheRegisterPageMeans) {
  ScalerInfo info = SmallScaler();
  using Kind = PortClick::Kind;
  struct Case {
    uint16_t address;
    Kind kind;
    uint16_t port;
  };
  // A click on either the data register or the index register opens the port. A plain register or
  // the OSD register opens none.
  for (const Case& c : {Case{0x0003, Kind::kPort, 0x0003},  // data register
                        Case{0x0002, Kind::kPort, 0x0003},  // its index register
                        Case{0x0010, Kind::kPort, 0x0005},  // a paged port's index register
                        Case{0x0004, Kind::kPort, 0x0004},  // a command port's data register
                        Case{0x0000, Kind::kNone, 0},       // a plain register
                        Case{0x0006, Kind::kNone, 0}}) {    // the OSD register
    const PortClick click = PortOfRegister(info, c.address);
    EXPECT_EQ(click.kind, c.kind) << c.address;
    if (c.kind == Kind::kPort) {
      EXPECT_EQ(click.port->dataAddress, c.port) << c.address;
    }
  }
  // A command port's command register stands for no port: the index address 0 of such a port
  // is not its index register either.
  info.ports.at(0x0004).indexAddress = 0x0000;
  // Even with index address 0, register 0x0000 does not resolve to the command port.
  EXPECT_EQ(PortOfRegister(info, 0x0000).kind, Kind::kNone);
  // A data register whose port section is missing.
  info.ports.erase(0x0003);
  // The register is still a port's data register by its type code, but with no port section it is
  // reported as undescribed rather than as no port.
  EXPECT_EQ(PortOfRegister(info, 0x0003).kind, Kind::kUndescribed);
  EXPECT_THAT(UndescribedPortMessage(0x0003), ::testing::HasSubstr("0x0003"));
}

TEST(PortWindow, TheActiveWindowFollowsActivationOpeningAndClosing) {
  struct Step {
    char action;  // 's' shown, 'a' activated, 'c' closed
    int window;
    std::optional<int> active;
  };
  // Each step gives the active window expected after its action. When the active window closes,
  // activity returns to the window that was active before it. Activating a window before it is
  // shown, or closing one never shown, changes nothing.
  const std::vector<Step> steps = {
      {'a', 1, std::nullopt},  // a hidden window cannot be the target
      {'s', 1, 1},
      {'s', 2, 2},
      {'a', 1, 1},
      {'c', 2, 1},
      {'s', 2, 2},
      {'c', 2, 1},
      {'c', 1, std::nullopt},
      {'c', 3, std::nullopt},  // no such window
  };
  PortWindowSwitch windows;
  for (size_t i = 0; i < steps.size(); ++i) {
    const Step& step = steps[i];
    if (step.action == 's') windows.Shown(step.window);
    if (step.action == 'a') windows.Activated(step.window);
    if (step.action == 'c') windows.Closed(step.window);
    EXPECT_EQ(windows.Active(), step.active) << "step " << i;
  }
}

TEST(PortWindow, AClickHandsOverOnlyAnotherPort) {
  const ScalerInfo info = SmallScaler();
  const PortClick port3 = PortOfRegister(info, 0x0002);
  // A port click hands over when no port is open or a different port is open, but not when the
  // same port is already open. A click that is not on a port never hands over.
  EXPECT_TRUE(HandsOver(port3, std::nullopt));
  EXPECT_TRUE(HandsOver(port3, 0x0005));
  EXPECT_FALSE(HandsOver(port3, 0x0003));
  EXPECT_FALSE(HandsOver(PortOfRegister(info, 0x0000), std::nullopt));
}

TEST(PortWindow, AWindowMovedNearTheOwnersRightEdgeSnapsToIt) {
  // The left edge snaps to the owner's right edge only when the two are less than 100 apart on
  // either side. 999 and 801 snap to 900, while 1000 and 800 stay. For -20 beside 40, the distance
  // is 60, so it snaps to 40.
  const struct {
    int left, ownerRight, placed;
  } cases[] = {
      {900, 900, 900}, {950, 900, 900}, {999, 900, 900}, {1000, 900, 1000},
      {801, 900, 900}, {800, 900, 800}, {0, 900, 0},     {-20, 40, 40},
  };
  for (const auto& c : cases)
    EXPECT_EQ(SnappedPortWindowLeft(c.left, c.ownerRight), c.placed)
        << c.left << " beside " << c.ownerRight;
}

TEST(PortWindow, FillMarksChangesGreysReservedAndBeyondTheCount) {
  // Type code 0 marks a reserved index, so index 1 is reserved. The count of 3 makes every index
  // from 3 up fall outside the port.
  const std::vector<int32_t> types = {1, 0, 1};
  const PortExtent extent{3, types};
  std::array<uint8_t, kPortIndexes> previous{};
  // previous starts all zero, so 0x12 at index 1 differs and shows as changed, which outranks the
  // reserved grey. The previous values are updated to what was just read.
  PortGrid grid = FillPortGrid(extent, std::vector<uint8_t>{0x00, 0x12, 0x34}, true, previous);
  EXPECT_EQ(grid[0].text, "00");
  EXPECT_EQ(grid[0].shade, CellShade::kPlain);
  EXPECT_EQ(grid[1].shade, CellShade::kChanged);  // reserved, but changed
  EXPECT_EQ(grid[2].text, "34");
  // Indexes beyond the count get empty text and the reserved shade.
  EXPECT_EQ(grid[3].text, "");
  EXPECT_EQ(grid[3].shade, CellShade::kReserved);
  EXPECT_EQ(previous[2], 0x34);
  // The same values again: the index's own shades; one changed value is red.
  grid = FillPortGrid(extent, std::vector<uint8_t>{0x00, 0x12, 0x35}, true, previous);
  EXPECT_EQ(grid[1].shade, CellShade::kReserved);
  EXPECT_EQ(grid[2].shade, CellShade::kChanged);
  // Without values the cells are empty and the previous values zero.
  grid = FillPortGrid(extent, {}, false, previous);
  EXPECT_EQ(grid[2].text, "");
  EXPECT_EQ(grid[2].shade, CellShade::kPlain);
  EXPECT_EQ(previous[2], 0);
}

TEST(PortWindow, ReadWholePortByType) {
  const ScalerInfo info = SmallScaler();
  struct Case {
    uint16_t port;
    std::optional<uint16_t> page;
    int32_t result;
    size_t count;
  };
  // The counts are the extents: 3 for the indexed port, 2 for the command port, and 1 for page 1
  // of the paged port. A paged port without a valid page fails and leaves values empty.
  for (const Case& c : {Case{0x0003, std::nullopt, 0, 3}, Case{0x0004, std::nullopt, 0, 2},
                        Case{0x0005, 1, 0, 1}, Case{0x0005, std::nullopt, kResultReadPortFail, 0},
                        Case{0x0005, 9, kResultReadPortFail, 0}}) {
    RegisterDevice device;
    const RegisterAccess access(info, {}, device, device);
    std::vector<uint8_t> values;
    EXPECT_EQ(ReadWholePort(access, info.ports.at(c.port), c.page, values), c.result) << c.port;
    EXPECT_EQ(values.size(), c.count) << c.port;
  }
}

// Each port type's read of one index, as the device sees it.
TEST(PortWindow, ReadOneIndexByType) {
  const ScalerInfo info = SmallScaler();
  struct Case {
    uint16_t port;
    std::optional<uint16_t> page;
    uint8_t index;
    std::vector<std::string> calls;
  };
  // The indexed port writes 0x50 and then sets the index through a masked write to its index
  // register 0x2 before reading data. The paged port writes page 1 into the high nibble of 0x11 (1
  // << 4 = 0x10) while keeping the low nibble (mask 0xF), then writes index 0 to 0x10.
  const std::vector<Case> cases = {
      {0x0003,
       std::nullopt,
       2,
       {"WriteRegEx(0x50, 0x1)", "WriteRegBitEx(0x2, 0x81, 0x4)", "ReadRegEx(0x3)"}},
      // A command-selected port: the index is reached by reading the data register that often.
      {0x0004, std::nullopt, 1, {"WriteRegEx(0x51, 0x0)", "ReadRegEx(0x4)", "ReadRegEx(0x4)"}},
      {0x0005,
       1,
       0,
       {"WriteRegBitEx(0x11, 0xF, 0x10)", "WriteRegBitEx(0x10, 0x0, 0x0)", "ReadRegEx(0x5)"}},
  };
  for (const Case& c : cases) {
    RegisterDevice device;
    device.readScript[c.port] = {0x11, 0x22, 0x33};
    const RegisterAccess access(info, {}, device, device);
    uint8_t value = 0;
    EXPECT_EQ(ReadPortIndex(access, info.ports.at(c.port), c.page, c.index, value), 0) << c.port;
    EXPECT_EQ(device.calls, c.calls) << c.port;
    // The scripted reads return 0x11, then 0x22. The command port reads twice to reach index 1, so
    // it gets the second value, 0x22.
    EXPECT_EQ(value, c.port == 0x0004 ? 0x22 : 0x11) << c.port;
  }
}

TEST(PortWindow, IndexesOutsideThePortGiveTheirCodesWithoutTraffic) {
  const ScalerInfo info = SmallScaler();
  struct Case {
    uint16_t port;
    std::optional<uint16_t> page;
    uint8_t index;
    int32_t readResult, writeResult;
  };
  // Index 3 is past the indexed port's count of 3, and index 1 is past page 1's count of 1. A
  // paged port with no page gives the read-fail and not-writable codes instead. The device log
  // must stay empty in each case.
  for (const Case& c : {Case{0x0003, std::nullopt, 3, kResultOutOfPortRange, kResultOutOfPortRange},
                        Case{0x0005, 1, 1, kResultOutOfPortRange, kResultOutOfPortRange},
                        Case{0x0005, std::nullopt, 0, kResultReadPortFail, kResultNotWritable}}) {
    RegisterDevice device;
    const RegisterAccess access(info, {}, device, device);
    uint8_t value = 0;
    EXPECT_EQ(ReadPortIndex(access, info.ports.at(c.port), c.page, c.index, value), c.readResult);
    EXPECT_EQ(WritePortIndex(access, info.ports.at(c.port), c.page, c.index, 1, value),
              c.writeResult);
    EXPECT_THAT(device.calls, IsEmpty()) << c.port;
  }
}

TEST(PortWindow, AWriteTheIndexDoesNotKeepGives519AndTheValueReadBack) {
  const ScalerInfo info = SmallScaler();
  RegisterDevice device;
  device.readScript[0x0003] = {0x40};
  const RegisterAccess access(info, {}, device, device);
  uint8_t readBack = 0;
  // The device returns 0x40 after 0x41 was written, so the write reports kResultNotWritable and
  // hands back the value actually read.
  EXPECT_EQ(WritePortIndex(access, info.ports.at(0x0003), std::nullopt, 2, 0x41, readBack),
            kResultNotWritable);
  EXPECT_EQ(readBack, 0x40);
  // The index is selected again between the data write and the read-back, so the read-back reads
  // the same index.
  EXPECT_THAT(device.calls, ElementsAre("WriteRegEx(0x50, 0x1)", "WriteRegBitEx(0x2, 0x81, 0x4)",
                                        "WriteRegEx(0x3, 0x41)", "WriteRegBitEx(0x2, 0x81, 0x4)",
                                        "ReadRegEx(0x3)"));
}

}  // namespace
}  // namespace vorlik::regdesk
