/*
 * Turns a description text into a ScalerInfo. The text is converted from the locale's code set to
 * UTF-8 and the header keys are read. ReadPages then collects each PGxx page section, and WalkPage
 * visits every address of each page with Reserved 0, parsing the matching OSD, USB or port section
 * by the address's type code. The cursor moves forward as keys are found, so the reads in
 * ReadPages follow the order of the keys in the text. The binary 32-bit page table is read
 * separately by ReadPage32Table.
 */
#include "plugins/regdesk/core/description/scaler_description.h"

#include <algorithm>
#include <string>

#include "platform/core/code_page.h"
#include "platform/core/text_format.h"
#include "plugins/regdesk/core/description/description_cursor.h"
#include "plugins/regdesk/core/description/page32_table.h"
#include "plugins/regdesk/core/description/section_parse.h"

namespace vorlik::regdesk {

namespace {

// Page 10 gives "PG0A", which is both the page's section header and the prefix of each of its
// keys.
std::string PagePrefix(unsigned page) {
  return "PG" + platform::HexDigits(page, 2);
}

void ReadPages(DescriptionCursor& cursor, ScalerInfo& info) {
  // Addresses are 16-bit: a page count above 256 names pages that cannot exist.
  const unsigned count = std::min<unsigned>(info.pageCount, kPageCount);
  for (unsigned number = 0; number < count; ++number) {
    const std::string prefix = PagePrefix(number);
    // Page numbers without a section are skipped, so info.pages holds only the pages the text
    // describes.
    if (cursor.FindSection(prefix) == std::string_view::npos) continue;
    PageInfo page;
    page.page = static_cast<uint16_t>(number);
    page.name = cursor.Text(prefix + "_Name");
    page.reserved = cursor.NumberOfWidth(prefix + "_Reserved", 1);
    // Only a page with Reserved 0 gets a range and type codes. Any other page keeps start, end and
    // types at their defaults and is not walked.
    if (page.reserved == 0) {
      // Start and End are looked for from the Reserved key, so the next page's search goes on
      // after this page's TypeArry.
      DescriptionCursor range = cursor;
      const std::vector<uint8_t> codes = cursor.Bytes(prefix + "_TypeArry");
      page.start = static_cast<uint32_t>(range.Number(prefix + "_Start"));
      // An end beyond the page would reach into the next pages and size the codes by it.
      page.end = std::min(static_cast<uint32_t>(range.Number(prefix + "_End")), kLastOffset);
      // Start 0x10 and end 0x1F give span 16, and an end below the start gives 0. The codes fill
      // the front of types and the rest stays 0 (reserved), so WalkPage can index types for every
      // offset from start to end. Codes beyond the span are kept.
      const size_t span = page.start <= page.end ? page.end - page.start + 1 : 0;
      page.types.assign(std::max(span, codes.size()), 0);
      std::copy(codes.begin(), codes.end(), page.types.begin());
    }
    info.pages[page.page] = std::move(page);
  }
}

void WalkPage(const DescriptionText& text, const PageInfo& page, ScalerInfo& info,
              platform::UserPrompt& prompt) {
  bool pageSelectFound = false;
  bool usbFound = false;
  for (uint32_t offset = page.start; offset <= page.end; ++offset) {
    // The page goes into the high byte: page 2 at offset 0x30 gives 0x0230, the number used in the
    // OSD_, USB_ and PT section headers.
    const uint16_t address = static_cast<uint16_t>(page.page * 256 + offset);
    switch (page.types[offset - page.start]) {
      case kTypePageSelect:
        // A second page-select register ends the walk of this page only. Other pages are still
        // walked, and what this page added before it stays in info.
        if (pageSelectFound) {
          prompt.Message(kMessageTwoPageSelects);
          return;
        }
        pageSelectFound = true;
        // Only the offset is stored, and it replaces the value read from the header's PageSelect
        // key.
        info.pageSelect = static_cast<uint16_t>(offset);
        break;
      case kTypeOsdData:
        if (std::optional<OsdInfo> osd = ParseOsdSection(text, address)) info.osd = *osd;
        break;
      case kTypeUsbData:
        // The block's other data registers follow its first one on the same page.
        if (usbFound) break;
        usbFound = true;
        if (std::optional<UsbInfo> usb = ParseUsbSection(text, address)) info.usb = *usb;
        break;
      case kTypePortData:
      case kTypePagedData:
        if (std::optional<PortInfo> port = ParsePortSection(text, address))
          info.ports[address] = std::move(*port);
        break;
      default:
        break;
    }
  }
}

}  // namespace

std::optional<ScalerInfo> ParseScalerDescription(std::string_view text,
                                                 platform::UserPrompt& prompt) {
  const std::string utf8 = platform::LocaleToUtf8(text);
  const DescriptionText description(utf8);
  DescriptionCursor cursor(description);
  ScalerInfo info;
  info.scalerId = cursor.NumberOfWidth("ScalerID", 2);
  // A missing ScalerID key also reads 0, so a text without one is refused.
  if (info.scalerId == 0) return std::nullopt;
  info.scalerName = cursor.Text("ScalerName");
  info.icType = cursor.NumberOfWidth("IcType", 1);
  info.pageCount = static_cast<uint16_t>(cursor.NumberOfWidth("PageCount", 3));
  info.pageSelect = static_cast<uint16_t>(cursor.NumberOfWidth("PageSelect", 3));
  ReadPages(cursor, info);
  for (const auto& [number, page] : info.pages)
    if (page.reserved == 0) WalkPage(description, page, info, prompt);
  return info;
}

bool ReadPage32Table(std::span<const uint8_t> table, ScalerInfo& info) {
  return ParsePage32Table(table, info.page32Count, info.pages32);
}

}  // namespace vorlik::regdesk
