// A bit field's value within a register value, and a new field value put into it: the rules of the
// field edit window and of `reg fields` / `reg field`. Register values are up to 64 bits wide (a
// register of several addresses, low byte first, or a 32-bit word); a field reaching past its
// register's width has no value.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "plugins/regdesk/core/database/register_db.h"

namespace vorlik::regdesk {

inline constexpr char kOutOfRangeMessage[] = "Out of Range!";
inline constexpr char kReservedFieldMessage[] = "Can't Modify Reserved Field!";
inline constexpr char kOnlyModifyValueMessage[] = "Only Modify Value!";
inline constexpr char kReservedFieldName[] = "Reserved";
inline constexpr int kMaxRegisterBits = 64;

// Bits low .. high set (high below 64, low <= high); 0 for bits that are not a range.
uint64_t BitMask(int low, int high);

// A field named "Reserved" (without case) holds nothing to show or edit.
bool IsReservedField(const CLxField& field);

// Why the field cannot be shown within a register of `registerBits` bits ("NAME[15:8] lies
// outside the 8-bit register"), or empty when it can.
std::string FieldFitProblem(const CLxField& field, int registerBits);

// (value & mask) >> low; no value when the field does not fit the register.
std::optional<uint64_t> FieldValue(uint64_t registerValue, int registerBits,
                                   const CLxField& field);

// How the value cell shows a field: "0" for a reserved field, "%X" of its value, "--" for a
// field that does not fit the register.
std::string FieldValueText(uint64_t registerValue, int registerBits, const CLxField& field);

// A hexadecimal number of up to 16 digits after an optional "0x", blanks around it ignored.
std::optional<uint64_t> ParseHexValue(std::string_view text);

// The register value with a field set to a new value given as text. Refused, with the message to
// show, for a reserved field, a field that does not fit the register, a text that is no number
// ("Error value") and a value of 2^width or more ("Out of Range!").
struct FieldEdit {
  std::optional<uint64_t> registerValue;  // no value: refused
  std::string message;
};
FieldEdit EditFieldValue(uint64_t registerValue, int registerBits, const CLxField& field,
                         std::string_view text);

}  // namespace vorlik::regdesk
