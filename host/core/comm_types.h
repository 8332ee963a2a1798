// The comm types the host knows, matched without case against the names the library reports.
#pragma once

#include <span>
#include <string_view>

namespace vorlik::host {

struct KnownCommType {
  int id;  // what SetCommByID takes and GetCommID returns
  std::string_view name;
};

std::span<const KnownCommType> KnownCommTypes();
// 0 when the name is not known.
int CommIdOfName(std::string_view name);

}  // namespace vorlik::host
