// The simulated monitor's chip model: every register and every byte behind a port or block with
// its reset value and masks, the blocks' selection registers, and the deliberate faults applied.
#include <algorithm>

#include "libs/comm/simulator/chip_model_codec.h"
#include "tools/datagen/writers.h"

namespace vorlik::datagen {

namespace {

using commlib::sim::ByteModel;
using commlib::sim::CellRun;
using commlib::sim::LiveRun;
using commlib::sim::ChipModel;
using commlib::sim::PortKind;
using commlib::sim::PortModel;

constexpr uint8_t kOsdLanes = 3;
constexpr uint8_t kUsbBytes = 4;
constexpr uint8_t kMdioValueBytes = 2;
// Registers 0x000 .. 0x17F: every row of the MDIO window's map.
constexpr uint32_t kMdioRegisters = 0x180;
constexpr uint16_t kMdioRegisterNumber = 4;  // from the set's first register
constexpr uint32_t kPortPageLength = 256;
constexpr uint16_t kMailboxData = 0x62;  // from the mailbox's base: the byte to store

// The register as the device has it, over its whole width.
RegisterSource AsBuilt(RegisterSource reg) {
  switch (reg.fault.kind) {
    case FaultKind::StuckBits:
      reg.readOnly |= reg.fault.mask;
      break;
    case FaultKind::WrongReset:
      reg.resetValue ^= reg.fault.mask;
      break;
    case FaultKind::LeakyReserved:
      reg.reserved &= ~reg.fault.mask;
      break;
    case FaultKind::None:
      break;
  }
  return reg;
}

// Byte k of a register (bits 8k..8k+7 of its masks).
ByteModel ByteOf(const RegisterSource& reg, uint32_t k) {
  const auto part = [k](uint32_t mask) { return static_cast<uint8_t>(mask >> (8 * k)); };
  return {part(reg.resetValue), part(reg.readOnly), part(reg.writeOnly), part(reg.reserved)};
}

bool Ordinary(const ByteModel& byte) {
  return byte == ByteModel{};
}

// The bytes of a port's memory a record stands for: every index of its run, at its lane.
void AddCells(PortModel& port, const RegisterSource& source) {
  const RegisterSource reg = AsBuilt(source);
  const ByteModel byte = ByteOf(reg, 0);
  if (Ordinary(byte)) return;
  if (port.lanes == 1) {
    port.cells.push_back({reg.index, reg.indexTo, byte});
    return;
  }
  for (uint32_t entry = reg.index; entry <= reg.indexTo; ++entry) {
    const uint32_t cell = entry * port.lanes + reg.page;
    port.cells.push_back({cell, cell, byte});
  }
}

// The runs of the sorted, distinct `items` that follow each other `step` apart.
std::vector<LiveRun> RunsOf(std::vector<uint32_t> items, uint32_t step = 1) {
  std::ranges::sort(items);
  // Not ranges::unique: clang 14 (the fuzzing build) cannot take its result apart.
  items.erase(std::unique(items.begin(), items.end()), items.end());
  std::vector<LiveRun> runs;
  for (const uint32_t item : items) {
    if (!runs.empty() && runs.back().last + step == item)
      runs.back().last = item;
    else
      runs.push_back({item, item});
  }
  return runs;
}

// The bytes of a port's memory whose code says register: `lanes` codes per index.
template <typename Codes>
void AddLive(std::vector<uint32_t>& cells, uint32_t first, const Codes& codes, uint32_t lanes = 1,
             uint32_t lane = 0) {
  for (uint32_t i = 0; i < std::size(codes); ++i)
    if (codes[i] == kCodeRegister) cells.push_back((first + i) * lanes + lane);
}

PortModel PortOf(const PortSource& source) {
  PortModel port{source.indexAddress};
  port.dataAddress = source.dataAddress;
  port.indexShift = source.moveLeftBit;
  port.indexKeep = source.andMask;
  std::vector<uint32_t> live;
  switch (source.type) {
    case 0:
      port.kind = PortKind::Indexed;
      port.pageLength = source.length;
      AddLive(live, 0, source.codes);
      break;
    case 2:
      port.kind = PortKind::CommandSelected;
      port.indexAddress = source.commandAddress;
      port.commandValue = source.commandValue;
      port.pageLength = source.length;
      AddLive(live, 0, source.codes);
      break;
    default:
      // Paged ports are read as streams too: every data access steps the index on, and choosing
      // the page or running the page command starts it over.
      port.kind = PortKind::Paged;
      port.autoIncrement = true;
      port.pageAddress = source.pageSelect;
      port.pageShift = source.pageMoveLeftBit;
      port.pageKeep = source.pageAnd;
      port.pages = static_cast<uint16_t>(source.pages.size());
      port.pageLength = kPortPageLength;
      port.restartAddress = source.pageCommandAddress;
      for (uint32_t page = 0; page < source.pages.size(); ++page)
        AddLive(live, page * kPortPageLength, source.pages[page].codes);
      break;
  }
  port.live = RunsOf(std::move(live));
  return port;
}

PortModel MailboxOf(const PortSource& source, const MailboxSource& mailbox) {
  PortModel port{mailbox.registerBase};
  port.kind = PortKind::Mailbox;
  port.dataAddress = static_cast<uint16_t>(mailbox.registerBase + kMailboxData);
  port.controlAddress = mailbox.controlAddress;
  port.pages = static_cast<uint16_t>(source.pages.size());
  port.pageLength = kPortPageLength;
  return port;
}

bool InDdrWindow(const RegisterSource& reg) {
  return reg.access == Access::Plain && reg.address >= kDdrFirst && reg.address <= kDdrLast;
}

template <typename Block>
PortModel EntryBlockOf(const Block& block, PortKind kind, uint16_t dataAddress, uint8_t lanes) {
  PortModel port{block.select.addrL};
  port.kind = kind;
  port.dataAddress = dataAddress;
  port.indexShift = block.select.moveL;
  port.indexKeep = block.select.andL;
  port.pageAddress = block.select.addrM;
  port.pageShift = block.select.moveM;
  port.pageKeep = block.select.andM;
  uint32_t highest = 0;
  for (const auto& entry : block.entries) highest = std::max<uint32_t>(highest, entry.address);
  port.pages = static_cast<uint16_t>((highest >> 8) + 1);
  port.pageLength = kPortPageLength;
  port.lanes = lanes;
  std::vector<uint32_t> live;
  for (const auto& entry : block.entries)
    for (uint32_t lane = 0; lane < lanes; ++lane)
      if (entry.codes[lane] == kCodeRegister) live.push_back(entry.address * lanes + lane);
  port.live = RunsOf(std::move(live));
  return port;
}

PortModel MdioOf(const MdioSource& mdio) {
  PortModel port{static_cast<uint16_t>(mdio.first + kMdioRegisterNumber), true};
  port.kind = PortKind::Mdio;
  port.pageLength = kMdioRegisters;
  port.lanes = kMdioValueBytes;
  return port;
}

// Every address of a page the description does not reserve whose code is not "reserved", the
// page-select register, and every register of the databases.
std::vector<LiveRun> LiveRegistersOf(const ControllerSource& c) {
  std::vector<uint32_t> live{kPageSelectOffset};
  for (uint32_t page = 0; page < c.pages.size(); ++page) {
    const PageSource& source = c.pages[page];
    if (source.reserved) continue;
    for (uint32_t offset = source.start; offset <= source.end && offset < 256; ++offset)
      if (source.codes[offset] != kCodeReserved) live.push_back(page * 256 + offset);
  }
  for (const RegisterSource& reg : c.registers)
    if (reg.access == Access::Plain)
      for (uint32_t address = reg.address; address <= reg.addressTo; ++address)
        live.push_back(address);
  return RunsOf(std::move(live));
}

// The 32-bit words the page table calls registers, and every register of the database.
std::vector<LiveRun> LiveWordsOf(const ControllerSource& c) {
  std::vector<uint32_t> live;
  for (const Page32Source& page : c.pages32)
    for (uint32_t i = 0; i < page.codes.size(); ++i)
      if (page.codes[i] == 1) live.push_back(page.pageId * 256 + page.first + 4 * i);
  for (const RegisterSource& reg : c.registers32) live.push_back(reg.address);
  return RunsOf(std::move(live), 4);
}

}  // namespace

ChipModel ChipModelOf(const ControllerSource& c) {
  ChipModel model;
  model.icType = c.scalerId;
  for (const PortSource& port : c.ports)
    model.ports.push_back(port.mailbox ? MailboxOf(port, *c.mailbox) : PortOf(port));
  const size_t osdPort = model.ports.size();
  model.ports.push_back(EntryBlockOf(*c.osd, PortKind::Osd, c.osd->dataAddress, kOsdLanes));
  const size_t usbPort = model.ports.size();
  model.ports.push_back(EntryBlockOf(*c.usb, PortKind::Usb, c.usb->dataAddr[0], kUsbBytes));
  model.usb = {{c.usb->enableAddress, c.usb->controlAddress, c.usb->busyPolls}};
  for (const MdioSource& mdio : c.mdio) model.ports.push_back(MdioOf(mdio));
  model.domainLocks = c.domainRegisters;
  model.ddrWindow = std::ranges::any_of(c.registers, InDdrWindow);

  // The models of c.ports come first, in their order.
  const auto portAt = [&](uint32_t dataAddress) -> PortModel* {
    for (size_t p = 0; p < c.ports.size(); ++p)
      if (c.ports[p].dataAddress == dataAddress) return &model.ports[p];
    return nullptr;
  };
  for (const RegisterSource& source : c.registers) {
    switch (source.access) {
      case Access::Plain: {
        // The page-select register is one register, whatever page shows it.
        if ((source.address & 0xFF) == kPageSelectOffset && source.address != kPageSelectOffset)
          break;
        const RegisterSource reg = AsBuilt(source);
        for (uint32_t k = 0; k <= reg.addressTo - reg.address; ++k) {
          const ByteModel byte = ByteOf(reg, k);
          if (!Ordinary(byte))
            model.registers.push_back({static_cast<uint16_t>(reg.address + k), byte.resetValue,
                                       byte.readOnly, byte.writeOnly, byte.reserved});
        }
        break;
      }
      case Access::Port:
      case Access::PagedPort:
        if (PortModel* port = portAt(source.address)) AddCells(*port, source);
        break;
      case Access::OsdByte:
        AddCells(model.ports[osdPort], source);
        break;
      case Access::UsbByte:
        AddCells(model.ports[usbPort], source);
        break;
      case Access::Wide32:
        break;
    }
  }
  model.liveRegisters = LiveRegistersOf(c);
  model.liveWords = LiveWordsOf(c);
  model.hasRegister32Map = !c.pages32.empty();
  for (const RegisterSource& source : c.registers32) {
    const RegisterSource reg = AsBuilt(source);
    model.registers32.push_back(
        {reg.address, reg.resetValue, reg.readOnly, reg.writeOnly, reg.reserved});
  }
  return model;
}

std::string WriteChipModel(const ControllerSource& controller) {
  return commlib::sim::EncodeChipModel(ChipModelOf(controller));
}

}  // namespace vorlik::datagen
