#include "plugins/regdesk/core/database/field_text.h"

#include <cstdio>

namespace vorlik::regdesk {

namespace {

template <typename... Values>
std::string Format(const char* format, Values... values) {
  const int length = std::snprintf(nullptr, 0, format, values...);
  std::string text(static_cast<size_t>(length), '\0');
  std::snprintf(text.data(), text.size() + 1, format, values...);
  return text;
}

}  // namespace

std::string FieldShownName(const CLxField& field) {
  if (field.combineLow < 0) return field.name;
  return Format("%s[%d:%d]", field.name.c_str(), field.combineHigh, field.combineLow);
}

std::string FieldShownBits(const CLxField& field) {
  if (field.bitLow == field.bitHigh) return Format("%d", field.bitLow);
  return Format("%d:%d", field.bitHigh, field.bitLow);
}

std::string CombineFieldTitle(const CLxCombineField& field) {
  return Format("%s[%d:%d]", field.name2.c_str(), field.valueHigh, field.valueLow);
}

std::string CombineFieldPartLine(const CLxCombineField& field, const CLxCombineFieldUint& part) {
  if (part.valueLow == part.valueHigh)
    return Format("%s[%d]: 0x%04X[%d]\r\n", field.name2.c_str(), part.valueLow, part.address,
                  part.regBitLow);
  return Format("%s[%d:%d]: 0x%04X[%d:%d]\r\n", field.name2.c_str(), part.valueHigh, part.valueLow,
                part.address, part.regBitHigh, part.regBitLow);
}

}  // namespace vorlik::regdesk
