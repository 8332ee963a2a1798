/*
 * Turns the rows of a dump compare into per-register field differences. CompareFields indexes the
 * rows by key and reads them through two DumpSide views, one for the current column and one for
 * the backup column. Each differing row is looked up with FieldDatabase::Find, which parses the
 * key and matches records in the in-memory register database. The register's value is then
 * assembled from its address bytes and compared field by field. Combined fields attached to found
 * registers are gathered once each and read afterwards through read-only DumpRegisters adapters.
 * The text functions format the resulting FieldComparison one line at a time.
 */
#include "plugins/regdesk/core/compare/compare_fields.h"

#include <algorithm>
#include <set>
#include <unordered_map>
#include <utility>

#include "platform/core/atomic_file.h"
#include "platform/core/text_format.h"
#include "plugins/regdesk/core/access/register_key.h"
#include "plugins/regdesk/core/database/field_text.h"
#include "plugins/regdesk/core/fields/combined_value.h"
#include "plugins/regdesk/core/fields/field_value.h"
#include "plugins/regdesk/core/operations/dump_keys.h"

namespace vorlik::regdesk {

namespace {

// Load appends this name directly to the folder, so the folder text must already end in a
// separator.
constexpr char kCombineFieldFile[] = "CombineFieldDB.bin";

// Views the string's bytes without copying, so the span is valid only while `data` lives
// unchanged; registerDb_ outlives the LoadData call that uses it.
std::span<const uint8_t> AsBytes(const std::string& data) {
  return {reinterpret_cast<const uint8_t*>(data.data()), data.size()};
}

// One dump as the rows of a compare hold it: the current or the backup column.
class DumpSide {
 public:
  // Keeps a reference to the row map, which must outlive this view; in CompareFields, byKey is
  // declared before both sides. `backup` picks the column and `map32` picks the value limit.
  DumpSide(const std::unordered_map<std::string, const CompareRow*>& rows, bool backup,
           bool map32)
      : rows_(rows), backup_(backup), map32_(map32) {}

  // No value for a key with no row, or for a text that DumpValue rejects under the 32-bit or
  // 16-bit limit.
  std::optional<uint32_t> Value(const std::string& key) const {
    const auto row = rows_.find(key);
    if (row == rows_.end()) return std::nullopt;
    return DumpValue(backup_ ? row->second->backup : row->second->current,
                     map32_ ? kValueLimit32 : kValueLimit16);
  }

  // The register's value, low byte first over its addresses.
  std::optional<uint64_t> RegisterValue(const std::vector<std::string>& keys) const {
    uint64_t value = 0;
    for (size_t i = 0; i < keys.size(); ++i) {
      const std::optional<uint32_t> part = Value(keys[i]);
      if (!part) return std::nullopt;
      // Parts are ORed in at 8-bit steps, e.g. parts 0x34 then 0x12 give 0x1234; one missing part
      // drops the whole value.
      value |= static_cast<uint64_t>(*part) << (8 * i);
    }
    return value;
  }

  bool Map32() const { return map32_; }

 private:
  const std::unordered_map<std::string, const CompareRow*>& rows_;
  const bool backup_, map32_;
};

// A dump's registers as the parts of a combined field read them. A dump is only read.
class DumpRegisters : public CombinedRegisters {
 public:
  explicit DumpRegisters(const DumpSide& side) : side_(side) {}
  // The width of one dump address: 32 bits in the 32-bit space, 8 bits otherwise.
  int Bits() const override { return side_.Map32() ? 32 : 8; }
  bool Describes(uint32_t address) const override { return Value(address).has_value(); }
  // 0 with the dump's value when the address has a row; otherwise value 0 and kResultNotWritable,
  // which makes the combined read fail.
  int32_t Read(uint32_t address, uint32_t& value) const override {
    const std::optional<uint32_t> read = Value(address);
    value = read.value_or(0);
    return read ? 0 : kResultNotWritable;
  }
  // Dumps are never changed: every write is refused and reads back 0.
  int32_t Write(uint32_t, uint32_t, uint32_t, uint32_t& readBack) const override {
    readBack = 0;
    return kResultNotWritable;
  }

 private:
  std::optional<uint32_t> Value(uint32_t address) const {
    // The 8/16-bit space has no plain key above 0xFFFF, so such an address counts as absent.
    if (!side_.Map32() && address > 0xFFFF) return std::nullopt;
    return side_.Value(side_.Map32() ? DumpKey32(address) : PlainRegisterKey(address));
  }

