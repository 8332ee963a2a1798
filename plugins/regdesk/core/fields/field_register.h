// The register the field edit window and `reg fields` show: looked up by its key in the
// controller's register database, with its fields, the width of its value and the combined
// fields of its IP.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "plugins/regdesk/core/database/combine_field_db.h"
#include "plugins/regdesk/core/database/register_db.h"

namespace vorlik::regdesk {

// What a register page passes: the kind of address (RegisterKind), the address and the two
// sub-addresses (port index, page or entry byte), and whether it lies in the 32-bit space.
struct FieldRegisterKey {
  int32_t kind = kRegPlain;
  uint32_t address = 0;
  uint32_t sub1 = 0;
  uint32_t sub2 = 0;
  bool is32Bit = false;
};

// The key as the window's label shows it after "0x": "%08X" in the 32-bit space, "%04X" (kind 1),
// "%04X_%02X" (2), "%04X_%04X" (3), "%04X_%04X_%d" (4, 5).
std::string FieldKeyText(const FieldRegisterKey& key);

// "DB.bin", or "32BitDB.bin" for the 32-bit space.
std::string RegisterDatabaseName(bool is32Bit);

struct FieldRegister {
  FieldRegisterKey key;
  bool found = false;  // false: the database lacks the register (or cannot be read)
  CLxReg record;       // found: the first matching record
  // The register's value: `addressCount` addresses from `firstAddress`, low byte first, so
  // `bits` wide (8 per address, 32 for the 32-bit space). A plain register of several addresses
  // is shown whole whichever of its addresses was chosen, and keyed by its first address.
  uint32_t firstAddress = 0;
  int addressCount = 1;
  int bits = 8;
  // The record's fields, or one field "Reserved" over the whole value when it was not found.
  std::vector<CLxField> fields;
  std::vector<CLxCombineField> combined;  // those of the register's IP
};

// The look-up key of CLxDBReg for the register.
CLxReg DatabaseLookUp(const FieldRegisterKey& key);

// Looks the register up in `folder` (ending in "/"); the combined fields come from
// "CombineFieldDB.bin" of the same folder. A database that cannot be read finds nothing.
FieldRegister LoadFieldRegister(const std::string& folder, const FieldRegisterKey& key);
// The same on the records already read (the matches of the key) and the combined-field list.
FieldRegister MakeFieldRegister(const FieldRegisterKey& key, const std::vector<CLxReg>& matches,
                                const std::vector<CLxCombineField>& allCombined);

}  // namespace vorlik::regdesk
