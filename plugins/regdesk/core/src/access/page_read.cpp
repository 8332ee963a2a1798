#include "page_read.h"

#include <algorithm>

#include "comm_ids.h"

namespace vorlik::regdesk {

namespace {

using comm::kMcuPage;

// Controller 65's registers that must not be read during a batch read.
bool Unread(int32_t scalerId, uint32_t address) {
  return scalerId == 65 && (address == 0xFDE6 || address == 0xFDE7);
}

// Controllers 42 and 45 latch the words of pages 0xA6 and 0xA7 on a read of their first byte.
bool NeedsLatchRead(int32_t scalerId, uint32_t page, uint32_t offset) {
  return (scalerId == 42 || scalerId == 45) && (page == 0xA6 || page == 0xA7) && offset % 4 == 0;
}

}  // namespace

int32_t ReadPagePart(const RegisterAccess& access, uint32_t page, uint32_t offset, uint32_t count,
                     std::span<uint8_t, kImageSize> image, ProgressSteps* steps) {
  if (offset > 0xFF) return 0;
  count = std::min(count, 0x100 - offset);
  const uint32_t base = (page & 0xFF) << 8;
  std::fill_n(image.begin() + base + offset, count, uint8_t{0});
  const int32_t scalerId = access.Info().scalerId;
  if (page == kMcuPage) {
    int32_t result = access.Comm().ReadContinuousMcuReg(offset, count, &image[base + offset], 1);
    if (steps) steps->Finish();
    return result;
  }
  for (uint32_t o = offset; o < offset + count; ++o) {
    if (steps && !steps->Step()) return kResultUserCancel;
    const uint32_t address = base + o;
    if (Unread(scalerId, address)) continue;
    if (NeedsLatchRead(scalerId, page, o)) {
      uint8_t scratch = 0;
      if (int32_t result = access.ReadPlain(static_cast<uint16_t>(address), scratch)) return result;
    }
    if (int32_t result = access.ReadPlain(static_cast<uint16_t>(address), image[address]))
      return result;
  }
  return 0;
}

}  // namespace vorlik::regdesk
