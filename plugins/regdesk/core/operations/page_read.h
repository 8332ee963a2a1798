// Reading part of one 16-bit page into the image, shared by the range read and Read All.
#pragma once

#include <cstdint>
#include <span>

#include "plugins/regdesk/core/operations/batch_reads.h"

namespace vorlik::regdesk {

// Offsets `offset` .. min(offset + count, 256) - 1 of `page`. Page 0xFF is one continuous MCU
// read, which fills the bar; other pages go register by register, with a progress step (and a
// cancel check) per register when `steps` is given.
int32_t ReadPagePart(const RegisterAccess& access, uint32_t page, uint32_t offset, uint32_t count,
                     std::span<uint8_t, kImageSize> image, ProgressSteps* steps);

// Whether the controller took the block reads of a walk so far. Once it refuses one, the rest of
// the walk goes register by register.
struct BlockReads {
  bool refused = false;
};

// The whole of `page` with the values ReadPagePart gives, but every run of consecutive plain
// addresses (the description's registers and reserved addresses, none that a read acts on) in one
// auto-increment read. A refused block read is read again register by register.
int32_t ReadPageInBlocks(const RegisterAccess& access, const PageInfo& page,
                         std::span<uint8_t, kImageSize> image, BlockReads& blockReads);

}  // namespace vorlik::regdesk
