/*
 * Parses byte cell edits, formats the slider label, and derives a port's current index and page
 * from the register image. WriteKey combines these into the Read All key for a write.
 */
#include "plugins/regdesk/core/session/cell_value.h"

#include <cctype>

#include "platform/core/text_format.h"
#include "plugins/regdesk/core/access/register_key.h"
#include "plugins/regdesk/core/session/hex_edit.h"

namespace vorlik::regdesk {

CellEdit ParseCellEdit(std::string_view text) {
  // Passing 0xFF as the maximum keeps accepted values within a byte, so the cast below keeps the
  // whole value.
  const HexEdit edit = ParseHexEdit(text, 0xFF);
  switch (edit.kind) {
    case HexEdit::Kind::kEmpty:
      return {};
    case HexEdit::Kind::kError:
      return {CellEdit::Kind::kError, 0};
    case HexEdit::Kind::kValue:
      break;
  }
  return {CellEdit::Kind::kValue, static_cast<uint8_t>(edit.value)};
}

std::string DecimalLabel(uint8_t value) {
  // The uint8_t promotes to int here, so 200 gives "200" and not a character.
  return std::to_string(value);
}

uint8_t CurrentIndex(const PortInfo& port, std::span<const uint8_t, kImageSize> image) {
  // The bits set in the mask are cleared, and the rest is shifted down. For example, with image
  // 0x5A, andMask 0x0F and moveLeftBit 4, the result is 0x50 >> 4 = 0x05.
  return static_cast<uint8_t>((image[port.indexAddress] & ~port.andMask & 0xFF) >>
                              port.moveLeftBit);
}

uint8_t CurrentPage(const PortInfo& port, std::span<const uint8_t, kImageSize> image) {
  return static_cast<uint8_t>((image[port.pageSelect] & ~port.pageAnd & 0xFF) >>
                              port.pageMoveLeftBit);
}

std::string WriteKey(const ScalerInfo& info, std::span<const uint8_t, kImageSize> image,
                     uint16_t address) {
  const auto found = info.ports.find(address);
  if (found == info.ports.end()) return PlainRegisterKey(address);
  const PortInfo& port = found->second;
  // With address 0x1234 and current index 5, an indexed port gives "0x1234_05". A paged port on
  // page 2 gives "0x1234_0205".
  if (port.portType == kPortIndexed)
    return platform::Format("0x%04X_%02X", address, CurrentIndex(port, image));
  if (port.portType == kPortPaged || port.portType == kPortPagedStream)
    return platform::Format("0x%04X_%02X%02X", address, CurrentPage(port, image),
                            CurrentIndex(port, image));
  return PlainRegisterKey(address);  // a port of another kind is written as a register
}

}  // namespace vorlik::regdesk
