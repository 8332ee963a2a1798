// How fields and combined fields are shown: in the field grid, in the combined-field list and on
// the command line.
#pragma once

#include <string>

#include "plugins/regdesk/core/database/combine_field_db.h"
#include "plugins/regdesk/core/database/register_db.h"

namespace vorlik::regdesk {

// "NAME", or "NAME[high:low]" for a field that is part of a combined value.
std::string FieldShownName(const CLxField& field);
// "bit", or "high:low".
std::string FieldShownBits(const CLxField& field);
// "NAME[high:low]" of the whole combined value.
std::string CombineFieldTitle(const CLxCombineField& field);
// One line per part, as the field edit window lists them: "NAME[v]: 0xADDR[b]\r\n" for a one-bit
// part, "NAME[vh:vl]: 0xADDR[bh:bl]\r\n" otherwise.
std::string CombineFieldPartLine(const CLxCombineField& field, const CLxCombineFieldUint& part);

}  // namespace vorlik::regdesk
