// Reading part of one 16-bit page into the image, shared by the range read and Read All.
#pragma once

#include <cstdint>
#include <span>

#include "batch_reads.h"

namespace vorlik::regdesk {

// Offsets `offset` .. min(offset + count, 256) - 1 of `page`. Page 0xFF is one continuous MCU
// read, which fills the bar; other pages go register by register, with a progress step (and a
// cancel check) per register when `steps` is given.
int32_t ReadPagePart(const RegisterAccess& access, uint32_t page, uint32_t offset, uint32_t count,
                     std::span<uint8_t, kImageSize> image, ProgressSteps* steps);

}  // namespace vorlik::regdesk
