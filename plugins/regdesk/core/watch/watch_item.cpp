/*
 * Resolves what the user asks to watch into a WatchItem, or into an empty item with a problem
 * text. ByKey takes a register key and an optional field name. ByName tries REGISTER.FIELD, then a
 * register name, then a field name across both databases, and reaches ByKey through OfRecord. A
 * WatchItem labels itself, gives its width and extracts its field from a raw register value.
 */
#include "plugins/regdesk/core/watch/watch_item.h"

#include <algorithm>
#include <cctype>

#include "platform/core/text_trim.h"
#include "plugins/regdesk/core/database/field_text.h"
#include "plugins/regdesk/core/fields/field_value.h"
#include "plugins/regdesk/core/fields/register_search.h"

namespace vorlik::regdesk {

namespace {

// A whole-string comparison that ignores case; strings of different lengths never match.
bool SameName(std::string_view a, std::string_view b) {
  return std::ranges::equal(a, b, [](char x, char y) {
    return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
  });
}

// Keys a record by its first address as a plain register, whatever the record's own type.
FieldRegisterKey KeyOf(const CLxReg& record) {
  return {kRegPlain, record.addrFrom, 0, 0, record.is32Bit != 0};
}

// Collects every record that Compare reports equal to the database look-up record for the key,
// which may be none or several.
std::vector<CLxReg> Matches(const std::vector<CLxReg>& registers, const FieldRegisterKey& key) {
  const CLxReg lookUp = DatabaseLookUp(key);
  std::vector<CLxReg> matches;
  for (const CLxReg& record : registers)
    if (record.Compare(lookUp) == 0) matches.push_back(record);
  return matches;
}

// "0x0010 DUP, 0x0011 DUP"; a long list names the first few and how many more.
std::string KeysOf(const std::vector<const CLxReg*>& records) {
  // For example, nine records are listed as six keys with names, followed by " and 3 more".
  constexpr size_t kNamed = 6;
  std::string keys;
  for (size_t i = 0; i < records.size() && i < kNamed; ++i)
    keys += (keys.empty() ? "" : ", ") + ("0x" + FieldKeyText(KeyOf(*records[i]))) + " " +
            records[i]->name;
  if (records.size() > kNamed) keys += " and " + std::to_string(records.size() - kNamed) + " more";
  return keys;
}

}  // namespace

// A field follows the register name after a dot, or follows the bare key after a blank when the
// register is not in the database. A one-bit field shows as [0], and a wider one shows its bits,
// as in [7:1].
std::string WatchItem::Label() const {
  std::string label = "0x" + FieldKeyText(reg.key);
  if (reg.found) label += " " + reg.record.name;
  if (field) {
    label += (reg.found ? "." : " ") + FieldShownName(*field);
    label += field->bitLow == field->bitHigh ? "[" + std::to_string(field->bitLow) + "]"
                                             : "[" + FieldShownBits(*field) + "]";
  }
  return label;
}

int WatchItem::Bits() const {
  // Field width is inclusive, so bits 7 to 1 give 7; without a field the register's own width is
  // used.
  return field ? field->bitHigh - field->bitLow + 1 : reg.bits;
}

uint64_t WatchItem::ValueOf(uint64_t registerValue) const {
  if (!field) return registerValue;
  // A field value that FieldValue cannot produce reads as 0.
  return FieldValue(registerValue, reg.bits, *field).value_or(0);
}

WatchCatalog WatchCatalog::Load(const std::string& folder, bool with32Bit, std::string& problem) {
  WatchCatalog catalog;
  // Each unreadable database adds its own message, joined by "; ", and the catalog is returned in
  // either case.
  problem.clear();
  const auto load = [&](bool is32Bit, std::vector<CLxReg>& registers) {
    const std::string path = folder + RegisterDatabaseName(is32Bit);
    if (!LoadAllRegisters(path, registers))
      problem += (problem.empty() ? "" : "; ") + ("the register database " + path +
                                                  " cannot be read or is damaged");
  };
  load(false, catalog.registers16_);
  if (with32Bit) load(true, catalog.registers32_);
  return catalog;
}

WatchLookup WatchCatalog::ByKey(const FieldRegisterKey& key, std::string_view fieldName) const {
  WatchItem item;
  item.reg = MakeFieldRegister(key, Matches(key.is32Bit ? registers32_ : registers16_, key), {});
  const std::string name = std::string(platform::Trim(fieldName, " \t"));
  // With no field name the register is watched whole, even when the database has no record of it.
  if (name.empty()) return {std::move(item), {}};
  const std::string label = item.Label();
  const CLxField* found = nullptr;
  for (const CLxField& field : item.reg.fields)
    if (!found && (SameName(field.name, name) || SameName(FieldShownName(field), name)))
      found = &field;
  // The checks run in this order: unknown field, reserved field, then a field that does not fit
  // the register's width. The label was computed before the field was set, so it names only the
  // register.
  if (!item.reg.found || !found)
    return {std::nullopt, label + " has no field " + name};
  if (IsReservedField(*found)) return {std::nullopt, label + " " + name + " is reserved"};
  if (std::string problem = FieldFitProblem(*found, item.reg.bits); !problem.empty())
    return {std::nullopt, label + " " + problem};
  item.field = *found;
  return {std::move(item), {}};
}

std::vector<const CLxReg*> WatchCatalog::RegistersNamed(std::string_view name) const {
  std::vector<const CLxReg*> named;
  for (const auto* list : {&registers16_, &registers32_})
    for (const CLxReg& record : *list)
      if (SameName(record.name, name)) named.push_back(&record);
  return named;
}

WatchLookup WatchCatalog::OfRecord(const CLxReg& record, std::string_view fieldName) const {
  // Ports and OSD/USB entries are many registers under one name: their keys say which.
  if (record.type != kRegPlain)
    return {std::nullopt, record.name + " is a port or block register: watch it by its key"};
  return ByKey(KeyOf(record), fieldName);
}

WatchLookup WatchCatalog::ByName(std::string_view text) const {
  const std::string name = std::string(platform::Trim(text, " \t"));
  if (name.empty()) return {std::nullopt, "no register or field named"};
  // The last dot splits REGISTER.FIELD. When no register has the part before the dot, the whole
  // text is tried as a register name and then as a field name.
  const size_t dot = name.rfind('.');
  if (dot != std::string::npos) {
    const std::vector<const CLxReg*> named = RegistersNamed(name.substr(0, dot));
    if (named.size() > 1)
      return {std::nullopt, name.substr(0, dot) + " names several registers (" + KeysOf(named) +
                                "): write KEY." + name.substr(dot + 1)};
    if (named.size() == 1) return OfRecord(*named.front(), name.substr(dot + 1));
  }
  const std::vector<const CLxReg*> named = RegistersNamed(name);
  if (named.size() > 1)
    return {std::nullopt, name + " names several registers (" + KeysOf(named) + ")"};
  if (named.size() == 1) return OfRecord(*named.front(), {});

  // Reserved fields are ignored here, so a reserved field name is reported as not found.
  std::vector<const CLxReg*> holders;
  for (const auto* list : {&registers16_, &registers32_})
    for (const CLxReg& record : *list)
      if (std::ranges::any_of(record.fields, [&](const CLxField& field) {
            return !IsReservedField(field) &&
                   (SameName(field.name, name) || SameName(FieldShownName(field), name));
          }))
        holders.push_back(&record);
  if (holders.empty())
    return {std::nullopt, "no register or field is named " + name + " (see reg search)"};
  if (holders.size() > 1)
    return {std::nullopt, name + " is a field of several registers (" + KeysOf(holders) +
                              "): write REGISTER." + name};
  // Exactly one register holds the field; its name is passed on so ByKey finds that field again
  // and runs its checks.
  return OfRecord(*holders.front(), name);
}

}  // namespace vorlik::regdesk
