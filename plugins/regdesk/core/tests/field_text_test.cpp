/*
 * Checks the text forms of fields and combined fields: a field that is part of a combined field
 * shows the combined bits it supplies after its name, a single bit prints as one number, and a
 * combined field prints as a title and one CRLF-ended line per part.
 */
#include <gtest/gtest.h>

#include "plugins/regdesk/core/database/field_text.h"

namespace vorlik::regdesk {
namespace {

// combineLow and combineHigh default to -1, and such fields show their plain name with no
// bracketed range.
CLxField Field(const char* name, uint8_t low, uint8_t high, int32_t combineLow = -1,
               int32_t combineHigh = -1) {
  CLxField field;
  field.name = name;
  field.bitLow = low;
  field.bitHigh = high;
  field.combineLow = combineLow;
  field.combineHigh = combineHigh;
  return field;
}

TEST(FieldText, FieldsShowTheirNameAndBits) {
  struct Case {
    CLxField field;
    const char* name;
    const char* bits;
  };
  // A one-bit combined range still prints as [12:12] in the name, while the bit text of a one-bit
  // field prints as just "5".
  const Case cases[] = {
      {Field("EN", 0, 0), "EN", "0"},
      {Field("MODE", 1, 7), "MODE", "7:1"},
      {Field("H_TOTAL", 0, 3, 8, 11), "H_TOTAL[11:8]", "3:0"},
      {Field("H_TOTAL", 5, 5, 12, 12), "H_TOTAL[12:12]", "5"},
      {Field("COUNT", 0, 31, 0, 31), "COUNT[31:0]", "31:0"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FieldShownName(c.field), c.name);
    EXPECT_EQ(FieldShownBits(c.field), c.bits);
  }
}

TEST(FieldText, CombinedFieldsPrintAsTheFieldEditWindowDoes) {
  CLxCombineField field;
  field.name1 = "TIMING";
  field.name2 = "H_TOTAL";
  field.valueHigh = 12;
  // In each part, the first two members are the value bits, the next two the register bits, and
  // the sixth the address; a one-bit part prints as [12] and [3] with no colon.
  field.parts = {{0, 7, 0, 7, 0, 0x1210, 0, 0},
                 {12, 12, 3, 3, 0, 0x1212, 0, 0},
                 {8, 11, 4, 7, 0, 0xABCDE, 0, 0}};
  // The title runs from valueHigh down to 0, so it reads [12:0] whatever order the parts come in.
  EXPECT_EQ(CombineFieldTitle(field), "H_TOTAL[12:0]");
  EXPECT_EQ(CombineFieldPartLine(field, field.parts[0]), "H_TOTAL[7:0]: 0x1210[7:0]\r\n");
  EXPECT_EQ(CombineFieldPartLine(field, field.parts[1]), "H_TOTAL[12]: 0x1212[3]\r\n");
  EXPECT_EQ(CombineFieldPartLine(field, field.parts[2]), "H_TOTAL[11:8]: 0xABCDE[7:4]\r\n");
}

}  // namespace
}  // namespace vorlik::regdesk
