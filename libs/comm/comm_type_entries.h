// The comm types the library offers the host, in the order it lists them (comm_ids.h names
// them). Each reaches the bus its own connection names (comm_library.h): the simulated monitor
// until one is set.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "common/comm/comm_ids.h"

namespace vorlik::commlib {

inline constexpr uint32_t kDefaultCommId = 1;  // AUX
// Characters of one name entry in the caller's buffer, terminator included.
inline constexpr size_t kCommNameEntryLength = 520;

std::span<const comm::CommTypeName> CommTypes();
const comm::CommTypeName* FindCommType(uint32_t id);

// Copies `name`, cut to fit and zero-terminated, into one entry of kCommNameEntryLength.
void CopyCommName(std::string_view name, wchar_t* entry);

}  // namespace vorlik::commlib
