// What a register watch follows: a whole register (an 8/16-bit register or key, or a 32-bit
// word) or one bit field of it, found by its key or by name in the controller's register
// databases.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "plugins/regdesk/core/database/register_db.h"
#include "plugins/regdesk/core/fields/field_register.h"

namespace vorlik::regdesk {

struct WatchItem {
  FieldRegister reg;              // the register read, its width and database record
  std::optional<CLxField> field;  // the field followed; none: the whole register

  // "0x9F10 NAME" for a register ("0x9F10" when the database lacks it),
  // "0x9F10 NAME.FIELD[7:4]" for a field: the plot legend, the list and the CSV header.
  std::string Label() const;
  // Bits of what is followed: the field's width, or the register's.
  int Bits() const;
  // What is followed, taken from the register's value.
  uint64_t ValueOf(uint64_t registerValue) const;
};

// A watch item asked for, or why it cannot be watched.
struct WatchLookup {
  std::optional<WatchItem> item;
  std::string problem;
};

// The identified controller's register databases, searched for the items to watch.
class WatchCatalog {
 public:
  WatchCatalog() = default;
  WatchCatalog(std::vector<CLxReg> registers16, std::vector<CLxReg> registers32)
      : registers16_(std::move(registers16)), registers32_(std::move(registers32)) {}

  // "DB.bin" and, when `with32Bit`, "32BitDB.bin" of `folder` (ending in "/"); a file that
  // cannot be read is named in `problem` and searches find nothing in it.
  static WatchCatalog Load(const std::string& folder, bool with32Bit, std::string& problem);

  // The register of `key`, whole, or with `fieldName` (letter case ignored) one of its fields.
  // A register the database lacks is watched whole; a field it lacks, a reserved field and a
  // field the register cannot hold are refused.
  WatchLookup ByKey(const FieldRegisterKey& key, std::string_view fieldName = {}) const;

  // "REGISTER", "REGISTER.FIELD" or a field's name alone, letter case ignored. A name that
  // several registers carry is refused with their keys, so the user can choose one.
  WatchLookup ByName(std::string_view text) const;

 private:
  std::vector<const CLxReg*> RegistersNamed(std::string_view name) const;
  WatchLookup OfRecord(const CLxReg& record, std::string_view fieldName) const;

  std::vector<CLxReg> registers16_;
  std::vector<CLxReg> registers32_;
};

}  // namespace vorlik::regdesk
