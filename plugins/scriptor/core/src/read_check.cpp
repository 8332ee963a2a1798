#include "plugins/scriptor/core/read_check.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <optional>

#include "common/script/opcode_table.h"
#include "plugins/scriptor/core/src/text_util.h"

namespace vorlik::scriptor {

namespace {

// Before this index a pattern belongs to the step's own text, not to an expectation.
constexpr size_t kFirstPatternIndex = 7;

struct Pattern {
  uint32_t expected = 0;
  uint32_t mask = 0;  // bits that are not `X`
  bool exact = true;  // no `X`
  bool valid = true;  // only 0, 1 and X, and long enough
};

Pattern ParsePattern(std::string_view digits, size_t bits) {
  Pattern pattern;
  if (digits.size() < bits) pattern.valid = false;
  for (size_t i = 0; i < bits && i < digits.size(); ++i) {
    char c = static_cast<char>(std::toupper(static_cast<unsigned char>(digits[i])));
    pattern.expected <<= 1;
    pattern.mask <<= 1;
    if (c == 'X') {
      pattern.exact = false;
    } else {
      pattern.mask |= 1;
      if (c == '1') pattern.expected |= 1;
      else if (c != '0') pattern.valid = false;
    }
  }
  return pattern;
}

// The pattern after `marker`: none when the step has no marker; an empty digit text when the
// marker sits too early to be an expectation.
std::optional<std::string> PatternDigits(std::string_view step, std::string_view marker,
                                         size_t length) {
  size_t at = step.find(marker);
  if (at == std::string_view::npos) return std::nullopt;
  if (at < kFirstPatternIndex) return std::string();
  std::string digits(step.substr(at + marker.size(), length));
  std::erase(digits, '_');
  return digits;
}

ReadOutcome Check(const std::optional<std::string>& digits, size_t bits, uint32_t value,
                  std::string valueText, bool checking) {
  if (!digits) return {valueText};
  if (digits->empty()) return {};
  Pattern pattern = ParsePattern(*digits, bits);
  if (pattern.valid && pattern.exact && pattern.expected == value) return {"OK"};
  if (!checking) return {valueText};
  if (pattern.valid && !pattern.exact && (value & pattern.mask) == pattern.expected)
    return {"OK"};
  return {valueText, true};
}

std::string Word32Text(std::span<const uint8_t, 4> bytes) {
  // The executor puts 32-bit values out least significant byte first.
  char text[16];
  std::snprintf(text, sizeof text, "0x%02X%02X%02X%02X", bytes[3], bytes[2], bytes[1], bytes[0]);
  return text;
}

}  // namespace

std::string PerByteText(std::span<const uint8_t> bytes) {
  std::string text;
  for (uint8_t byte : bytes) text += HexByte(byte);
  return text;
}

bool IsReadingOpcode(uint8_t opcode) {
  const script::OpcodeInfo* info = script::FindOpcode(opcode);
  return info && info->Reads();
}

ReadOutcome EvaluateReadResult(std::string_view step, uint8_t firstOpcode,
                               std::span<const uint8_t> bytes, bool checking) {
  if (bytes.size() == 1)
    return Check(PatternDigits(step, "8'b", 8), 8, bytes[0], HexByte(bytes[0]), checking);
  // A command that reads 32-bit registers puts out four bytes per value.
  const script::OpcodeInfo* first = script::FindOpcode(firstOpcode);
  bool words = first && first->readBytes == 4 && !bytes.empty() && bytes.size() % 4 == 0;
  if (!words) return {PerByteText(bytes)};
  if (bytes.size() == 4) {
    uint32_t value = uint32_t{bytes[0]} | uint32_t{bytes[1]} << 8 | uint32_t{bytes[2]} << 16 |
                     uint32_t{bytes[3]} << 24;
    return Check(PatternDigits(step, "32'b", 35), 32, value, Word32Text(bytes.first<4>()),
                 checking);
  }
  std::string text;
  for (size_t i = 0; i + 4 <= bytes.size(); i += 4)
    text += Word32Text(bytes.subspan(i).first<4>()) + ",";
  return {text};
}

}  // namespace vorlik::scriptor
