// The access-method list: the comm types the library offers that the host knows.
#pragma once

#include <string>
#include <vector>

class CLxComm;

namespace vorlik::host {

// Characters of one entry of GetCommFile's buffer.
inline constexpr size_t kCommNameEntrySize = 520;

struct AccessMethodList {
  std::vector<std::string> names;  // exactly as the library reported them
  int selected = -1;               // the remembered type's position, else 0; -1 when empty
};

// Asks the library for its comm type names and keeps those the known-types table matches
// without case, in the library's order. Entries are read only inside the buffer sized by the
// first count and never past an entry's end, whatever the library does meanwhile.
AccessMethodList ReadAccessMethods(CLxComm& comm, int rememberedCommId);

}  // namespace vorlik::host
