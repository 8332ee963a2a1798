/*
 * Formats fields and combined fields as text for the field grid, the combined-field list and the
 * command line. Every string is built with platform::Format, and ranges are written high part
 * first.
 */
#include "plugins/regdesk/core/database/field_text.h"

#include "platform/core/text_format.h"

namespace vorlik::regdesk {

namespace {

}  // namespace

std::string FieldShownName(const CLxField& field) {
  // A negative combineLow marks a field that is not part of a combined value.
  if (field.combineLow < 0) return field.name;
  return platform::Format("%s[%d:%d]", field.name.c_str(), field.combineHigh, field.combineLow);
}

std::string FieldShownBits(const CLxField& field) {
  // Example: bitLow and bitHigh both 3 give "3"; bitHigh 7 and bitLow 0 give "7:0".
  if (field.bitLow == field.bitHigh) return platform::Format("%d", field.bitLow);
  return platform::Format("%d:%d", field.bitHigh, field.bitLow);
}

std::string CombineFieldTitle(const CLxCombineField& field) {
  return platform::Format("%s[%d:%d]", field.name2.c_str(), field.valueHigh, field.valueLow);
}

std::string CombineFieldPartLine(const CLxCombineField& field, const CLxCombineFieldUint& part) {
  // Example: name "GAIN", valueLow and valueHigh 2, address 0x12, regBitLow 5 give "GAIN[2]:
  // 0x0012[5]\r\n".
  if (part.valueLow == part.valueHigh)
    return platform::Format("%s[%d]: 0x%04X[%d]\r\n", field.name2.c_str(), part.valueLow,
                            part.address, part.regBitLow);
  return platform::Format("%s[%d:%d]: 0x%04X[%d:%d]\r\n", field.name2.c_str(), part.valueHigh,
                          part.valueLow, part.address, part.regBitHigh, part.regBitLow);
}

}  // namespace vorlik::regdesk
