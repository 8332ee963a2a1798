// The comm types the host knows (comm_ids.h), matched without case against the names the library
// reports and the user types.
#pragma once

#include <span>
#include <string_view>

#include "common/comm/comm_ids.h"

namespace vorlik::host {

std::span<const comm::CommTypeName> KnownCommTypes();
// 0 when the name is not known.
int CommIdOfName(std::string_view name);

}  // namespace vorlik::host
