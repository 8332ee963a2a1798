/*
 * Matches typed text against register and field names without regard to case. Each match is
 * labelled with the key text built from the record's first address, index and page through
 * FieldKeyText. The matches point into the list passed to SearchRegisters, so that list must stay
 * alive and unchanged while they are used. LoadAllRegisters fills such a list from a whole
 * database file.
 */
#include "plugins/regdesk/core/fields/register_search.h"

#include <algorithm>
#include <cctype>

#include "platform/core/atomic_file.h"
#include "plugins/regdesk/core/database/field_text.h"
#include "plugins/regdesk/core/fields/field_register.h"

namespace vorlik::regdesk {

namespace {

// An empty text never matches, even though std::search would find it at the start of any name.
bool Contains(std::string_view name, std::string_view text) {
  // The iterator form: the fuzz build's clang 14 cannot use the ranges form with GCC 12's library.
  return !text.empty() &&
         std::search(name.begin(), name.end(), text.begin(), text.end(), [](char a, char b) {
           return std::tolower(static_cast<unsigned char>(a)) ==
                  std::tolower(static_cast<unsigned char>(b));
         }) != name.end();
}

// Maps the record's type, first address, first index and page onto the key fields the window's
// label uses.
std::string KeyTextOf(const CLxReg& reg) {
  FieldRegisterKey key;
  key.kind = reg.type;
  key.address = reg.addrFrom;
  key.sub1 = reg.indexFrom;
  key.sub2 = reg.page;
  key.is32Bit = reg.is32Bit != 0;
  return "0x" + FieldKeyText(key);
}

}  // namespace

std::vector<RegisterMatch> SearchRegisters(const std::vector<CLxReg>& registers,
                                           std::string_view text) {
  std::vector<RegisterMatch> matches;
  if (text.empty()) return matches;
  for (const CLxReg& reg : registers) {
    const std::string key = KeyTextOf(reg);
    // A register's own match comes before the matches of its fields, so each register's results
    // stay together.
    if (Contains(reg.name, text)) matches.push_back({&reg, nullptr, key + " " + reg.name});
    for (const CLxField& field : reg.fields)
      if (Contains(field.name, text))
        matches.push_back({&reg, &field,
                           key + " " + reg.name + "." + field.name + " " + FieldShownBits(field)});
  }
  return matches;
}

bool LoadAllRegisters(const std::string& path, std::vector<CLxReg>& registers) {
  // The list is cleared first, so a file that cannot be read leaves it empty.
  registers.clear();
  const std::optional<std::string> data = platform::ReadWholeFile(path);
  if (!data) return false;
  CLxDBReg reader;
  return reader.LoadAllData(
      {reinterpret_cast<const uint8_t*>(data->data()), data->size()}, registers);
}

}  // namespace vorlik::regdesk
