// The blocks every controller has at fixed addresses: the ones the register tool's routines and
// checks reach by address (identification, soft reset, OSD lanes, USB control, mailbox, MDIO,
// domains, DDR window, MCU page) and one port of each type.
#include <algorithm>

#include "tools/datagen/controller_builder.h"

namespace vorlik::datagen {

namespace {

using enum FieldAccess;

// Command-table bytes: WriteRegEx(address, value) and WriteRegBitEx(address, keep, set).
std::vector<uint8_t> WriteRegExCommand(uint16_t address, uint8_t value) {
  // The address goes high byte first, so address 0x0360 with value 0x01 gives {0x10, 0x03, 0x60,
  // 0x01}.
  return {0x10, static_cast<uint8_t>(address >> 8), static_cast<uint8_t>(address), value};
}
std::vector<uint8_t> WriteRegBitExCommand(uint16_t address, uint8_t keep, uint8_t set) {
  // Same layout with two trailing bytes: address 0x0373, keep 0xFE and set 0x01 give {0x11, 0x03,
  // 0x73, 0xFE, 0x01}.
  return {0x11, static_cast<uint8_t>(address >> 8), static_cast<uint8_t>(address), keep, set};
}

// The only DDR page that gets the fixed training words in AddDdrAndMcuPages.
constexpr unsigned kDdrTrainingPage = 0xA4;
// The scratch block runs from 0x0010 to 0x002F, thirty-two consecutive addresses.
constexpr uint32_t kScratchFirst = 0x0010;
constexpr uint32_t kScratchCount = 32;

// IDs 65 and 71 put the control register at 0xDF02 instead of 0x6102. AddUsb and AddMailbox both
// ask here, so the two blocks agree on that address.
bool UsesHighControl(int32_t scalerId) {
  return scalerId == 65 || scalerId == 71;
}

}  // namespace

// Splits the length into runs whose size is drawn by rng_.Between(8, 32) and clipped to what
// remains, then fills each run with 1 (used) or 0 (unused). The first run is always used, and
// later ones are used when rng_.Chance(80) passes; runs counts the used ones. With length 40 and
// draws of 30 and then 25, the result is 30 ones followed by a second run cut down to the 10 codes
// left.
std::vector<uint8_t> ControllerBuilder::RunCodes(uint16_t length, size_t& runs) {
  std::vector<uint8_t> codes(length, 0);
  runs = 0;
  for (uint32_t at = 0; at < length;) {
    const uint32_t run = std::min<uint32_t>(length - at, rng_.Between(8, 32));
    const bool used = at == 0 || rng_.Chance(80);
    if (used) ++runs;
    std::fill_n(codes.begin() + at, run, used ? 1 : 0);
    at += run;
  }
  return codes;
}

// Skips zero codes and turns each stretch of nonzero codes into records of at most 16 indexes,
// each index shifted by indexBase. For example, nonzero codes at 0 to 39 give records 0-15, 16-31
// and 32-39. Names are stem plus a counter kept per group in nameCounts_, so the numbering runs on
// across calls for the same group.
void ControllerBuilder::AddIndexRuns(const std::vector<uint8_t>& codes, size_t group, Access access,
                                     uint32_t address, uint32_t indexBase, std::string_view stem) {
  // A record stands for a run of alike indexes, as a table in a register database does.
  for (size_t at = 0; at < codes.size();) {
    if (codes[at] == 0) {
      ++at;
      continue;
    }
    size_t end = at;
    while (end + 1 < codes.size() && codes[end + 1] != 0 && end + 1 - at < 16) ++end;
    const std::string name = std::string(stem) + std::to_string(nameCounts_[group]++);
    AddEntry(RandomRegister(rng_, name, 8), group, access, address,
             indexBase + static_cast<uint32_t>(at), indexBase + static_cast<uint32_t>(end));
    at = end + 1;
  }
}

// The described registers go in before the loop over 0x0002 to 0x000E. That loop's Free check
// leaves any of them inside that range in place and fills only the gaps with random registers. The
// scratch block and SYS_GATE are placed without a check.
void ControllerBuilder::AddSystemRegisters() {
  const size_t sys = Group("SYS", "System control", "system");
  Place(0x0000, sys, DescribedRegister("SYS_ID0", {{"CHIP_ID", 0, 7, ReadOnly}}, c_.id0));
  Place(kSoftResetAddress, sys,
        DescribedRegister("SYS_RESET", {{"SOFT_RST", 0, 0}, {"WAKE_SRC", 1, 2}}));
  // Reset value 0x08 sets only bit 3, so MBOX_SEL starts at 1 and every other field starts at 0.
  Place(0x000A, sys,
        DescribedRegister("SYS_MISC",
                          {{"I2C_FAST", 0, 0},
                           {"DBG_EN", 1, 1},
                           {"AUTO_INC", 2, 2},
                           {"MBOX_SEL", 3, 3},
                           {"SPARE", 4, 7}},
                          0x08));
  Place(
      0x000F, sys,
      DescribedRegister("SYS_ID1", {{"REV", 0, 3, ReadOnly}, {"FAMILY", 4, 7, ReadOnly}}, c_.id1));
  for (uint32_t address = 0x0002; address <= 0x000E; ++address)
    if (Free(address)) Place(address, sys, RandomRegister(rng_, RegisterName(sys), 8));
  // Scratch registers the firmware leaves alone: what scripts and bring-up tests write first.
  for (uint32_t k = 0; k < kScratchCount; ++k)
    Place(kScratchFirst + k, sys,
          DescribedRegister("SYS_SCRATCH" + std::to_string(k), {{"DATA", 0, 7}}));
  // Reset value 0x01 starts CORE_GATE at 1 and DIV at 0.
  Place(0x01E5, sys, DescribedRegister("SYS_GATE", {{"CORE_GATE", 0, 0}, {"DIV", 1, 3}}, 0x01));
}

// With andMask 0 the whole index byte is INDEX. Otherwise the low moveLeftBit bits become MODE and
// INDEX starts at moveLeftBit. For 0x0250 with shift 2 and mask 0x03, MODE is bits 0-1, INDEX is
// bits 2-7, and data sits at 0x0251. The data byte is only claimed, not placed as a register; its
// table becomes records through AddIndexRuns with Access::Port.
void ControllerBuilder::AddIndexedPort(uint16_t indexAddress, uint16_t length, uint8_t moveLeftBit,
                                       uint8_t andMask, size_t group) {
  const std::string& stem = c_.groups[group].name;
  if (andMask == 0)
    Place(indexAddress, group, DescribedRegister(stem + "_INDEX", {{"INDEX", 0, 7}}),
          kCodePortIndex);
  else
    Place(indexAddress, group,
          DescribedRegister(stem + "_INDEX", {{"MODE", 0, static_cast<uint8_t>(moveLeftBit - 1)},
                                              {"INDEX", moveLeftBit, 7}}),
          kCodePortIndex);
  PortSource port;
  port.type = 0;
  port.indexAddress = indexAddress;
  port.dataAddress = static_cast<uint16_t>(indexAddress + 1);
  port.length = length;
  port.moveLeftBit = moveLeftBit;
  port.andMask = andMask;
  size_t runs = 0;
  port.codes = RunCodes(length, runs);
  Claim(port.dataAddress, kCodePortData);
  AddIndexRuns(port.codes, group, Access::Port, port.dataAddress, 0, stem + "_TBL");
  c_.ports.push_back(std::move(port));
}

// A type 2 port has no index register. Instead it has a command register, and port.cmd is a
// command-table entry that writes commandValue 0x01 there, which is bit 0, the RESTART field. The
// description writer emits that entry under Cmd.
void ControllerBuilder::AddCommandPort(uint16_t commandAddress, uint16_t dataAddress,
                                       uint16_t length, size_t group) {
  const std::string& stem = c_.groups[group].name;
  Place(commandAddress, group,
        DescribedRegister(stem + "_CMD", {{"RESTART", 0, 0, WriteOnly}, {"BANK", 1, 2}}),
        kCodePortIndex);
  PortSource port;
  port.type = 2;
  port.dataAddress = dataAddress;
  port.length = length;
  port.commandAddress = commandAddress;
  port.commandValue = 0x01;
  port.cmd = WriteRegExCommand(commandAddress, port.commandValue);
  size_t runs = 0;
  port.codes = RunCodes(length, runs);
  Claim(dataAddress, kCodePagedData);
  AddIndexRuns(port.codes, group, Access::Port, dataAddress, 0, stem + "_BIN");
  c_.ports.push_back(std::move(port));
}

// The page select and index registers are placed only while still free, so a caller can route a
// port through registers it has already placed, as AddMailbox does. Each page gets its own run
// codes, and every index for which spare returns true is forced to kCodeReserved. Its records are
// numbered from page * 256, so index 5 of page 2 becomes record index 517.
PortSource& ControllerBuilder::AddPagedPort(uint16_t pageSelect, uint16_t indexAddress,
                                            uint16_t dataAddress, int32_t type,
                                            std::initializer_list<uint16_t> pageLengths,
                                            size_t group, bool (*spare)(uint32_t index)) {
  const std::string& stem = c_.groups[group].name;
  if (Free(pageSelect))
    Place(pageSelect, group, DescribedRegister(stem + "_PAGE", {{"PAGE", 0, 2}, {"HOLD", 3, 3}}),
          kCodePortIndex);
  if (Free(indexAddress))
    Place(indexAddress, group, DescribedRegister(stem + "_INDEX", {{"INDEX", 0, 7}}),
          kCodePortIndex);
  PortSource port;
  port.type = type;
  port.dataAddress = dataAddress;
  port.indexAddress = indexAddress;
  port.pageSelect = pageSelect;
  port.pageAnd = 0xF8;
  uint16_t page = 0;
  for (uint16_t length : pageLengths) {
    PortPageSource portPage;
    portPage.length = length;
    size_t runs = 0;
    portPage.codes = RunCodes(length, runs);
    for (uint32_t index = 0; spare && index < length; ++index)
      if (spare(index)) portPage.codes[index] = kCodeReserved;
    AddIndexRuns(portPage.codes, group, Access::PagedPort, dataAddress, page * 256u,
                 stem + "_P" + std::to_string(page) + "_");
    port.pages.push_back(std::move(portPage));
    ++page;
  }
  Claim(dataAddress, kCodePagedData);
  c_.ports.push_back(std::move(port));
  // The reference points into c_.ports and holds only until the next push_back there, so callers
  // finish changing it before another port is added.
  return c_.ports.back();
}

// Adds two ports of type 0, one of type 2 and paged ports of types 1 and 5.
void ControllerBuilder::AddPorts() {
  AddIndexedPort(0x0240, 256, 0, 0x00, Group("LUT", "Lookup tables", "video"));
  AddIndexedPort(0x0250, 64, 2, 0x03, Group("CMATRIX", "Colour matrix", "video"));
  AddCommandPort(0x0360, 0x0361, 32, Group("HIST", "Histogram", "video"));
  AddPagedPort(0x0067, 0x0068, 0x0069, 1, {64, 32, 32, 16},
               Group("INFO", "Information frames", "input"));
  const size_t stats = Group("STATS", "Statistics", "video");
  // AddPagedPort does not place this register, so it is placed here; the page command below writes
  // its ACC_EN bit.
  Place(0x0373, stats, DescribedRegister("STATS_ACC", {{"ACC_EN", 0, 0}}));
  PortSource& stream = AddPagedPort(0x0370, 0x0371, 0x0372, 5, {48, 48, 24}, stats);
  stream.pageCommandAddress = 0x0373;
  // Keep mask 0xFE covers every bit except bit 0, and set 0x01 is bit 0, the ACC_EN field.
  stream.pageCmd = WriteRegBitExCommand(stream.pageCommandAddress, 0xFE, 0x01);
}

// Lays out the OSD selection registers and the data byte, then draws entries. For each high byte 0
// to 2 it draws one or two runs of 8 entries starting at high * 256 + run * 0x20, so high 1, run 1
// covers 0x0120 to 0x0127.
void ControllerBuilder::AddOsd() {
  const size_t osdGroup = Group("OSD", "On-screen display", "video");
  OsdSource osd;
  osd.dataAddress = 0x0092;
  osd.select.addrM = 0x0090;
  osd.select.addrL = 0x0091;
  // Half the controllers keep the upper nibble of the high-byte register for a bank number.
  const bool banked = c_.scalerId % 2 == 1;
  // Mask 0xF0 covers bits 4-7, exactly the BANK field of the banked layout; unbanked controllers
  // use 0.
  osd.select.andM = banked ? 0xF0 : 0x00;
  Place(osd.select.addrM, osdGroup,
        banked ? DescribedRegister("OSD_ADDR_M", {{"ENTRY_HI", 0, 3}, {"BANK", 4, 7}})
               : DescribedRegister("OSD_ADDR_M", {{"ENTRY_HI", 0, 7}}),
        kCodePortIndex);
  Place(osd.select.addrL, osdGroup, DescribedRegister("OSD_ADDR_L", {{"ENTRY_LO", 0, 7}}),
        kCodePortIndex);
  // Reset 0xE0 starts LANE_EN (bits 5-7) at all ones and LANE_CFG at 0.
  Place(kOsdLaneSelect, osdGroup,
        DescribedRegister("OSD_LANE", {{"LANE_CFG", 0, 4}, {"LANE_EN", 5, 7}}, 0xE0),
        kCodePortIndex);
  if (rng_.Chance(50)) {
    Place(0x0093, osdGroup, DescribedRegister("OSD_ACCESS", {{"ACC_EN", 0, 0}}));
    osd.select.cmd = WriteRegBitExCommand(0x0093, 0xFE, 0x01);
  }
  Claim(osd.dataAddress, kCodeOsdData);
  // Rows 0 and 1 are the same, so the all-lanes pattern takes two of the four rows that
  // rng_.Between(0, 3) picks from.
  const std::array<std::array<uint8_t, 3>, 4> lanes = {
      {{1, 1, 1}, {1, 1, 1}, {1, 0, 1}, {1, 1, 0}}};
  for (uint16_t high = 0; high < 3; ++high) {
    const uint32_t runs = rng_.Between(1, 2);
    for (uint32_t run = 0; run < runs; ++run) {
      const uint16_t first = static_cast<uint16_t>(high * 256 + run * 0x20);
      const std::array<uint8_t, 3> codes = lanes[rng_.Between(0, 3)];
      for (uint16_t entry = first; entry < first + 8; ++entry)
        osd.entries.push_back({entry, codes});
      // Each lane marked 1 gets one record spanning the run's eight entries, tagged with its lane
      // number.
      for (uint32_t lane = 0; lane < 3; ++lane)
        if (codes[lane])
          AddEntry(RandomRegister(rng_, "OSD_ATTR" + std::to_string(nameCounts_[osdGroup]++), 8),
                   osdGroup, Access::OsdByte, osd.dataAddress, first, first + 7u, lane);
    }
  }
  c_.osd = std::move(osd);
}

void ControllerBuilder::AddUsb() {
  const size_t usbGroup = Group("USB", "USB bridge", "io");
  // Only ID 65 moves the block base to 0xDF00. The control address follows UsesHighControl
  // instead, so ID 71 pairs base 0x6100 with control at 0xDF02.
  const uint16_t base = c_.scalerId == 65 ? 0xDF00 : 0x6100;
  UsbSource usb;
  usb.enableAddress = static_cast<uint16_t>(base + 0x01);
  usb.controlAddress = UsesHighControl(c_.scalerId) ? 0xDF02 : 0x6102;
  usb.select.addrM = static_cast<uint16_t>(base + 0x10);
  usb.select.addrL = static_cast<uint16_t>(base + 0x11);
  // The four data bytes sit at base + 0x18 to base + 0x1B, for example 0x6118 to 0x611B.
  for (uint16_t k = 0; k < 4; ++k) usb.dataAddr[k] = static_cast<uint16_t>(base + 0x18 + k);

  Place(base, usbGroup, DescribedRegister("USB_EN0", {{"PHY_ON", 0, 0}, {"LINK_ON", 1, 1}}));
  Place(usb.enableAddress, usbGroup,
        DescribedRegister("USB_EN1", {{"SPEED", 0, 1}, {"ENABLE", 7, 7}}));
  Place(usb.controlAddress, usbGroup,
        DescribedRegister(
            "USB_CTRL",
            {{"WR_REQ", 0, 0}, {"RD_REQ", 1, 1}, {"BUSY", 2, 2, ReadOnly}, {"MBOX_HOLD", 3, 3}}));
  Place(usb.select.addrM, usbGroup, DescribedRegister("USB_ADDR_M", {{"ENTRY_HI", 0, 7}}),
        kCodePortIndex);
  Place(usb.select.addrL, usbGroup, DescribedRegister("USB_ADDR_L", {{"ENTRY_LO", 0, 7}}),
        kCodePortIndex);
  for (uint16_t address : usb.dataAddr) Claim(address, kCodeUsbData);

  // Row 2 uses bytes 0 and 1 only, while rows 0 and 1 use all four.
  const std::array<std::array<uint8_t, 4>, 3> lanes = {{{1, 1, 1, 1}, {1, 1, 1, 1}, {1, 1, 0, 0}}};
  const uint32_t runs = rng_.Between(3, 4);
  for (uint32_t run = 0; run < runs; ++run) {
    // Runs start every 0x40 entries, so run 2 covers entries 0x0080 to 0x0087. Its records are all
    // made against dataAddr[0], each with its byte number.
    const uint16_t first = static_cast<uint16_t>(run * 0x40);
    const std::array<uint8_t, 4> codes = lanes[rng_.Between(0, 2)];
    for (uint16_t entry = first; entry < first + 8; ++entry) usb.entries.push_back({entry, codes});
    for (uint32_t byte = 0; byte < 4; ++byte)
      if (codes[byte])
        AddEntry(RandomRegister(rng_, "USB_DESC" + std::to_string(nameCounts_[usbGroup]++), 8),
                 usbGroup, Access::UsbByte, usb.dataAddr[0], first, first + 7u, byte);
  }
  c_.usb = std::move(usb);
}

// Only IDs 44, 45 and 65 get a mailbox. ID 44 has base 0x6100, port 0x6162, control 0x6102 and
// command 0x6103. ID 45 has base 0xDF00 but port, control and command at 0x6162, 0x6102 and
// 0x6103. ID 65 has base 0xDF00 with all three at 0xDF62, 0xDF02 and 0xDF03.
void ControllerBuilder::AddMailbox() {
  const int32_t id = c_.scalerId;
  if (id != 44 && id != 45 && id != 65) return;
  const size_t mbox = Group("MBOX", "Mailbox", "system");
  MailboxSource mailbox;
  mailbox.portAddress = id == 65 ? 0xDF62 : 0x6162;
  mailbox.registerBase = id == 44 ? 0x6100 : 0xDF00;
  mailbox.controlAddress = UsesHighControl(id) ? 0xDF02 : 0x6102;
  mailbox.commandAddress = id == 65 ? 0xDF03 : 0x6103;

  // Skips any address already taken, so a register placed there earlier, such as USB_CTRL where it
  // shares the address, stays and the mailbox register is not added.
  const auto place = [&](uint16_t address, RegisterSource reg) {
    if (Free(address)) Place(address, mbox, std::move(reg));
  };
  const uint16_t x = mailbox.registerBase;
  place(x + 0x02, DescribedRegister("MBOX_CTRL", {{"HOLD", 3, 3}}));
  // The command register and the byte after it, where a read's answer appears; the port of ID 45
  // uses the ones beside its handshake register.
  for (uint16_t command : {static_cast<uint16_t>(x + 0x03), mailbox.commandAddress}) {
    place(command, DescribedRegister("MBOX_CMD", {{"OPCODE", 0, 7}}));
    place(command + 1, DescribedRegister("MBOX_RDATA", {{"DATA", 0, 7, ReadOnly}}));
  }
  place(x + 0x05, DescribedRegister("MBOX_ADDR", {{"NIBBLE", 0, 3}, {"PHASE", 4, 5}}));
  place(x + 0x06, DescribedRegister("MBOX_ARG0", {{"ARG", 0, 7}}));
  place(x + 0x07, DescribedRegister("MBOX_ARG1", {{"ARG", 0, 7}}));
  // Only ID 45 passes this test, since its port at 0x6162 is not base + 0x62; it gets MBOX_WDATA
  // at 0xDF62.
  if (x + 0x62 != mailbox.portAddress)
    place(x + 0x62, DescribedRegister("MBOX_WDATA", {{"DATA", 0, 7}}));

  // The mailbox does not decode bit 5 of an offset, and offset 0xD4 (0xF4 to the register tool) is
  // its page register, one for every page.
  const auto spare = [](uint32_t offset) { return (offset & 0x20) != 0 || offset == 0xD4; };
  // The page select and index here are x + 0x06 and x + 0x05, which were placed above as MBOX_ARG0
  // and MBOX_ADDR when free, so AddPagedPort keeps whatever is already there.
  PortSource& port = AddPagedPort(static_cast<uint16_t>(x + 0x06), static_cast<uint16_t>(x + 0x05),
                                  mailbox.portAddress, 1, {256, 128, 128, 64}, mbox, spare);
  port.mailbox = true;
  port.pageMoveLeftBit = 5;
  // 0x9F leaves out bits 5 and 6, where a page number 0 to 3 lands once shifted left by 5 (page 3
  // gives 0x60). These changes go through the returned reference before any other port is added.
  port.pageAnd = 0x9F;
  c_.mailbox = mailbox;
}

void ControllerBuilder::AddMdioAndDomains() {
  // Only ID 52 gets these blocks: two identical sets of eleven registers at 0x7F54-0x7F5E and
  // 0xDF54-0xDF5E, each recorded in c_.mdio by its first address, plus the two power-domain
  // registers.
  if (c_.scalerId != 52) return;
  for (uint16_t first : {uint16_t{0x7F54}, uint16_t{0xDF54}}) {
    const size_t group = first == 0x7F54 ? Group("MDIO", "Management interface", "io")
                                         : Group("MDIO2", "Second management interface", "io");
    Place(first + 0, group, DescribedRegister("MDIO_CLK", {{"CLK", 0, 2}}));
    Place(first + 1, group, DescribedRegister("MDIO_PHY", {{"PHY_ADDR", 0, 4}}));
    Place(first + 2, group, DescribedRegister("MDIO_CFG", {{"PREAMBLE", 0, 0}, {"DIV", 1, 4}}));
    Place(first + 3, group, DescribedRegister("MDIO_STAT", {{"DONE", 0, 0, ReadOnly}}));
    Place(first + 4, group, DescribedRegister("MDIO_REG_L", {{"REG", 0, 7}}));
    Place(first + 5, group, DescribedRegister("MDIO_REG_H", {{"REG", 0, 7}}));
    Place(first + 6, group, DescribedRegister("MDIO_WDATA_L", {{"DATA", 0, 7}}));
    Place(first + 7, group, DescribedRegister("MDIO_WDATA_H", {{"DATA", 0, 7}}));
    Place(first + 8, group, DescribedRegister("MDIO_RDATA_L", {{"DATA", 0, 7, ReadOnly}}));
    Place(first + 9, group, DescribedRegister("MDIO_RDATA_H", {{"DATA", 0, 7, ReadOnly}}));
    Place(first + 10, group, DescribedRegister("MDIO_CTRL", {{"OP", 0, 1}}));
    c_.mdio.push_back({first});
  }
  const size_t domain = Group("DOMAIN", "Power domains", "system");
  Place(0xFE20, domain,
        DescribedRegister("UFP_DOMAIN", {{"PWR_STATE", 0, 5, ReadOnly}, {"LOCK", 6, 6}}));
  Place(0xFE22, domain,
        DescribedRegister("DFP_DOMAIN", {{"PWR_STATE", 0, 5, ReadOnly}, {"LOCK", 6, 6}}));
  c_.domainRegisters = true;
}

void ControllerBuilder::AddDdrAndMcuPages() {
  // The PLL registers at 0xA500-0xA507 and the error-correction registers at 0xA300-0xA303 are
  // placed before the page loop runs.
  const size_t pll = Group("DDRPLL", "DDR clocking", "memory");
  for (uint16_t k = 0; k < 8; ++k)
    Place(0xA500 + k, pll, RandomRegister(rng_, "DDR_PLL_CFG" + std::to_string(k), 8));
  const size_t dcec = Group("DCEC", "DDR error correction", "memory");
  for (uint16_t k = 0; k < 4; ++k)
    Place(0xA300 + k, dcec, RandomRegister(rng_, "DC_EC_CTRL" + std::to_string(k), 8));
  const size_t window = Group("DDRWIN", "DDR register window", "memory");
  Place(0xAFFC, window, DescribedRegister("DDR_WIN_ADDR0", {{"ADDR", 0, 7}}));
  Place(0xAFFD, window, DescribedRegister("DDR_WIN_ADDR1", {{"ADDR", 0, 7}}));
  Place(0xAFFE, window, DescribedRegister("DDR_WIN_ADDR2", {{"ADDR", 0, 7}}));
  Place(0xAFFF, window, DescribedRegister("DDR_WIN_CMD", {{"OPEN", 1, 2}}));
  for (unsigned page = kDdrFirst >> 8; page <= (kDdrLast >> 8); ++page) {
    // Pages up to 0xA2 go to DDRC, 0xA3-0xA4 to DDRPHY, 0xA5-0xA7 to DDRARB, and anything higher
    // to DDRMON.
    const size_t group = page <= 0xA2   ? Group("DDRC", "DDR controller", "memory")
                         : page <= 0xA4 ? Group("DDRPHY", "DDR PHY", "memory")
                         : page <= 0xA7 ? Group("DDRARB", "DDR arbiter", "memory")
                                        : Group("DDRMON", "DDR monitor", "memory");
    // The PHY's training words: the firmware writes them and nothing reads them back.
    for (uint32_t offset = 0x80; page == kDdrTrainingPage && offset <= 0xBC; offset += 4)
      if (offset != 0x9C)
        Place(page * 256 + offset, group,
              DescribedRegister("DDR_TRAIN" + std::to_string((offset - 0x80) / 4),
                                {{"WORD", 0, 15, WriteOnly}}, 0, 16));
    // On page 0xA4, offsets 0x80 to 0xBC in steps of 4, leaving out 0x9C, give fifteen 16-bit
    // words named DDR_TRAIN0 to DDR_TRAIN15. DDR_TRAIN7 is absent because (0x9C - 0x80) / 4 = 7.
    // They are placed before AddGroupOnPage runs for the page.
    AddGroupOnPage(page, group);
  }

  const size_t mcu = Group("MCU", "Microcontroller", "system");
  // Addresses 0xFF00 to 0xFF47 get random registers only where still free.
  for (uint32_t address = 0xFF00; address < 0xFF48; ++address)
    if (Free(address)) Place(address, mcu, RandomRegister(rng_, RegisterName(mcu), 8));
  Place(0xFFEE, mcu, DescribedRegister("MCU_ISP", {{"ISP_HOLD", 1, 1}, {"BOOT_SEL", 2, 3}}));
  if (c_.scalerId == 65) {
    // Triggers of the MCU: write-only, so nothing reads them back.
    Place(0xFDE6, mcu, DescribedRegister("MCU_TRIG0", {{"TRIGGER", 0, 7, WriteOnly}}));
    Place(0xFDE7, mcu, DescribedRegister("MCU_TRIG1", {{"TRIGGER", 0, 7, WriteOnly}}));
  }
}

}  // namespace vorlik::datagen
