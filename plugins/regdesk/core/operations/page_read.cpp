#include "plugins/regdesk/core/operations/page_read.h"

#include <algorithm>

#include "common/comm/comm_ids.h"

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

// One register as a batch read takes it: a latching word read first where the controller needs it.
int32_t ReadOne(const RegisterAccess& access, uint32_t page, uint32_t offset,
                std::span<uint8_t, kImageSize> image) {
  const uint32_t address = ((page & 0xFF) << 8) + offset;
  if (Unread(access.Info().scalerId, address)) return 0;
  if (NeedsLatchRead(access.Info().scalerId, page, offset)) {
    uint8_t scratch = 0;
    if (int32_t result = access.ReadPlain(static_cast<uint16_t>(address), scratch)) return result;
  }
  return access.ReadPlain(static_cast<uint16_t>(address), image[address]);
}

// Whether the offset may share an auto-increment read with its neighbours.
bool Plain(const RegisterAccess& access, const PageInfo& page, uint32_t offset) {
  if (offset < page.start || offset > page.end) return false;
  const size_t code = offset - page.start;
  const int32_t type = code < page.types.size() ? page.types[code] : kTypeReserved;
  if (type != kTypeRegister && type != kTypeReserved) return false;
  return !access.ReadActs(static_cast<uint16_t>((page.page << 8) | offset));
}

// Offsets first .. first + count - 1 in one read, or register by register when the controller
// refuses (or has refused) that.
int32_t ReadRun(const RegisterAccess& access, uint32_t page, uint32_t first, uint32_t count,
                std::span<uint8_t, kImageSize> image, BlockReads& blockReads) {
  const uint32_t address = ((page & 0xFF) << 8) + first;
  if (count > 1 && !blockReads.refused) {
    if (int32_t result = access.DomainCheck(page)) return result;
    if (access.Comm().ReadRegsEx(address, count, &image[address], 1) == 0) return 0;
    // Whatever the refused read left in the image is read again below.
    blockReads.refused = true;
  }
  for (uint32_t o = first; o < first + count; ++o)
    if (int32_t result = ReadOne(access, page, o, image)) return result;
  return 0;
}

}  // namespace

int32_t ReadPageInBlocks(const RegisterAccess& access, const PageInfo& page,
                         std::span<uint8_t, kImageSize> image, BlockReads& blockReads) {
  const int32_t scalerId = access.Info().scalerId;
  // The MCU page is one read already; latching pages must see every word's first byte read alone.
  if (page.page == kMcuPage || NeedsLatchRead(scalerId, page.page, 0))
    return ReadPagePart(access, page.page, 0, 0x100, image, nullptr);
  const uint32_t base = (page.page & 0xFF) << 8;
  std::fill_n(image.begin() + base, 0x100, uint8_t{0});
  uint32_t o = 0;
  while (o <= kLastOffset) {
    if (!Plain(access, page, o)) {
      if (int32_t result = ReadOne(access, page.page, o, image)) return result;
      ++o;
      continue;
    }
    uint32_t end = o + 1;
    while (end <= kLastOffset && Plain(access, page, end)) ++end;
    if (int32_t result = ReadRun(access, page.page, o, end - o, image, blockReads)) return result;
    o = end;
  }
  return 0;
}

int32_t ReadPagePart(const RegisterAccess& access, uint32_t page, uint32_t offset, uint32_t count,
                     std::span<uint8_t, kImageSize> image, ProgressSteps* steps) {
  if (offset > 0xFF) return 0;
  count = std::min(count, 0x100 - offset);
  const uint32_t base = (page & 0xFF) << 8;
  std::fill_n(image.begin() + base + offset, count, uint8_t{0});
  if (page == kMcuPage) {
    int32_t result = access.Comm().ReadContinuousMcuReg(offset, count, &image[base + offset], 1);
    if (steps) steps->Finish();
    return result;
  }
  for (uint32_t o = offset; o < offset + count; ++o) {
    if (steps && !steps->Step()) return kResultUserCancel;
    if (int32_t result = ReadOne(access, page, o, image)) return result;
  }
  return 0;
}

}  // namespace vorlik::regdesk
