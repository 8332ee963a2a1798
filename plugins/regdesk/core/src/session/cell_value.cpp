/*
 * Converts between a register cell's text and its byte value, splits a byte into bit boxes, and
 * builds the key that names a write target. For port data registers the key also carries the
 * index, or the page and index, decoded from the selector bytes currently held in the register
 * image.
 */
#include "cell_value.h"

#include <cctype>
#include <cstdio>

namespace vorlik::regdesk {

namespace {

// Strips whitespace at both ends; a text of only blanks becomes empty.
std::string_view Trimmed(std::string_view text) {
  auto blank = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  return text;
}

}  // namespace

// Accepts hex digits with an optional 0x or 0X prefix. The prefix is only removed when digits
// follow it, so "0x" alone fails at the 'x'. Examples: "0x1F" gives 31, and "100" fails at its
// third digit once the value passes 0xFF.
CellEdit ParseCellEdit(std::string_view text) {
  text = Trimmed(text);
  if (text.empty()) return {};
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X'))
    text.remove_prefix(2);
  unsigned value = 0;
  for (char c : text) {
    if (std::isxdigit(static_cast<unsigned char>(c)) == 0) return {CellEdit::Kind::kError, 0};
    value = value * 16 + static_cast<unsigned>(std::isdigit(static_cast<unsigned char>(c))
                                                   ? c - '0'
                                                   : std::toupper(c) - 'A' + 10);
    // More than a byte is refused rather than cut to its low byte.
    if (value > 0xFF) return {CellEdit::Kind::kError, 0};
  }
  return {CellEdit::Kind::kValue, static_cast<uint8_t>(value)};
}

std::array<bool, 8> BitBoxes(uint8_t value) {
  std::array<bool, 8> boxes{};
  // Box 0 holds the least significant bit.
  for (int bit = 0; bit < 8; ++bit) boxes[bit] = (value >> bit) & 1;
  return boxes;
}

std::string DecimalLabel(uint8_t value) {
  return std::to_string(value);
}

// Clears the andMask bits of the selector byte, then shifts right by moveLeftBit. Example:
// selector 0x5A, andMask 0x0F, shift 4 gives 0x50 >> 4 = 5.
uint8_t CurrentIndex(const PortInfo& port, std::span<const uint8_t, kImageSize> image) {
  return static_cast<uint8_t>((image[port.indexAddress] & ~port.andMask & 0xFF) >>
                              port.moveLeftBit);
}

uint8_t CurrentPage(const PortInfo& port, std::span<const uint8_t, kImageSize> image) {
  return static_cast<uint8_t>((image[port.pageSelect] & ~port.pageAnd & 0xFF) >>
                              port.pageMoveLeftBit);
}

// Plain registers and port types other than indexed, paged and paged stream keep the bare key
// "0xAAAA". The longest key, "0x1234_0205", needs 12 bytes with its terminator, so it fits the
// 16-byte buffer.
std::string WriteKey(const ScalerInfo& info, std::span<const uint8_t, kImageSize> image,
                     uint16_t address) {
  char key[16];
  std::snprintf(key, sizeof key, "0x%04X", address);
  const auto found = info.ports.find(address);
  if (found == info.ports.end()) return key;
  const PortInfo& port = found->second;
  if (port.portType == kPortIndexed)
    std::snprintf(key, sizeof key, "0x%04X_%02X", address, CurrentIndex(port, image));
  else if (port.portType == kPortPaged || port.portType == kPortPagedStream)
    std::snprintf(key, sizeof key, "0x%04X_%02X%02X", address, CurrentPage(port, image),
                  CurrentIndex(port, image));
  return key;
}

}  // namespace vorlik::regdesk
