/*
 * Serves the comm type table from comm_ids.h as a span and finds an entry by id, with null for an
 * unknown id. It also copies a name into one fixed-size wide entry of the caller's buffer.
 */
#include "libs/comm/comm_type_entries.h"

#include <algorithm>

namespace vorlik::commlib {

std::span<const comm::CommTypeName> CommTypes() {
  return comm::kCommTypeNames;
}

const comm::CommTypeName* FindCommType(uint32_t id) {
  const auto it = std::find_if(std::begin(comm::kCommTypeNames), std::end(comm::kCommTypeNames),
                               [id](const comm::CommTypeName& type) {
                                 return static_cast<uint32_t>(type.id) == id;
                               });
  return it == std::end(comm::kCommTypeNames) ? nullptr : &*it;
}

// The names are ASCII, so each character widens as it is.
void CopyCommName(std::string_view name, wchar_t* entry) {
  // A longer name is cut to 519 characters so the terminator always fits.
  const size_t length = std::min(name.size(), kCommNameEntryLength - 1);
  std::copy_n(name.begin(), length, entry);
  entry[length] = L'\0';
}

}  // namespace vorlik::commlib
