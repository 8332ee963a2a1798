// Compare by bit field: each register that differs between the two dumps of a compare, decoded by
// the controller's register database into the fields whose values differ, and the combined fields
// of the registers' IPs whose values differ. The Compare window's "Fields" view and
// `dump compare --fields` show it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "plugins/regdesk/core/compare/dump_compare.h"
#include "plugins/regdesk/core/fields/field_register.h"

namespace vorlik::regdesk {

struct FieldChange {
  std::string name;  // as the field grid shows it: "NAME", or "NAME[H:L]" for a combined part
  std::string bits;  // "B" or "H:L"
  int low = 0, high = 0;
  bool reserved = false;  // a field named "Reserved"
  uint64_t current = 0, backup = 0;
};

struct CombinedChange {
  std::string title;  // "NAME[H:L]"
  uint64_t current = 0, backup = 0;
};

struct RegisterChange {
  std::string key;                // the dump key of the register (its first address)
  std::vector<std::string> keys;  // the dump keys it covers, several for a register of several addresses
  std::string name;               // empty when the database lacks the register
  int bits = 8;                   // width of the whole value
  // The whole register in each dump; no value when one of its bytes is missing from that dump.
  std::optional<uint64_t> current, backup;
  std::vector<FieldChange> fields;  // the fields whose values differ, in database order
};

struct FieldComparison {
  std::vector<RegisterChange> registers;  // in the order of the rows
  std::vector<CombinedChange> combined;
  // The register that the dump key belongs to; null when it differs in no register.
  const RegisterChange* Of(std::string_view key) const;
};

// The register database of one address space, read once, and the combined-field list.
class FieldDatabase {
 public:
  FieldDatabase() = default;  // finds nothing
  // `registerDb`: the bytes of "DB.bin" or "32BitDB.bin"; `osdAddress`: the OSD block's key
  // address, which tells OSD entry bytes (kind 4) from USB entry bytes (kind 5).
  FieldDatabase(std::string registerDb, std::vector<CLxCombineField> combined, bool is32Bit,
                uint16_t osdAddress);
  // The files of the controller folder `folder` (ending in "/"). Readable() is false when the
  // register database cannot be read.
  static FieldDatabase Load(const std::string& folder, bool is32Bit, uint16_t osdAddress);

  bool Readable() const { return readable_; }
  bool Is32Bit() const { return is32Bit_; }
  // The register a dump key names; no value for a text that is no key of this address space.
  std::optional<FieldRegister> Find(std::string_view dumpKey) const;

 private:
  std::string registerDb_;
  std::vector<CLxCombineField> combined_;
  bool is32Bit_ = false;
  uint16_t osdAddress_ = 0;
  bool readable_ = false;
};

// The database key of a Read All key of the 8/16-bit space: the databases list OSD entry bytes as
// kind 4 and USB entry bytes as kind 5.
FieldRegisterKey FieldKeyOf(const RegisterKey& key, uint16_t osdAddress);

// Every register with a differing row, once (a register of several addresses gathers its bytes
// from the rows of its addresses), with its differing fields; then every combined field of those
// registers' IPs whose value assembled from each dump differs. A register the database lacks, or
// one without fields, is listed with no fields; a field that does not fit its register is left
// out, and so is a combined field a part of which lies in a register missing from a dump.
FieldComparison CompareFields(const std::vector<CompareRow>& rows, const FieldDatabase& database);

// The lines of a field comparison, without line ends, as `dump compare --fields` and the Compare
// window's "Fields" view show them:
// "  NAME BITS CURRENT BACKUP", with " reserved" after a reserved field;
std::string FieldChangeLine(const FieldChange& field);
// "combined NAME[H:L] CURRENT BACKUP";
std::string CombinedChangeLine(const CombinedChange& field);
// "KEY NAME CURRENT BACKUP" with the whole register's values ("-" for a name the database lacks,
// "--" for a value missing from its dump).
std::string RegisterChangeLine(const RegisterChange& change);

// What the "Fields" view shows, one line each: the register of dump key `key` with its fields, or,
// for an empty key, every register and then the combined fields. A key that differs in no
// register shows nothing.
std::string FieldComparisonText(const FieldComparison& comparison, std::string_view key);

}  // namespace vorlik::regdesk
