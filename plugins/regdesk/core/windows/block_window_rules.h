// The OSD and USB windows without widgets: one rule set for both blocks, which differ only in
// their section of the description and the bytes per entry (three and four). The entry list, the
// read of every entry (operations 6 and 8 of the progress window), and the read and write of one
// byte through the register access routines. The windows and vorlik-cli osd/usb use these.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "plugins/regdesk/core/access/register_access.h"
#include "plugins/regdesk/core/description/scaler_info.h"
#include "plugins/regdesk/core/operations/batch_reads.h"

namespace vorlik::regdesk {

enum class Block { kOsd, kUsb };

// Three bytes per OSD entry, four per USB entry.
constexpr int BytesPerEntry(Block block) {
  return block == Block::kOsd ? 3 : 4;
}
// Columns of the window's grid: the entry, then its bytes.
constexpr int BlockColumns(Block block) {
  return BytesPerEntry(block) + 1;
}

// The entry addresses of the block's section in ascending order (grid row r + 1 shows entry r).
std::vector<uint16_t> BlockEntries(const ScalerInfo& info, Block block);
// The address the block's keys and the window's label name: the OSD data register, the USB
// block's first data register.
uint16_t BlockAddress(const ScalerInfo& info, Block block);
// "%04X": an entry address in column 0, and the data address in the window's label.
std::string EntryText(uint16_t entry);
// Whether the description has the entry (and the byte).
bool HasEntryByte(const ScalerInfo& info, Block block, uint16_t entry, int byte);
// The Read All key of one byte: "0x%04X_%04X_%X".
std::string EntryByteKey(const ScalerInfo& info, Block block, uint16_t entry, int byte);

// Every entry's bytes in entry order, as far as the read got: `values` holds one array per entry
// read (the unused fourth byte of an OSD entry is 0).
using EntryBytes = std::array<uint8_t, 4>;
// Operations 6 and 8: the section's commands, then every entry with one progress step each. A
// device error ends the read with its code and a confirmed cancel with kResultUserCancel; what
// was read stays in `values`.
int32_t ReadBlockEntries(const RegisterAccess& access, Block block, BatchProgress progress,
                         std::vector<EntryBytes>& values);

// One byte: the section's commands, then the OSD byte selected by its lane bits, or the USB entry
// after the USB enable sequence. kResultNoPageData for an entry or byte the description lacks.
int32_t ReadBlockByte(const RegisterAccess& access, Block block, uint16_t entry, int byte,
                      uint8_t& value);
// One byte written with WriteOsdByte or WriteUsbByte and read back into `readBack`
// (kResultNotWritable when it differs). kResultNoPageData for an entry or byte the description
// lacks.
int32_t WriteBlockByte(const RegisterAccess& access, Block block, uint16_t entry, int byte,
                       uint8_t value, uint8_t& readBack);

}  // namespace vorlik::regdesk
