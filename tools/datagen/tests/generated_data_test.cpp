/*
 * Checks the generated controller data from the host's side. Scaler names and ID registers must
 * agree with the comm tables, and files on disk must equal what the generator writes now. The
 * built-in descriptions must load through both registries, and the description text must parse
 * back to the source's pages, ports, OSD and USB entries. The sources themselves must give a
 * register to every described address and hold the fixed blocks the routines use. The controllers
 * are built once and shared.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "common/comm/ic_types.h"
#include "platform/core/atomic_file.h"
#include "plugins/regdesk/core/description/builtin_descriptions.h"
#include "plugins/regdesk/core/description/builtin_scalers.h"
#include "plugins/regdesk/core/description/scaler_description.h"
#include "plugins/regdesk/core/description/scaler_registry.h"
#include "tools/datagen/controller_source.h"
#include "tools/datagen/output_files.h"
#include "tools/datagen/writers.h"

namespace vorlik::datagen {
namespace {

const std::vector<ControllerSource>& Controllers() {
  // The function-local static builds the controllers on the first call only.
  static const std::vector<ControllerSource> controllers = BuildControllers();
  return controllers;
}

TEST(GeneratedData, ScalerNamesAreTheHostsModelNames) {
  // Exactly 14 controllers are expected, and each one must be a supported model under its own
  // name.
  ASSERT_EQ(Controllers().size(), 14u);
  for (const ControllerSource& c : Controllers()) {
    EXPECT_EQ(c.scalerName, comm::ModelNameOf(c.scalerId)) << c.scalerId;
    EXPECT_EQ(comm::SupportOf(c.scalerId), comm::IcSupport::Supported) << c.scalerId;
    // The identification registers the host reads name the same IC type.
    EXPECT_EQ(comm::IdentifyIcType(c.id0, c.id1), c.scalerId);
  }
}

TEST(GeneratedData, TheBuildWroteWhatTheGeneratorWrites) {
  // Embedded and TestData files live under VORLIK_CONTROLLER_DATA, and ProgramFolder files under
  // VORLIK_BIN_DIR.
  const std::map<OutputRoot, std::string> roots = {
      {OutputRoot::Embedded, VORLIK_CONTROLLER_DATA "embedded/"},
      {OutputRoot::ProgramFolder, VORLIK_BIN_DIR},
      {OutputRoot::TestData, VORLIK_CONTROLLER_DATA "test_data/"},
  };
  for (const ControllerSource& c : Controllers()) {
    // Every file ControllerFiles lists must match its bytes on disk, so build output that is older
    // than the generator fails here.
    for (const OutputFile& file : ControllerFiles(c))
      EXPECT_EQ(platform::ReadWholeFile(roots.at(file.root) + file.path), file.bytes) << file.path;
  }
  // The same ID always gives the same bytes.
  EXPECT_EQ(WriteDescription(BuildController(65)), WriteDescription(Controllers()[11]));
}

TEST(GeneratedData, BuiltInDescriptionsLoadWithTheirTables) {
  regdesk::ScalerRegistry registry(regdesk::BuiltInResources());
  for (const regdesk::BuiltInScaler& builtIn : regdesk::BuiltInScalers()) {
    platform::ScriptedPrompt prompt;
    ASSERT_TRUE(registry.LoadById(builtIn.scalerId, prompt)) << builtIn.scalerId;
    // A load that reports no prompt messages is the expected case.
    EXPECT_TRUE(prompt.Messages().empty());
    const regdesk::ScalerInfo* info = registry.Find(comm::ModelNameOf(builtIn.scalerId));
    ASSERT_TRUE(info) << builtIn.scalerId;
    EXPECT_EQ(info->scalerId, builtIn.scalerId);
    // Every description has 256 pages, with the page-select register at kPageSelectOffset.
    EXPECT_EQ(info->pageCount, 256);
    EXPECT_EQ(info->pages.size(), 256u);
    EXPECT_EQ(info->pageSelect, kPageSelectOffset);
    EXPECT_EQ(info->page32Count, builtIn.page32Count);
    EXPECT_EQ(info->pages32.size(), builtIn.page32Count);
  }
  // The plug-in's own registry over the same data.
  platform::ScriptedPrompt prompt;
  // The plug-in's registry is cleared first, so earlier loads cannot make the next load fail.
  regdesk::ClearScalers();
  ASSERT_TRUE(regdesk::LoadScalerById(65, prompt));
  EXPECT_EQ(regdesk::FindScaler("TLD3565")->page32Count, 574u);
  // Loading the same ID again fails and prompts once, with kMessageSameScalerName.
  EXPECT_FALSE(regdesk::LoadScalerById(65, prompt));
  EXPECT_EQ(prompt.MessageTexts(),
            std::vector<std::string>{std::string(regdesk::kMessageSameScalerName)});
  regdesk::ClearScalers();
  // Clearing the registry also removes the name it had found.
  EXPECT_FALSE(regdesk::FindScaler("TLD3565"));
}

void ExpectSameCodes(const std::vector<uint8_t>& source, const std::vector<int32_t>& parsed,
                     const std::string& what) {
  // The parsed list may be longer than the source, but its extra entries must be 0. For example,
  // source {3,1} passes against {3,1,0,0} and fails against {3,1,2} at index 2.
  ASSERT_GE(parsed.size(), source.size()) << what;
  for (size_t i = 0; i < parsed.size(); ++i)
    EXPECT_EQ(parsed[i], i < source.size() ? source[i] : 0) << what << " index " << i;
}

TEST(GeneratedData, DescriptionsReadBackAsTheirSource) {
  for (const ControllerSource& c : Controllers()) {
    platform::ScriptedPrompt prompt;
    const std::optional<regdesk::ScalerInfo> info =
        regdesk::ParseScalerDescription(WriteDescription(c), prompt);
    ASSERT_TRUE(info);
    EXPECT_TRUE(prompt.Messages().empty());
    EXPECT_EQ(info->icType, c.icType);
    for (unsigned number = 0; number < 256; ++number) {
      const PageSource& page = c.pages[number];
      const regdesk::PageInfo& parsed = info->pages.at(static_cast<uint16_t>(number));
      ASSERT_EQ(parsed.reserved != 0, page.reserved);
      // Reserved pages are only checked for their reserved flag.
      if (page.reserved) continue;
      EXPECT_EQ(parsed.name, page.name);
      EXPECT_EQ(parsed.start, page.start);
      EXPECT_EQ(parsed.end, page.end);
      EXPECT_EQ(page.codes[kPageSelectOffset], kCodePageSelect) << number;
      // parsed.types starts at the page's start offset, so entry 0 is offset page.start.
      for (uint32_t offset = page.start; offset <= page.end; ++offset)
        ASSERT_EQ(parsed.types[offset - page.start], page.codes[offset]) << number << " " << offset;
    }
    ASSERT_EQ(info->ports.size(), c.ports.size()) << c.scalerId;
    for (const PortSource& port : c.ports) {
      const regdesk::PortInfo& parsed = info->ports.at(port.dataAddress);
      const std::string what = c.scalerName + " port " + std::to_string(port.dataAddress);
      EXPECT_EQ(parsed.portType, port.type) << what;
      EXPECT_EQ(parsed.indexAddress, port.indexAddress) << what;
      EXPECT_EQ(parsed.moveLeftBit, port.moveLeftBit) << what;
      EXPECT_EQ(parsed.andMask, port.andMask) << what;
      EXPECT_EQ(parsed.cmd, port.cmd) << what;
      EXPECT_EQ(parsed.pageCmd, port.pageCmd) << what;
      EXPECT_EQ(parsed.pageSelect, port.pageSelect) << what;
      EXPECT_EQ(parsed.pageMoveLeftBit, port.pageMoveLeftBit) << what;
      EXPECT_EQ(parsed.pageAnd, port.pageAnd) << what;
      ExpectSameCodes(port.codes, parsed.types, what);
      ASSERT_EQ(parsed.portPages.size(), port.pages.size()) << what;
      for (size_t g = 0; g < port.pages.size(); ++g) {
        EXPECT_EQ(parsed.portPages.at(static_cast<uint16_t>(g)).length, port.pages[g].length);
        ExpectSameCodes(port.pages[g].codes, parsed.portPages.at(static_cast<uint16_t>(g)).types,
                        what + " page " + std::to_string(g));
      }
    }
    // Every controller must carry OSD and USB data; the later tests dereference both without
    // checking.
    ASSERT_TRUE(c.osd && c.usb);
    EXPECT_EQ(info->osd.address, c.osd->dataAddress);
    EXPECT_EQ(info->osd.entries.size(), c.osd->entries.size());
    for (const auto& entry : c.osd->entries)
      EXPECT_EQ(info->osd.entries.at(entry.address), entry.codes);
    EXPECT_EQ(info->usb.dataAddr, c.usb->dataAddr);
    for (const auto& entry : c.usb->entries)
      EXPECT_EQ(info->usb.entries.at(entry.address), entry.codes);
    // The mailbox controllers carry their mailbox port.
    const bool mailbox = c.scalerId == 44 || c.scalerId == 45 || c.scalerId == 65;
    EXPECT_EQ(c.mailbox.has_value(), mailbox) << c.scalerId;
    EXPECT_TRUE(!mailbox || info->ports.contains(c.mailbox->portAddress)) << c.scalerId;
  }
}

TEST(GeneratedData, MailboxPagesListOnlyTheOffsetsTheMailboxDecodes) {
  for (const ControllerSource& c : Controllers()) {
    if (!c.mailbox) continue;
    // The mailbox's port is the one whose data address equals mailbox->portAddress.
    const PortSource& port =
        *std::ranges::find(c.ports, c.mailbox->portAddress, &PortSource::dataAddress);
    ASSERT_TRUE(port.mailbox) << c.scalerId;
    size_t listed = 0;
    for (size_t g = 0; g < port.pages.size(); ++g) {
      const std::vector<uint8_t>& codes = port.pages[g].codes;
      for (uint32_t offset = 0; offset < codes.size(); ++offset) {
        // Bit 5 set: an alias of the offset without it; 0xD4: the mailbox's page register.
        if ((offset & 0x20) || offset == 0xD4) {
          EXPECT_EQ(codes[offset], kCodeReserved) << c.scalerId << " page " << g << " " << offset;
        }
        // listed adds up the code values over every page of the mailbox port, and the total must
        // exceed 100.
        listed += codes[offset];
      }
    }
    EXPECT_GT(listed, 100u) << c.scalerId;
  }
}

// What the chip model will be made of: every address the description gives a register code has
// a register in the source, and so has every register index of a port, OSD or USB entry.
bool Covered(const std::vector<RegisterSource>& registers, Access access, uint32_t address,
             uint32_t index = 0, uint32_t page = 0) {
  // Plain and Wide32 registers match by address range. Other kinds need the same address, an index
  // inside the register's range and the same page. For OSD and USB the entry address is passed as
  // the index and the lane or byte as the page.
  return std::ranges::any_of(registers, [&](const RegisterSource& reg) {
    if (reg.access != access) return false;
    if (access == Access::Plain || access == Access::Wide32)
      return address >= reg.address && address <= reg.addressTo;
    return reg.address == address && index >= reg.index && index <= reg.indexTo && reg.page == page;
  });
}

TEST(GeneratedData, EveryDescribedRegisterHasASource) {
  for (const ControllerSource& c : Controllers()) {
    // Walks all 65536 16-bit addresses, with the high byte as the page and the low byte as the
    // offset. Register, port-index and page-select codes each need a plain register.
    for (uint32_t address = 0; address < 0x10000; ++address) {
      const PageSource& page = c.pages[address >> 8];
      const uint8_t code = page.codes[address & 0xFF];
      if (page.reserved ||
          (code != kCodeRegister && code != kCodePortIndex && code != kCodePageSelect))
        continue;
      ASSERT_TRUE(Covered(c.registers, Access::Plain, address)) << c.scalerId << " " << address;
    }
    for (const PortSource& port : c.ports) {
      for (uint32_t i = 0; i < port.codes.size(); ++i)
        ASSERT_TRUE(!port.codes[i] || Covered(c.registers, Access::Port, port.dataAddress, i));
      for (uint32_t g = 0; g < port.pages.size(); ++g)
        for (uint32_t i = 0; i < port.pages[g].codes.size(); ++i)
          ASSERT_TRUE(!port.pages[g].codes[i] ||
                      Covered(c.registers, Access::PagedPort, port.dataAddress, g * 256 + i));
    }
    for (const auto& entry : c.osd->entries)
      for (uint32_t lane = 0; lane < 3; ++lane)
        ASSERT_TRUE(!entry.codes[lane] ||
                    Covered(c.registers, Access::OsdByte, c.osd->dataAddress, entry.address, lane));
    for (const auto& entry : c.usb->entries)
      for (uint32_t byte = 0; byte < 4; ++byte)
        ASSERT_TRUE(!entry.codes[byte] ||
                    Covered(c.registers, Access::UsbByte, c.usb->dataAddr[0], entry.address, byte));
    for (const Page32Source& page : c.pages32)
      for (uint32_t i = 0; i < page.codes.size(); ++i)
        ASSERT_TRUE(!page.codes[i] ||
                    Covered(c.registers32, Access::Wide32, page.pageId * 256 + page.first + 4 * i));
  }
}

TEST(GeneratedData, FixedBlocksSitWhereTheRoutinesLook) {
  for (const ControllerSource& c : Controllers()) {
    const int32_t id = c.scalerId;
    // The USB control address is 0xDF02 for IDs 65 and 71, and the enable address is 0xDF01 only
    // for 65. All other IDs use the 0x61xx pair.
    EXPECT_EQ(c.usb->controlAddress, id == 65 || id == 71 ? 0xDF02 : 0x6102) << id;
    EXPECT_EQ(c.usb->enableAddress, id == 65 ? 0xDF01 : 0x6101) << id;
    for (uint16_t address :
         {kSoftResetAddress, kOsdLaneSelect, c.usb->controlAddress, uint16_t{0x000A},
          uint16_t{0x01E5}, uint16_t{0xAFFF}, uint16_t{0xFFEE}})
      EXPECT_TRUE(Covered(c.registers, Access::Plain, address)) << id << " " << address;
    // Domain registers and two MDIO entries belong to ID 52 only.
    EXPECT_EQ(c.domainRegisters, id == 52);
    EXPECT_EQ(c.mdio.size(), id == 52 ? 2u : 0u);
    if (id == 65) {
      EXPECT_TRUE(Covered(c.registers, Access::Plain, 0xFDE6));
      EXPECT_TRUE(Covered(c.registers, Access::Plain, 0xFDE7));
    }
    // The DDR PHY's training words, two addresses each, are write-only.
    for (uint32_t address = 0xA480; address <= 0xA4BD; ++address) {
      // Addresses with bit 1 set are skipped, as are 0xA49C to 0xA49F. Every remaining address
      // must lie in a plain register.
      if ((address & 0x02) || (address & 0xFC) == 0x9C) continue;
      const auto word = std::ranges::find_if(c.registers, [&](const RegisterSource& reg) {
        return reg.access == Access::Plain && address >= reg.address && address <= reg.addressTo;
      });
      ASSERT_NE(word, c.registers.end()) << id << " " << address;
      // Picks the byte of writeOnly that matches the address's distance from the register's first
      // address. For example, 0xA481 in a register at 0xA480 tests bits 8..15, and all of them
      // must be write-only.
      EXPECT_EQ((word->writeOnly >> (8 * (address - word->address))) & 0xFF, 0xFFu)
          << id << " " << address;
    }
    if (c.mailbox) {
      const uint16_t x = c.mailbox->registerBase;
      // Offsets 2 to 7 from the mailbox's register base must each be covered, and so must the byte
      // after its command address.
      for (uint16_t offset : {0x02, 0x03, 0x04, 0x05, 0x06, 0x07})
        EXPECT_TRUE(Covered(c.registers, Access::Plain, x + offset)) << id << " " << offset;
      EXPECT_TRUE(Covered(c.registers, Access::Plain, c.mailbox->commandAddress + 1));
    }
    // Counts registers by fault kind. Kinds 1, 2 and 3 must each appear on exactly two registers;
    // kind 0 is not checked.
    size_t faults[4] = {};
    for (const RegisterSource& reg : c.registers) ++faults[static_cast<int>(reg.fault.kind)];
    EXPECT_EQ(faults[1], 2u) << id;
    EXPECT_EQ(faults[2], 2u) << id;
    EXPECT_EQ(faults[3], 2u) << id;
    // Each controller needs at least three combined fields.
    EXPECT_GE(c.combinedFields.size(), 3u) << id;
  }
}

}  // namespace
}  // namespace vorlik::datagen
