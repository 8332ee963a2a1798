// The simulated monitor plays each generated controller: it embeds the model the generator
// writes, and answers every port, OSD, USB and mailbox register the way the register tool reaches
// it, with the masks the databases describe, except where a deliberate fault says otherwise.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>

#include "libs/comm/simulator/sim_device.h"
#include "libs/comm/tests/mailbox_host.h"
#include "libs/comm/tests/sim_bus.h"
#include "tools/datagen/controller_source.h"
#include "tools/datagen/writers.h"

namespace vorlik::datagen {
namespace {

using commlib::RegisterSpace;
using commlib::sim::SimDevice;
using commlib::sim::testing::MailboxHost;

// Checks the simulated device built by ChipModelOf against each controller's source. Block
// registers reached through a port, OSD, USB or mailbox read their reset value, and then each
// written value, through the described masks. Plain registers start at reset, the six deliberate
// faults show, 32-bit registers keep their masks, bytes and words the description lacks read zero,
// and choosing a stream port's page restarts its stream. Controllers() builds the list once for
// all tests. Bus and AccessOf replay the register tool's sequences, so each ByteAccess redoes the
// whole selection before every read or write.
const std::vector<ControllerSource>& Controllers() {
  static const std::vector<ControllerSource> controllers = BuildControllers();
  return controllers;
}

// The register tool's bus calls on one device.
class Bus : public commlib::sim::testing::SimBus {
 public:
  using SimBus::SimBus;
  void Select(uint16_t address, uint8_t keep, uint8_t move, uint32_t value) {
    // The value is shifted left by `move` and cut to one byte before WriteBits applies it with the
    // `keep` mask: value 0x3 moved 5 gives 0x60, while 0x1F moved 4 loses its top bit and gives
    // 0xF0.
    WriteBits(address, keep, static_cast<uint8_t>((value << move) & 0xFF));
  }
  void SelectEntry(const EntrySelect& select, uint32_t entry) {
    // The high part is selected before the low byte: entry 0x0FF0 puts 0x0F through addrM, then
    // 0xF0 through addrL.
    Select(select.addrM, select.andM, select.moveM, entry >> 8);
    Select(select.addrL, select.andL, select.moveL, entry & 0xFF);
  }
  // The register tool's sequence that opens the DDR window.
  void OpenDdrWindow() {
    // Each round zeroes 0xAFFC to 0xAFFE and then writes the command, first 4 and then 6, so 6 is
    // the last value written to 0xAFFF.
    for (const uint8_t command : {4, 6}) {
      for (uint16_t address = 0xAFFC; address <= 0xAFFE; ++address) Write(address, 0);
      Write(0xAFFF, command);
    }
  }
  // Sets a request bit of the USB control register and polls until busy clears.
  void Handshake(uint16_t control, uint8_t keep, uint8_t request) {
    WriteBits(control, keep, request);
    int polls = 0;
    while ((Read(control) & 0x04) && polls < 200) ++polls;
    EXPECT_GT(polls, 0) << "busy shows for a few polls";
    EXPECT_LT(polls, 200);
  }
};

// One byte as the register tool reaches it: write, then read back.
struct ByteAccess {
  // Each closure carries its own selection steps, so read and write can be called in any order and
  // neither depends on the other.
  std::function<uint8_t()> read;
  std::function<void(uint8_t)> write;
};

// Writes 0x80 to the enable register under mask 0x7F. It then takes bit 1 and then bit 0 of the
// register one address below from 0 to 1, with the other bits kept each time.
void UsbEnable(Bus& bus, const UsbSource& usb) {
  const uint16_t b = usb.enableAddress;
  bus.WriteBits(b, 0x7F, 0x80);
  bus.WriteBits(b - 1, 0xFD, 0);
  bus.WriteBits(b - 1, 0xFD, 2);
  bus.WriteBits(b - 1, 0xFE, 0);
  bus.WriteBits(b - 1, 0xFE, 1);
}

// How the register tool reaches index `i` (entry, page * 256 + index) of a block register.
ByteAccess AccessOf(Bus& bus, const ControllerSource& c, const RegisterSource& reg, uint32_t i) {
  // For OSD registers reg.page is the lane: after the entry is selected, lane 0, 1 or 2 writes
  // 0x20, 0x40 or 0x80 to 0x0094 with its low five bits kept.
  if (reg.access == Access::OsdByte) {
    const OsdSource& osd = *c.osd;
    const auto select = [&bus, &osd, i, lane = reg.page] {
      bus.SelectEntry(osd.select, i);
      bus.WriteBits(0x0094, 0x1F, static_cast<uint8_t>((1u << lane) << 5));
    };
    // The closures copy the lambdas but hold bus, osd and usb by reference, so the Bus and the
    // controller must outlive the returned ByteAccess.
    return {[=, &bus] { select(); return bus.Read(osd.dataAddress); },
            [=, &bus](uint8_t v) { select(); bus.Write(osd.dataAddress, v); }};
  }
  if (reg.access == Access::UsbByte) {
    const UsbSource& usb = *c.usb;
    // reg.page picks which of the USB data addresses carries this register's byte.
    const uint16_t data = usb.dataAddr[reg.page];
    const auto load = [&bus, &usb, i] {
      UsbEnable(bus, usb);
      bus.SelectEntry(usb.select, i);
      // A read needs only this handshake with request 2. A write adds a second handshake with
      // request 1 after the data byte.
      bus.Handshake(usb.controlAddress, 0xFD, 2);
    };
    return {[=, &bus] { load(); return bus.Read(data); },
            [=, &bus](uint8_t v) {
              load();
              bus.Write(data, v);
              bus.Handshake(usb.controlAddress, 0xFE, 1);
            }};
  }
  // Every other register goes through the port whose data address equals its address; such a port
  // must exist for the dereference.
  const PortSource& port =
      *std::ranges::find(c.ports, static_cast<uint16_t>(reg.address), &PortSource::dataAddress);
  // Type 2 ports have no index register: after the command write, i data reads are thrown away, so
  // index 3 costs a command and three reads before the access.
  if (port.type == 2) {
    const auto skip = [&bus, &port, i] {
      bus.Write(port.commandAddress, port.commandValue);
      for (uint32_t k = 0; k < i; ++k) bus.Read(port.dataAddress);
    };
    return {[=, &bus] { skip(); return bus.Read(port.dataAddress); },
            [=, &bus](uint8_t v) { skip(); bus.Write(port.dataAddress, v); }};
  }
  // Type 0 ports have only an index register. Other types also select a page from i's upper byte,
  // so i = 0x0213 selects page 2 and then index 0x13.
  const auto select = [&bus, &port, i] {
    if (port.type != 0) bus.Select(port.pageSelect, port.pageAnd, port.pageMoveLeftBit, i >> 8);
    bus.Select(port.indexAddress, port.andMask, port.moveLeftBit, i & 0xFF);
  };
  return {[=, &bus] { select(); return bus.Read(port.dataAddress); },
          [=, &bus](uint8_t v) { select(); bus.Write(port.dataAddress, v); }};
}

// What the described register reads after `written` went to it.
uint32_t Described(const RegisterSource& reg, uint32_t written) {
  // Read-only and reserved bits keep the reset value and the other bits take the written value;
  // write-only and reserved bits then read 0. With readOnly 0x0F, reserved 0x80, writeOnly 0x10,
  // reset 0x03 and written 0xFF, the result is (0x03 | 0x70) & ~0x90 = 0x63.
  const uint32_t fixed = reg.readOnly | reg.reserved;
  return ((reg.resetValue & fixed) | (written & ~fixed)) & ~(reg.writeOnly | reg.reserved);
}

// Only the registers at the mailbox's port address, on a controller that has a mailbox, go through
// the mailbox host rather than the bus.
bool ThroughMailbox(const ControllerSource& c, const RegisterSource& reg) {
  return c.mailbox && reg.address == c.mailbox->portAddress;
}

// The index is cut to 16 bits. The host is held by reference and must outlive the access.
ByteAccess MailboxAccess(MailboxHost& host, uint32_t index16) {
  const auto index = static_cast<uint16_t>(index16);
  return {[&host, index] { return host.ReadByte(index); },
          [&host, index](uint8_t v) { host.WriteByte(index, v); }};
}

// The model compiled into the simulator for each scaler id must equal what ChipModelOf builds from
// the current source.
TEST(SimAnswers, TheEmbeddedModelIsTheGeneratedOne) {
  for (const ControllerSource& c : Controllers())
    EXPECT_EQ(commlib::sim::BuiltInChipModel(c.scalerId), ChipModelOf(c)) << c.scalerId;
}

TEST(SimAnswers, EveryPortOsdUsbAndMailboxRegisterAnswersAsDescribed) {
  for (const ControllerSource& c : Controllers()) {
    SimDevice device(ChipModelOf(c));
    Bus bus(device);
    // Only mailbox controllers get a host, built on the same device the bus drives.
    std::optional<MailboxHost> mailbox;
    if (c.mailbox)
      mailbox.emplace(device, commlib::sim::testing::MailboxRegisters{c.mailbox->registerBase,
                                                                      c.mailbox->controlAddress});
    size_t checked = 0, throughMailbox = 0;
    for (const RegisterSource& reg : c.registers) {
      // Plain registers are left to the reset test; block registers are swept from index to
      // indexTo inclusive.
      if (reg.access == Access::Plain) continue;
      for (uint32_t i = reg.index; i <= reg.indexTo; ++i) {
        const bool viaMailbox = ThroughMailbox(c, reg);
        throughMailbox += viaMailbox ? 1 : 0;
        const auto [read, write] =
            viaMailbox ? MailboxAccess(*mailbox, i) : AccessOf(bus, c, reg, i);
        // The reset value is checked before any write. 0xFF and 0x00 then move every bit both
        // ways, and 0x5A checks a mixed pattern.
        ASSERT_EQ(read(), Described(reg, reg.resetValue))
            << c.scalerId << " " << reg.name << " " << i;
        for (const uint8_t value : {uint8_t{0xFF}, uint8_t{0x00}, uint8_t{0x5A}}) {
          write(value);
          ASSERT_EQ(read(), Described(reg, value)) << c.scalerId << " " << reg.name << " " << i;
        }
        ++checked;
      }
    }
    // More than 100 indexes must be reached, and more than 100 through the mailbox exactly when
    // the controller has one.
    EXPECT_GT(checked, 100u) << c.scalerId;
    EXPECT_EQ(throughMailbox > 100, c.mailbox.has_value()) << c.scalerId;
  }
}

TEST(SimAnswers, RegistersStartAtTheirDescribedResetValuesExceptWrongResets) {
  for (const ControllerSource& c : Controllers()) {
    SimDevice device(ChipModelOf(c));
    Bus bus(device);
    // Opened before any read, in the register tool's order.
    bus.OpenDdrWindow();
    for (const RegisterSource& reg : c.registers) {
      // The window's command register holds the last step of the opening.
      if (reg.access != Access::Plain || reg.address == commlib::sim::kDdrWindowCommand) continue;
      // A WrongReset fault flips its mask's bits in the expected value. Byte k of a register is
      // bits 8k to 8k+7, so a register spanning two addresses compares its second address with the
      // value shifted right by 8.
      const uint32_t inverted = reg.fault.kind == FaultKind::WrongReset ? reg.fault.mask : 0;
      for (uint32_t k = 0; k <= reg.addressTo - reg.address; ++k)
        ASSERT_EQ(bus.Read(reg.address + k),
                  static_cast<uint8_t>((Described(reg, reg.resetValue) ^ inverted) >> (8 * k)))
            << c.scalerId << " " << reg.name;
    }
  }
}

TEST(SimAnswers, TheDeliberateFaultsAreThere) {
  for (const ControllerSource& c : Controllers()) {
    SimDevice device(ChipModelOf(c));
    Bus bus(device);
    size_t found = 0;
    for (const RegisterSource& reg : c.registers) {
      // The mask is cut to one byte, so only the byte at the register's first address is checked.
      const uint8_t mask = static_cast<uint8_t>(reg.fault.mask);
      switch (reg.fault.kind) {
        case FaultKind::StuckBits:
          // Writing the complement of the reset value tries to move every bit; stuck bits must
          // still show their reset value.
          bus.Write(reg.address, static_cast<uint8_t>(~reg.resetValue));
          EXPECT_EQ(bus.Read(reg.address) & mask, reg.resetValue & mask) << reg.name;
          break;
        case FaultKind::WrongReset:
          // Nothing is written: the masked bits must already read inverted.
          EXPECT_EQ(bus.Read(reg.address) & mask, ~reg.resetValue & mask) << reg.name;
          break;
        case FaultKind::LeakyReserved:
          // After all ones are written, the masked reserved bits must read 1, though Described
          // clears reserved bits.
          bus.Write(reg.address, 0xFF);
          EXPECT_EQ(bus.Read(reg.address) & mask, mask) << reg.name;
          break;
        case FaultKind::None:
          // Registers without a fault are not counted.
          continue;
      }
      ++found;
    }
    // Each controller must carry exactly six faults among its 8-bit registers.
    EXPECT_EQ(found, 6u) << c.scalerId;
  }
}

TEST(SimAnswers, ThirtyTwoBitRegistersKeepTheirMasks) {
  for (const ControllerSource& c : Controllers()) {
    SimDevice device(ChipModelOf(c));
    for (const RegisterSource& reg : c.registers32) {
      uint32_t value = 0;
      ASSERT_EQ(device.Read32(reg.address, {&value, 1}), commlib::kOk);
      // At reset a word reads its reset value with write-only and reserved bits cleared.
      EXPECT_EQ(value, reg.resetValue & ~(reg.writeOnly | reg.reserved)) << reg.name;
      const uint32_t all = 0xFFFFFFFF;
      ASSERT_EQ(device.Write32(reg.address, {&all, 1}), commlib::kOk);
      ASSERT_EQ(device.Read32(reg.address, {&value, 1}), commlib::kOk);
      const uint32_t fixed = reg.readOnly | reg.reserved;
      // This is Described's rule with all ones written.
      EXPECT_EQ(value, ((reg.resetValue & fixed) | ~fixed) & ~(reg.writeOnly | reg.reserved))
          << reg.name;
    }
  }
}

// A byte the device should not have: written with a value, it must still read 0.
void ExpectAbsent(const ByteAccess& access, const std::string& what) {
  // 0x5A mixes set and clear bits in both nibbles.
  access.write(0x5A);
  EXPECT_EQ(access.read(), 0) << what;
}

TEST(SimAnswers, WhatTheDescriptionLacksReadsZeroAndIgnoresWrites) {
  for (const ControllerSource& c : Controllers()) {
    SimDevice device(ChipModelOf(c));
    Bus bus(device);
    const std::string chip = std::to_string(c.scalerId) + " ";
    size_t reservedPages = 0, reservedOffsets = 0;
    // Sweeps all 65536 addresses of the 16-bit space, page by page.
    for (uint32_t page = 0; page < 256; ++page) {
      const PageSource& source = c.pages[page];
      for (uint32_t offset = 0; offset < 256; ++offset) {
        const uint32_t address = page * 256 + offset;
        const auto inRegister = [&] {
          return std::ranges::any_of(c.registers, [&](const RegisterSource& r) {
            return r.access == Access::Plain && address >= r.address && address <= r.addressTo;
          });
        };
        // In a reserved page only offset 0x10 is probed. Elsewhere an offset is absent when its
        // code is reserved, it is not the page-select offset, and no plain register covers it.
        // inRegister runs only if the first two conditions hold.
        const bool absent = source.reserved ? offset == 0x10
                                            : source.codes[offset] == kCodeReserved &&
                                                  offset != kPageSelectOffset && !inRegister();
        if (!absent) continue;
        (source.reserved ? reservedPages : reservedOffsets) += 1;
        const auto a = static_cast<uint16_t>(address);
        ExpectAbsent({[&bus, a] { return bus.Read(a); }, [&bus, a](uint8_t v) { bus.Write(a, v); }},
                     chip + "register " + std::to_string(address));
      }
    }
    // Both a reserved page and a reserved offset must have been probed.
    EXPECT_GT(reservedPages, 0u) << chip;
    EXPECT_GT(reservedOffsets, 0u) << chip;

    // OSD and USB entries, and bytes of entries, that the description does not have.
    RegisterSource osd, usb;
    osd.access = Access::OsdByte;
    osd.address = c.osd->dataAddress;
    usb.access = Access::UsbByte;
    usb.address = c.usb->dataAddr[0];
    for (const uint32_t entry : {0x0FF0u, 0x00F8u}) {
      ExpectAbsent(AccessOf(bus, c, osd, entry), chip + "OSD entry " + std::to_string(entry));
      ExpectAbsent(AccessOf(bus, c, usb, entry), chip + "USB entry " + std::to_string(entry));
    }
    for (const auto& entry : c.osd->entries)
      for (uint32_t lane = 0; lane < 3; ++lane)
        if (entry.codes[lane] == kCodeReserved) {
          // An entry that exists must still read 0 in each lane whose code is reserved.
          osd.page = lane;
          ExpectAbsent(AccessOf(bus, c, osd, entry.address), chip + "OSD lane");
        }

    // 32-bit words that no page of the map has.
    if (c.pages32.empty()) continue;
    const Page32Source& last = c.pages32.back();
    // The first address past the last 32-bit page, e.g. page 0x1005 gives 0x100600, and one near
    // the top of the space. The write must return kOk yet read back 0, and read starts at 1 so a
    // read that stores nothing is caught.
    for (const uint32_t address : {last.pageId * 256 + 0x100, 0xFFFFFFF0u}) {
      const uint32_t value = 0x12345678;
      uint32_t read = 1;
      ASSERT_EQ(device.Write32(address, {&value, 1}), commlib::kOk);
      ASSERT_EQ(device.Read32(address, {&read, 1}), commlib::kOk);
      EXPECT_EQ(read, 0u) << chip << address;
    }
  }
}

TEST(SimAnswers, ChoosingAStreamPortsPageStartsItsStreamOver) {
  for (const ControllerSource& c : Controllers()) {
    SimDevice device(ChipModelOf(c));
    Bus bus(device);
    for (const PortSource& port : c.ports) {
      // Only page-selecting types 1 and 5 are checked, and only ports that do not go through a
      // mailbox.
      if (port.type != 1 && port.type != 5) continue;
      if (port.mailbox) continue;
      const auto page = static_cast<uint32_t>(port.pages.size() - 1);
      // Distinct values at the page's first indexes (every page starts with registers).
      for (uint32_t i = 0; i < 4; ++i) {
        bus.Select(port.pageSelect, port.pageAnd, port.pageMoveLeftBit, page);
        bus.Select(port.indexAddress, port.andMask, port.moveLeftBit, i);
        // Indexes 0 to 3 get 0x11, 0x22, 0x33 and 0x44.
        bus.Write(port.dataAddress, static_cast<uint8_t>(0x11 * (i + 1)));
      }
      // Leave the index somewhere in the middle, then choose the page as the register tool does.
      bus.Select(port.indexAddress, port.andMask, port.moveLeftBit, 7);
      for (const bool withCommand : {false, true}) {
        if (withCommand && !port.pageCommandAddress) continue;
        // Three reads move the stream away from the page start. The page is then chosen again,
        // either through the page select or by writing 1 to bit 0 of the page command register.
        for (uint32_t i = 0; i < 3; ++i) bus.Read(port.dataAddress);
        if (withCommand) bus.WriteBits(port.pageCommandAddress, 0xFE, 0x01);
        else bus.Select(port.pageSelect, port.pageAnd, port.pageMoveLeftBit, page);
        std::vector<uint8_t> stream;
        for (uint32_t i = 0; i < 4; ++i) stream.push_back(bus.Read(port.dataAddress));
        std::vector<uint8_t> selected;
        for (uint32_t i = 0; i < 4; ++i) {
          bus.Select(port.pageSelect, port.pageAnd, port.pageMoveLeftBit, page);
          bus.Select(port.indexAddress, port.andMask, port.moveLeftBit, i);
          selected.push_back(bus.Read(port.dataAddress));
        }
        // An all-zero result would match a device that ignores the earlier writes.
        EXPECT_NE(selected, std::vector<uint8_t>(4, 0)) << c.scalerId;
        // The four reads after choosing the page must restart at index 0 and match what explicit
        // index selection reads.
        EXPECT_EQ(stream, selected) << c.scalerId << " port " << port.dataAddress
                                    << (withCommand ? " after its page command" : "");
      }
    }
  }
}

}  // namespace
}  // namespace vorlik::datagen
