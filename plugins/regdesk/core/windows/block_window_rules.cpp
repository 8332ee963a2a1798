/*
 * Implements the shared OSD and USB block rules on top of RegisterAccess. The entry list, the base
 * address and the description lookups come from the block's section of ScalerInfo. Reads first run
 * the section's command list and then go entry by entry, while a write goes straight to the byte
 * write routine. Results are device codes: 0 on success and non-zero codes passed through
 * unchanged.
 */
#include "plugins/regdesk/core/windows/block_window_rules.h"

#include <algorithm>

#include "platform/core/text_format.h"

namespace vorlik::regdesk {

namespace {

const std::vector<uint8_t>& CommandsOf(const ScalerInfo& info, Block block) {
  return block == Block::kOsd ? info.osd.cmd : info.usb.cmd;
}

// One entry's bytes as Read All reads them.
int32_t ReadEntry(const RegisterAccess& access, Block block, uint16_t entry, EntryBytes& bytes) {
  // OSD entries fill only the first three bytes, so the fourth stays 0 after this fill.
  bytes.fill(0);
  if (block == Block::kUsb) return access.ReadUsbEntry(entry, bytes);
  std::array<uint8_t, 3> osd{};
  const int32_t result = access.ReadOsdEntry(entry, osd);
  std::copy(osd.begin(), osd.end(), bytes.begin());
  return result;
}

}  // namespace

std::vector<uint16_t> BlockEntries(const ScalerInfo& info, Block block) {
  std::vector<uint16_t> entries;
  if (block == Block::kOsd)
    for (const auto& [entry, codes] : info.osd.entries) entries.push_back(entry);
  else
    for (const auto& [entry, codes] : info.usb.entries) entries.push_back(entry);
  return entries;
}

uint16_t BlockAddress(const ScalerInfo& info, Block block) {
  return block == Block::kOsd ? info.osd.address : info.usb.dataAddr[0];
}

std::string EntryText(uint16_t entry) {
  return platform::HexDigits(entry, 4);
}

bool HasEntryByte(const ScalerInfo& info, Block block, uint16_t entry, int byte) {
  // A byte outside 0 to 2 for OSD, or 0 to 3 for USB, is refused before the entry is looked up.
  if (byte < 0 || byte >= BytesPerEntry(block)) return false;
  return block == Block::kOsd ? info.osd.entries.contains(entry) : info.usb.entries.contains(entry);
}

std::string EntryByteKey(const ScalerInfo& info, Block block, uint16_t entry, int byte) {
  // Only the low four bits of the byte go into the key: address 0x0040, entry 0x0012 and byte 2
  // give "0x0040_0012_2".
  return platform::Format("0x%04X_%04X_%X", BlockAddress(info, block), entry,
                          static_cast<unsigned>(byte) & 0xFu);
}

int32_t ReadBlockEntries(const RegisterAccess& access, Block block, BatchProgress progress,
                         std::vector<EntryBytes>& values) {
  values.clear();
  const std::vector<uint16_t> entries = BlockEntries(access.Info(), block);
  ProgressSteps steps(progress.sink, progress.control, static_cast<int>(entries.size()));
  // The commands run once, before any entry and before any progress step; if they fail, `values`
  // stays empty.
  if (int32_t result = access.RunCommands(CommandsOf(access.Info(), block))) return result;
  for (uint16_t entry : entries) {
    // The step is taken before each read, so a cancel leaves the entries read so far in `values`.
    if (!steps.Step()) return kResultUserCancel;
    EntryBytes bytes{};
    if (int32_t result = ReadEntry(access, block, entry, bytes)) return result;
    values.push_back(bytes);
  }
  // Finish is reached only after every entry was read, never after an error or a cancel.
  steps.Finish();
  return 0;
}

int32_t ReadBlockByte(const RegisterAccess& access, Block block, uint16_t entry, int byte,
                      uint8_t& value) {
  if (!HasEntryByte(access.Info(), block, entry, byte)) return kResultNoPageData;
  if (int32_t result = access.RunCommands(CommandsOf(access.Info(), block))) return result;
  if (block == Block::kOsd) return access.ReadOsdByte(entry, byte, value);
  // The USB block answers only once enabled; ReadUsbEntry enables it first.
  EntryBytes bytes{};
  // Reads the whole four-byte entry and keeps the one byte asked for.
  if (int32_t result = access.ReadUsbEntry(entry, bytes)) return result;
  value = bytes[byte];
  return 0;
}

int32_t WriteBlockByte(const RegisterAccess& access, Block block, uint16_t entry, int byte,
                       uint8_t value, uint8_t& readBack) {
  if (!HasEntryByte(access.Info(), block, entry, byte)) return kResultNoPageData;
  return block == Block::kOsd ? access.WriteOsdByte(entry, byte, value, 0, readBack)
                              : access.WriteUsbByte(entry, byte, value, 0, readBack);
}

}  // namespace vorlik::regdesk
