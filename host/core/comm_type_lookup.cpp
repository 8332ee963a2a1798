#include "host/core/comm_type_lookup.h"

#include <algorithm>
#include <cctype>

namespace vorlik::host {

namespace {

bool SameIgnoringCase(std::string_view a, std::string_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return std::tolower(static_cast<unsigned char>(x)) ==
           std::tolower(static_cast<unsigned char>(y));
  });
}

}  // namespace

std::span<const comm::CommTypeName> KnownCommTypes() { return comm::kCommTypeNames; }

int CommIdOfName(std::string_view name) {
  for (const auto& type : comm::kCommTypeNames)
    if (SameIgnoringCase(type.name, name)) return type.id;
  return 0;
}

}  // namespace vorlik::host
