/*
 * Reads and writes bit fields inside a register value of up to 64 bits. BitMask gives the bits a
 * field covers, and FieldFitProblem decides whether the field fits its register. FieldValue and
 * FieldValueText use that check before they extract anything. EditFieldValue runs its checks in a
 * fixed order (reserved, fit, parse, range) and only then merges the parsed value into the
 * register value, so the first failing check picks the message shown.
 */
#include "plugins/regdesk/core/fields/field_value.h"

#include <cctype>
#include <cstdio>

#include "platform/core/text_format.h"
#include "plugins/regdesk/core/database/field_text.h"
#include "plugins/regdesk/core/session/cell_value.h"

namespace vorlik::regdesk {

// Example: low 4, high 7 gives width 4, ones 0xF, and a mask of 0xF0.
uint64_t BitMask(int low, int high) {
  if (low < 0 || high < low || high >= kMaxRegisterBits) return 0;
  const int width = high - low + 1;
  // A shift by 64 is undefined: a full-width mask is written out.
  const uint64_t ones = width == kMaxRegisterBits ? ~uint64_t{0} : (uint64_t{1} << width) - 1;
  return ones << low;
}

// Compares the lengths first, then each letter without regard to case, so "reserved" and
// "RESERVED" both match.
bool IsReservedField(const CLxField& field) {
  constexpr std::string_view reserved = kReservedFieldName;
  if (field.name.size() != reserved.size()) return false;
  for (size_t i = 0; i < reserved.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(field.name[i])) !=
        std::tolower(static_cast<unsigned char>(reserved[i])))
      return false;
  return true;
}

std::string FieldFitProblem(const CLxField& field, int registerBits) {
  // A field fits only when its bits run upward and its top bit lies below the register's width;
  // with 8 bits, a field over bits 15..8 fails.
  if (field.bitLow <= field.bitHigh && field.bitHigh < registerBits) return {};
  char text[64];
  std::snprintf(text, sizeof text, "[%s] lies outside the %d-bit register",
                FieldShownBits(field).c_str(), registerBits);
  return FieldShownName(field) + text;
}

std::optional<uint64_t> FieldValue(uint64_t registerValue, int registerBits,
                                   const CLxField& field) {
  if (!FieldFitProblem(field, registerBits).empty()) return std::nullopt;
  return (registerValue & BitMask(field.bitLow, field.bitHigh)) >> field.bitLow;
}

std::string FieldValueText(uint64_t registerValue, int registerBits, const CLxField& field) {
  // The reserved check comes before the fit check, so a reserved field shows "0" even when it lies
  // outside the register.
  if (IsReservedField(field)) return "0";
  const std::optional<uint64_t> value = FieldValue(registerValue, registerBits, field);
  if (!value) return "--";
  return platform::HexDigits(*value);
}

std::optional<uint64_t> ParseHexValue(std::string_view text) {
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front())))
    text.remove_prefix(1);
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())))
    text.remove_suffix(1);
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) text.remove_prefix(2);
  // Leading zeros do not count against the 16 digits.
  while (text.size() > 1 && text.front() == '0') text.remove_prefix(1);
  // After the zeros are stripped, 16 digits hold at most 64 bits, so the loop below cannot
  // overflow.
  if (text.empty() || text.size() > 16) return std::nullopt;
  uint64_t value = 0;
  for (char c : text) {
    if (!std::isxdigit(static_cast<unsigned char>(c))) return std::nullopt;
    const int digit = std::isdigit(static_cast<unsigned char>(c))
                          ? c - '0'
                          : std::toupper(static_cast<unsigned char>(c)) - 'A' + 10;
    value = value << 4 | static_cast<uint64_t>(digit);
  }
  return value;
}

FieldEdit EditFieldValue(uint64_t registerValue, int registerBits, const CLxField& field,
                         std::string_view text) {
  if (IsReservedField(field)) return {std::nullopt, kReservedFieldMessage};
  if (std::string problem = FieldFitProblem(field, registerBits); !problem.empty())
    return {std::nullopt, problem + "!"};
  const std::optional<uint64_t> value = ParseHexValue(text);
  if (!value) return {std::nullopt, kErrorValueMessage};
  const uint64_t mask = BitMask(field.bitLow, field.bitHigh);
  // The limit is the field's all-ones value: a 4-bit field accepts up to 0xF and refuses "10".
  if (*value > (mask >> field.bitLow)) return {std::nullopt, kOutOfRangeMessage};
  // Example: register 0x1234, bits 4..7, text "A": 0x1234 & ~0xF0 = 0x1204, then | 0xA0 gives
  // 0x12A4.
  return {(registerValue & ~mask) | (*value << field.bitLow), {}};
}

}  // namespace vorlik::regdesk
