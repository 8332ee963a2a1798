// Operations 0 and 11: reading an address range of the 16-bit and of the 32-bit map.
#include "plugins/regdesk/core/operations/batch_reads.h"
#include "plugins/regdesk/core/operations/page_read.h"

namespace vorlik::regdesk {

int32_t ReadRange(const RegisterAccess& access, uint16_t first, uint16_t last,
                  std::span<uint8_t, kImageSize> image, BatchProgress progress) {
  const bool samePage = (first >> 8) == (last >> 8);
  const int total = samePage ? last - first + 1 : (last & 0xFF) - (first & 0xFF) + 257;
  ProgressSteps steps(progress.sink, progress.control, total);
  // The first page is read to its end even when the range stops earlier in it.
  int32_t result =
      ReadPagePart(access, first >> 8, first & 0xFF, 0x100 - (first & 0xFF), image, &steps);
  if (result == 0 && !samePage)
    result = ReadPagePart(access, last >> 8, 0, (last & 0xFF) + 1u, image, &steps);
  if (result == 0) steps.Finish();
  return result;
}

int32_t ReadRange32(const RegisterAccess& access, uint32_t first, uint32_t last,
                    std::vector<uint32_t>& words, BatchProgress progress) {
  const bool samePage = (first >> 8) == (last >> 8);
  const uint32_t firstWords = ((first | 0xFF) - first) / 4 + 1;
  const uint32_t lastWords = samePage ? 0 : (last & 0xFF) / 4 + 1;
  const int total = static_cast<int>(firstWords + lastWords);
  words.assign(total, 0);
  ProgressSteps steps(progress.sink, progress.control, total);
  // One part: `count` words from `address`. A word's type code is that of its offset counted
  // from the page's first register; offsets before the first or past the last have none.
  auto readPart = [&](uint32_t address, uint32_t count, uint32_t into) -> int32_t {
    auto found = access.Info().pages32.find(address >> 8);
    if (found == access.Info().pages32.end()) return 0;
    const Page32Info& page = found->second;
    for (uint32_t i = 0; i < count; ++i) {
      if (!steps.Step()) return kResultUserCancel;
      const uint32_t offset = (address & 0xFF) + 4 * i;
      if (offset < page.first || offset > page.last) continue;
      const uint32_t code = (offset - page.first) / 4;
      if (code >= page.types.size() || page.types[code] == 0) continue;
      if (int32_t result = access.Comm().Read32BitRegEx(address + 4 * i, &words[into + i]))
        return result;
    }
    return 0;
  };
  int32_t result = readPart(first, firstWords, 0);
  if (result == 0 && lastWords > 0) result = readPart(last & ~0xFFu, lastWords, firstWords);
  if (result == 0) steps.Finish();
  return result;
}

}  // namespace vorlik::regdesk