  const DumpSide& side_;
};

// The dump keys of the register: each address of a register of several addresses.
std::vector<std::string> RegisterKeys(const FieldRegister& shown, const std::string& rowKey) {
  // A single-address register keeps the row's own key, which may be an indexed or paged form.
  // Several addresses use plain keys counted up from firstAddress, e.g. 0x10 with count 3 gives
  // the keys of 0x10, 0x11 and 0x12.
  if (shown.addressCount <= 1) return {rowKey};
  std::vector<std::string> keys;
  for (int i = 0; i < shown.addressCount; ++i)
    keys.push_back(PlainRegisterKey(shown.firstAddress + static_cast<uint32_t>(i)));
  return keys;
}

std::vector<FieldChange> ChangedFields(const FieldRegister& shown, uint64_t current,
                                       uint64_t backup) {
  std::vector<FieldChange> changes;
  for (const CLxField& field : shown.fields) {
    const std::optional<uint64_t> before = FieldValue(current, shown.bits, field);
    const std::optional<uint64_t> after = FieldValue(backup, shown.bits, field);
    // No value from FieldValue (a field that does not fit the register width) on either side skips
    // the field, as does an equal value.
    if (!before || !after || *before == *after) continue;
    changes.push_back({FieldShownName(field), FieldShownBits(field), field.bitLow, field.bitHigh,
                       IsReservedField(field), *before, *after});
  }
  return changes;
}

}  // namespace

// A linear search over every register's key list, so the cost grows with the number of differing
// registers.
const RegisterChange* FieldComparison::Of(std::string_view key) const {
  for (const RegisterChange& change : registers)
    if (std::ranges::find(change.keys, key) != change.keys.end()) return &change;
  return nullptr;
}

// Marked readable here; Load overwrites the flag with whether the file was read.
FieldDatabase::FieldDatabase(std::string registerDb, std::vector<CLxCombineField> combined,
                             bool is32Bit, uint16_t osdAddress)
    : registerDb_(std::move(registerDb)), combined_(std::move(combined)), is32Bit_(is32Bit),
      osdAddress_(osdAddress), readable_(true) {}

FieldDatabase FieldDatabase::Load(const std::string& folder, bool is32Bit, uint16_t osdAddress) {
  // An unreadable database gives empty bytes, so Find matches no records while the object stays
  // usable; readable_ reports the failure.
  std::optional<std::string> data = platform::ReadWholeFile(folder + RegisterDatabaseName(is32Bit));
  std::vector<CLxCombineField> combined;
  CLxDBCombineField reader;
  // A controller without combined fields has no such file.
  reader.Load(folder + kCombineFieldFile, combined);
  FieldDatabase database(data.value_or(std::string()), std::move(combined), is32Bit, osdAddress);
  database.readable_ = data.has_value();
  return database;
}

std::optional<FieldRegister> FieldDatabase::Find(std::string_view dumpKey) const {
  FieldRegisterKey key;
  if (is32Bit_) {
    const std::optional<uint32_t> address = DumpValue(dumpKey, kValueLimit32);
    // A 32-bit key must be exactly "0x" followed by eight digits and parse within the 32-bit
    // limit; anything else is no key.
    if (!address || dumpKey.size() != 10 || !dumpKey.starts_with("0x")) return std::nullopt;
    key = {kRegPlain, *address, 0, 0, true};
  } else {
    const std::optional<RegisterKey> parsed = ParseRegisterKey(dumpKey);
    if (!parsed) return std::nullopt;
    // 8/16-bit keys are parsed, then mapped to their database kind by FieldKeyOf.
    key = FieldKeyOf(*parsed, osdAddress_);
  }
  std::vector<CLxReg> matches;
  CLxDBReg reader;
  // Records matched before a damaged one are still the register's.
  reader.LoadData(AsBytes(registerDb_), DatabaseLookUp(key), matches);
  // Even with no matches this yields a FieldRegister; CompareFields relies on its `found` flag to
  // tell a known register.
  return MakeFieldRegister(key, matches, combined_);
}

FieldRegisterKey FieldKeyOf(const RegisterKey& key, uint16_t osdAddress) {
  switch (key.form) {
    case KeyForm::kPortIndex: return {kRegPort8, key.address, key.index, 0, false};
    case KeyForm::kPagedPortIndex: return {kRegPort16, key.address, key.index, 0, false};
    case KeyForm::kEntryByte:
      // Entry bytes split on the OSD address: a key at osdAddress maps to kind 4, any other
      // address to kind 5.
      return {key.address == osdAddress ? kRegPaged4 : kRegPaged5, key.address, key.index,
              key.byte, false};
    case KeyForm::kPlain: break;
  }
  // Plain keys, and any form the switch does not return for, use the plain kind with index and
  // byte 0.
  return {kRegPlain, key.address, 0, 0, false};
}

FieldComparison CompareFields(const std::vector<CompareRow>& rows, const FieldDatabase& database) {
  std::unordered_map<std::string, const CompareRow*> byKey;
  // For duplicate keys, emplace keeps the first row.
  for (const CompareRow& row : rows) byKey.emplace(row.key, &row);
  const DumpSide current(byKey, false, database.Is32Bit());
  const DumpSide backup(byKey, true, database.Is32Bit());

  FieldComparison comparison;
  std::vector<CLxCombineField> combined;
  std::set<std::pair<std::string, std::string>> combinedSeen;
  for (const CompareRow& row : rows) {
    // Skips equal rows, and rows whose key an earlier multi-address register already covers, so
    // each register is listed once.
    if (!row.Differs() || comparison.Of(row.key)) continue;
    const std::optional<FieldRegister> shown = database.Find(row.key);
    RegisterChange change;
    // A register the database cannot place is listed under its own key alone.
    change.keys = shown ? RegisterKeys(*shown, row.key) : std::vector<std::string>{row.key};
    change.key = change.keys.front();
    // With no database entry, the width defaults to one address of the space: 32 or 8 bits.
    change.bits = shown ? shown->bits : (database.Is32Bit() ? 32 : 8);
    change.current = current.RegisterValue(change.keys);
    change.backup = backup.RegisterValue(change.keys);
    // Name, fields and combined fields come only from a found record; fields also need both whole
    // values to be present.
    if (shown && shown->found) {
      change.name = shown->record.name;
      if (change.current && change.backup)
        change.fields = ChangedFields(*shown, *change.current, *change.backup);
      for (const CLxCombineField& field : shown->combined)
        if (combinedSeen.insert({field.name1, field.name2}).second) combined.push_back(field);
    }
    comparison.registers.push_back(std::move(change));
  }

  // Combined fields are read only after every register has been listed. A read failure in either
  // dump, such as a part missing from it, drops the field, as do equal values.
  const DumpRegisters currentRegisters(current), backupRegisters(backup);
  for (const CLxCombineField& field : combined) {
    uint64_t before = 0, after = 0;
    std::string problem;
    if (ReadCombinedValue(currentRegisters, field, before, problem) != 0 ||
        ReadCombinedValue(backupRegisters, field, after, problem) != 0 || before == after)
      continue;
    comparison.combined.push_back({CombineFieldTitle(field), before, after});
  }
  return comparison;
}

std::string FieldChangeLine(const FieldChange& field) {
  // Values are printed in hex with at least one digit.
  return "  " + field.name + " " + field.bits + " " + platform::HexDigits(field.current, 1) + " " +
         platform::HexDigits(field.backup, 1) + (field.reserved ? " reserved" : "");
}

std::string CombinedChangeLine(const CombinedChange& field) {
  return "combined " + field.title + " " + platform::HexDigits(field.current, 1) + " " +
         platform::HexDigits(field.backup, 1);
}

std::string RegisterChangeLine(const RegisterChange& change) {
  auto value = [&](const std::optional<uint64_t>& v) {
    // The digit count follows the width, e.g. 16 bits gives 4 digits; a missing value prints "--".
    return v ? platform::HexDigits(*v, change.bits / 4) : std::string("--");
  };
  return change.key + " " + (change.name.empty() ? "-" : change.name) + " " +
         value(change.current) + " " + value(change.backup);
}

std::string FieldComparisonText(const FieldComparison& comparison, std::string_view key) {
  std::string text;
  auto add = [&](const RegisterChange& change) {
    text += RegisterChangeLine(change) + "\n";
    for (const FieldChange& field : change.fields) text += FieldChangeLine(field) + "\n";
  };
  // A given key shows only its register and fields; combined fields appear only in the full
  // listing.
  if (!key.empty()) {
    if (const RegisterChange* change = comparison.Of(key)) add(*change);
    return text;
  }
  for (const RegisterChange& change : comparison.registers) add(change);
  for (const CombinedChange& field : comparison.combined) text += CombinedChangeLine(field) + "\n";
  return text;
}

}  // namespace vorlik::regdesk
