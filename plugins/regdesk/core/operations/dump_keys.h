// The keys of a Read All dump, in the order a dump lists them, and the device read behind each
// value. This is the one definition that the Read All writer, the compare and the write-back walk:
// a dump always compares clean against itself, and every key a dump holds is compared and can be
// written back, except the reserved registers of ordinary pages, which a compare skips.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "plugins/regdesk/core/description/scaler_info.h"

namespace vorlik::regdesk {

struct DumpKey {
  std::string text;  // "0x%04X", "0x%04X_%02X", "0x%04X_%02X%02X" or "0x%04X_%04X_%X"
  uint16_t slot = 0;  // where the value sits in what the block reads
};

// Keys whose values one read gives, or a read that prepares the blocks after it.
struct DumpBlock {
  enum class Source {
    kPage,         // the whole page read into the image; no keys of its own
    kImage,        // plain registers; slot: the low byte of the address in the page just read
    kIndexedPort,  // ReadIndexedPort; slot: the index
    kCommandPort,  // ReadCommandPort; slot: the index
    kPortPage,     // ReadPortPage of page `number`; slot: the index
    kOsdCommands,  // the OSD section's commands; no keys
    kOsdEntry,     // ReadOsdEntry of entry `number`; slot: the byte
    kUsbEntry,     // ReadUsbEntry of entry `number`; slot: the byte
  };
  Source source = Source::kPage;
  uint16_t page = 0;
  const PortInfo* port = nullptr;
  uint16_t number = 0;
  std::vector<DumpKey> keys{};
};

// The pages of a 16-bit Read All whose flags in `selection` (by page number) are set, in
// ascending order; reserved pages only with "Read reserve".
std::vector<const PageInfo*> DumpPages(const ScalerInfo& info, std::span<const uint8_t> selection,
                                       bool readReserve);

// Every page of the description: what any dump of it may hold.
std::vector<const PageInfo*> AllDumpPages(const ScalerInfo& info);

// The blocks of one page: page 0xFF lists all of its registers; any other page its offsets from
// start to end by type code (registers, and reserved ones with "Read reserve"; the ports of
// types 0, 1 and 2, the OSD entries, the USB entries). `usbListed` is carried across the pages of
// one walk: the USB block, reachable from several data registers, is listed once.
std::vector<DumpBlock> DumpPageBlocks(const ScalerInfo& info, const PageInfo& page,
                                      bool readReserve, bool& usbListed);

// The keys a compare walks on one page, in dump order. A reserved page: its offsets 0 .. 255 as
// plain registers, whatever its description lists, so that no value either file holds goes
// unseen. Any other page: what a Read All with "Read reserve" lists, except the reserved
// registers (type code 0), which go to `reserved` instead.
std::vector<std::string> CompareKeys(const ScalerInfo& info, const PageInfo& page, bool& usbListed,
                                     std::vector<std::string>& reserved);

// The 32-bit registers of a page, from its first offset to its last: their addresses.
std::vector<uint32_t> DumpPage32Addresses(const Page32Info& page);

// "0x%08X": the key of a 32-bit register.
std::string DumpKey32(uint32_t address);

}  // namespace vorlik::regdesk
