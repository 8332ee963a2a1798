// The values the register page edits: a cell's text, a bit of it, the slider and the
// decimal label, and the Read All key a write of an address goes through.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "plugins/regdesk/core/description/scaler_info.h"
#include "plugins/regdesk/core/operations/batch_reads.h"

namespace vorlik::regdesk {

inline constexpr char kSelectCellFirstMessage[] = "Select a cell first!";
inline constexpr char kErrorValueMessage[] = "Error value";

// A cell's text after an edit, trimmed: empty (nothing is written), a byte, or not a byte
// ("Error value"). A byte is one or two hexadecimal digits after an optional "0x", leading zeros
// allowed; "zz", "1FF" and "12 34" are not bytes.
struct CellEdit {
  enum class Kind { kEmpty, kValue, kError } kind = Kind::kEmpty;
  uint8_t value = 0;
};
CellEdit ParseCellEdit(std::string_view text);

// `value` with bit `bit` (0 .. 7) set or cleared.
constexpr uint8_t WithBit(uint8_t value, int bit, bool on) {
  const auto mask = static_cast<uint8_t>(1u << bit);
  return on ? static_cast<uint8_t>(value | mask) : static_cast<uint8_t>(value & ~mask);
}
// The slider after "<" (step -1) or ">" (step 1): within 0 .. 255.
constexpr int SliderStep(int position, int step) {
  const int moved = position + step;
  return moved < 0 ? 0 : moved > 0xFF ? 0xFF : moved;
}
// The label beside the slider: the value in decimal.
std::string DecimalLabel(uint8_t value);

// The index a port's index register selects, and the page a paged port's page register selects,
// from the image's last known values of those registers.
uint8_t CurrentIndex(const PortInfo& port, std::span<const uint8_t, kImageSize> image);
uint8_t CurrentPage(const PortInfo& port, std::span<const uint8_t, kImageSize> image);

// The Read All key a write of `address` goes through: "0x%04X_%02X" (data register, current
// index) for the data register of a port of type 0, "0x%04X_%02X%02X" (data register, current
// page, current index) for types 1 and 5, "0x%04X" for everything else.
std::string WriteKey(const ScalerInfo& info, std::span<const uint8_t, kImageSize> image,
                     uint16_t address);

}  // namespace vorlik::regdesk
