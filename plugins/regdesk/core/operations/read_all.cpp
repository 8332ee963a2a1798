// Operations 1 and 12: Read All of the 16-bit and of the 32-bit map, and the text they produce.
// Which keys a dump lists, and in which order, is dump_keys.h's; this file only reads and formats.
#include <array>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "platform/core/text_format.h"
#include "plugins/regdesk/core/operations/batch_reads.h"
#include "plugins/regdesk/core/operations/dump_keys.h"
#include "plugins/regdesk/core/operations/page_read.h"

namespace vorlik::regdesk {

namespace {

// Formats into a 64-byte buffer, so vsnprintf cuts off any longer line; CRLF is added after it.
// The attribute has the compiler check the arguments against the printf-style format.
void AppendLine(std::string& text, const char* format, ...) __attribute__((format(printf, 2, 3)));
void AppendLine(std::string& text, const char* format, ...) {
  char line[64];
  va_list arguments;
  va_start(arguments, format);
  std::vsnprintf(line, sizeof line, format, arguments);
  va_end(arguments);
  text += line;
  text += "\r\n";
}

// A position past the end of `selection` counts as unselected, and any nonzero flag counts as set.
bool Selected(std::span<const uint8_t> selection, size_t position) {
  return position < selection.size() && selection[position] != 0;
}

// Reads what one block names and appends its "KEY=VV" lines. With `blockReads`, pages go in
// block reads.
int32_t WriteBlock(const RegisterAccess& access, const DumpBlock& block,
                   std::span<uint8_t, kImageSize> image, BlockReads* blockReads,
                   std::string& text) {
  using Source = DumpBlock::Source;
  // What the block's read gives, indexed by each key's slot.
  std::vector<uint8_t> values;
  int32_t result = 0;
  switch (block.source) {
    // The page block only fills the image and has no keys; the kImage block after it lists that
    // page's keys from the image.
    case Source::kPage:
      return blockReads ? ReadPageInBlocks(access, access.Info().pages.at(block.page), image,
                                           *blockReads)
                        : ReadPagePart(access, block.page, 0, 0x100, image, nullptr);
    case Source::kImage:
      // The page's 256 bytes of the image: for page 0x12, image[0x1200] .. image[0x12FF], so a
      // key's slot is the low byte of its address.
      values.assign(image.begin() + block.page * 0x100, image.begin() + (block.page + 1) * 0x100);
      break;
    case Source::kIndexedPort: result = access.ReadIndexedPort(*block.port, values); break;
    case Source::kCommandPort: result = access.ReadCommandPort(*block.port, values); break;
    case Source::kPortPage: result = access.ReadPortPage(*block.port, block.number, values); break;
    // Runs the OSD section's commands ahead of the OSD entry blocks; no lines of its own.
    case Source::kOsdCommands: return access.RunCommands(access.Info().osd.cmd);
    case Source::kOsdEntry: {
      std::array<uint8_t, 3> bytes{};
      result = access.ReadOsdEntry(block.number, bytes);
      values.assign(bytes.begin(), bytes.end());
      break;
    }
    case Source::kUsbEntry: {
      std::array<uint8_t, 4> bytes{};
      result = access.ReadUsbEntry(block.number, bytes);
      values.assign(bytes.begin(), bytes.end());
      break;
    }
  }
  // A failed read appends nothing for this block, so the text ends with the last block that
  // succeeded.
  if (result) return result;
  // "KEY=VV": thousands of lines a dump, so put together without a format.
  for (const DumpKey& key : block.keys) {
    text += key.text;
    text += '=';
    // A slot past what the read gave prints "00": slot 3 of a 3-byte OSD entry gives "KEY=00".
    text += platform::HexDigits(key.slot < values.size() ? values[key.slot] : 0, 2);
    text += "\r\n";
  }
  return 0;
}

}  // namespace

std::string ReadAllHeader(int32_t scalerId) {
  std::string text;
  AppendLine(text, "[%s]", "ReadAll");
  AppendLine(text, "%s=%X", "ScalerID", static_cast<unsigned>(scalerId));
  return text;
}

int32_t ReadAll(const RegisterAccess& access, std::span<const uint8_t> selection,
                std::span<uint8_t, kImageSize> image, BatchProgress progress, std::string& text,
                std::vector<uint16_t>* pagesRead) {
  const bool readReserve = access.Options().readReserve;
  const std::vector<const PageInfo*> pages = DumpPages(access.Info(), selection, readReserve);
  text = ReadAllHeader(access.Info().scalerId);
  // One progress step per page, however many blocks the page has.
  ProgressSteps steps(progress.sink, progress.control, static_cast<int>(pages.size()));
  // Carried across every page of the walk, so the USB block is listed only once.
  bool usbListed = false;
  BlockReads blockReads;
  // Without the "Block reads" option the pointer is null and pages go register by register.
  BlockReads* blocks = access.Options().blockReads ? &blockReads : nullptr;
  for (const PageInfo* page : pages) {
    // On cancel `text` keeps every line appended so far.
    if (!steps.Step()) return kResultUserCancel;
    for (const DumpBlock& block : DumpPageBlocks(access.Info(), *page, readReserve, usbListed)) {
      if (int32_t result = WriteBlock(access, block, image, blocks, text)) return result;
      // Only a page whose whole-page read succeeded is reported, so the caller takes values only
      // from pages actually read.
      if (block.source == DumpBlock::Source::kPage && pagesRead) pagesRead->push_back(page->page);
    }
  }
  steps.Finish();
  return 0;
}

int32_t ReadAll32(const RegisterAccess& access, std::span<const uint8_t> selection,
                  std::vector<uint8_t>& image32, BatchProgress progress, std::string& text,
                  std::vector<size_t>* pagesRead) {
  const auto& pages32 = access.Info().pages32;
  // kPage32Bytes per page of the map, by position; unselected pages stay zero.
  image32.assign(pages32.size() * kPage32Bytes, 0);
  int total = 0;
  for (size_t position = 0; position < pages32.size(); ++position)
    total += Selected(selection, position) ? 1 : 0;
  text = ReadAllHeader(access.Info().scalerId);
  ProgressSteps steps(progress.sink, progress.control, total);
  size_t position = 0;
  // `position` counts every page of the map, selected or not, so it matches the flag index; it is
  // already incremented in the Selected call, hence position - 1 below.
  for (const auto& [pageId, page] : pages32) {
    if (!Selected(selection, position++)) continue;
    if (!steps.Step()) return kResultUserCancel;
    uint8_t* bytes = &image32[(position - 1) * kPage32Bytes];
    // One block read of the page's 64 words: exactly the page's share of the image.
    uint32_t pageWords[kPage32Bytes / 4] = {};
    if (int32_t result =
            access.Comm().Read32BitRegsEx(pageId * 256, kPage32Bytes / 4, pageWords, 1))
      return result;
    std::memcpy(bytes, pageWords, kPage32Bytes);
    if (pagesRead) pagesRead->push_back(position - 1);
    for (uint32_t address : DumpPage32Addresses(page))
      AppendLine(text, "%s=%08X", DumpKey32(address).c_str(), pageWords[(address & 0xFF) / 4]);
  }
  steps.Finish();
  return 0;
}

}  // namespace vorlik::regdesk
