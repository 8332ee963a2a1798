/*
 * Parses the port, OSD and USB sections that WalkPage asks for by address. Each parser opens a
 * cursor at its section header, found from the start of the text, and reads the keys through it in
 * order, so each key is looked for after the one before. OSD and USB share the selection keys and
 * the entry list through templates that differ only in lane count and in how MoveM is read. A
 * section that is not present gives no value.
 */
#include "plugins/regdesk/core/description/section_parse.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "platform/core/text_format.h"
#include "plugins/regdesk/core/description/description_cursor.h"

namespace vorlik::regdesk {

namespace {

// Returns -1 for any character that is not a hexadecimal digit; ReadEntries stops its address
// parse there.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

std::optional<DescriptionCursor> OpenSection(const DescriptionText& text, const std::string& name) {
  const size_t at = text.FindSection(name);
  if (at == std::string_view::npos) return std::nullopt;
  return DescriptionCursor(text, at);
}

std::vector<int32_t> Codes(const std::vector<uint8_t>& bytes, size_t length) {
  // Pads with 0 (reserved) up to length, or drops codes past it: bytes {1,1,2} with length 5 give
  // {1,1,2,0,0}.
  std::vector<int32_t> codes(length, 0);
  std::copy_n(bytes.begin(), std::min(length, bytes.size()), codes.begin());
  return codes;
}

// The keys from "Count" to "Cmd", the same in both blocks except the width of "MoveM".
template <typename Block>
void ReadSelection(DescriptionCursor& cursor, Block& block, bool narrowMoveM) {
  // The cursor moves on with each key, so these reads must stay in the order in which the keys
  // appear in the section.
  block.count = static_cast<uint16_t>(cursor.Number("Count"));
  block.addrM = static_cast<uint16_t>(cursor.Number("AddrM"));
  block.moveM =
      static_cast<uint8_t>(narrowMoveM ? cursor.NumberOfWidth("MoveM", 1) : cursor.Number("MoveM"));
  block.andM = static_cast<uint8_t>(cursor.Number("AndM"));
  block.addrL = static_cast<uint16_t>(cursor.Number("AddrL"));
  block.moveL = static_cast<uint8_t>(cursor.Number("MoveL"));
  block.andL = static_cast<uint8_t>(cursor.Number("AndL"));
  block.cmd = cursor.Bytes("Cmd");
}

// "Addr&TypeArray%d": four hexadecimal digits of the entry address, "&", the codes.
template <size_t kLanes>
void ReadEntries(DescriptionCursor& cursor, uint16_t count,
                 std::map<uint16_t, std::array<uint8_t, kLanes>>& entries) {
  for (unsigned i = 0; i < count; ++i) {
    const std::string_view value = cursor.RawValue(platform::Format("Addr&TypeArray%u", i));
    // A value shorter than five characters has no room for the four address digits and the
    // separator, so it is skipped.
    if (value.size() < 5) continue;
    unsigned address = 0;
    // The parse stops at the first character that is not a hex digit and keeps the digits before
    // it: "12G4" gives 0x12.
    for (char c : value.substr(0, 4)) {
      const int digit = HexDigit(c);
      if (digit < 0) break;
      address = address * 16 + static_cast<unsigned>(digit);
    }
    // The codes start after the four digits and the separator. Missing lanes stay 0 and extra
    // codes are dropped.
    const std::vector<uint8_t> codes = ParseByteList(value.substr(5));
    std::array<uint8_t, kLanes> lanes{};
    std::copy_n(codes.begin(), std::min(kLanes, codes.size()), lanes.begin());
    // A repeated entry address replaces the earlier entry.
    entries[static_cast<uint16_t>(address)] = lanes;
  }
}

void ReadPortPages(DescriptionCursor& cursor, const std::string& prefix, PortInfo& port) {
  port.pageCount = static_cast<uint16_t>(cursor.Number("PTPG_PageCount"));
  port.pageSelect = static_cast<uint16_t>(cursor.Number("PTPG_PageSelect"));
  port.pageMoveLeftBit = static_cast<uint8_t>(cursor.NumberOfWidth("PTPG_MoveLeftBit", 1));
  port.pageAnd = static_cast<uint8_t>(cursor.Number("PTPG_And"));
  // The command list stops at the first page's Name key, so no page key is read as command bytes.
  port.pageCmd =
      cursor.BytesUpTo("PTPG_Cmd", platform::Format("%s_PG%02X_Name", prefix.c_str(), 0u));
  for (unsigned g = 0; g < port.pageCount; ++g) {
    PortPageInfo page;
    page.index = static_cast<uint16_t>(g);
    page.length = static_cast<uint16_t>(
        cursor.Number(platform::Format("%s_PG%02X_Length", prefix.c_str(), g)));
    const std::vector<uint8_t> codes =
        cursor.Bytes(platform::Format("%s_PG%02X_TypeArry", prefix.c_str(), g));
    // Unlike a plain port's list, codes are never cut here: the list is as long as the larger of
    // Length and the number of codes given.
    page.types = Codes(codes, std::max<size_t>(codes.size(), page.length));
    port.portPages[page.index] = std::move(page);
  }
}

}  // namespace

std::optional<PortInfo> ParsePortSection(const DescriptionText& text, uint16_t dataAddress) {
  // Data address 0x0230 gives "PT0230", both the section's header and the prefix of its page keys.
  const std::string prefix = platform::Format("PT%04X", dataAddress);
  std::optional<DescriptionCursor> cursor = OpenSection(text, prefix);
  if (!cursor) return std::nullopt;
  PortInfo port;
  port.dataAddress = dataAddress;
  port.length = static_cast<uint16_t>(cursor->Number("Length"));
  port.indexAddress = static_cast<uint16_t>(cursor->Number("Address"));
  port.moveLeftBit = static_cast<uint8_t>(cursor->NumberOfWidth("MoveLeftBit", 1));
  port.andMask = static_cast<uint8_t>(cursor->Number("And"));
  port.cmd = cursor->Bytes("Cmd");
  port.portType = cursor->Number("Type");
  // Types 0 and 2 take a list of Length codes and types 1 and 5 read their pages; any other type
  // gets neither.
  if (port.portType == kPortIndexed || port.portType == kPortCommand)
    port.types = Codes(cursor->Bytes("TypeArry"), port.length);
  else if (port.portType == kPortPaged || port.portType == kPortPagedStream)
    ReadPortPages(*cursor, prefix, port);
  return port;
}

std::optional<OsdInfo> ParseOsdSection(const DescriptionText& text, uint16_t address) {
  std::optional<DescriptionCursor> cursor =
      OpenSection(text, platform::Format("OSD_%04X", address));
  if (!cursor) return std::nullopt;
  OsdInfo osd;
  osd.address = address;
  ReadSelection(*cursor, osd, true);
  ReadEntries(*cursor, osd.count, osd.entries);
  return osd;
}

std::optional<UsbInfo> ParseUsbSection(const DescriptionText& text, uint16_t address) {
  std::optional<DescriptionCursor> cursor =
      OpenSection(text, platform::Format("USB_%04X", address));
  if (!cursor) return std::nullopt;
  UsbInfo usb;
  // The four DataAddr keys are read before the selection keys, as the cursor only moves forward.
  for (unsigned k = 0; k < usb.dataAddr.size(); ++k)
    usb.dataAddr[k] = static_cast<uint16_t>(cursor->Number(platform::Format("DataAddr%u", k)));
  ReadSelection(*cursor, usb, false);
  ReadEntries(*cursor, usb.count, usb.entries);
  return usb;
}

}  // namespace vorlik::regdesk
