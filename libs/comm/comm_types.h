// The comm types the library offers the host, in the order it lists them. Each reaches the bus
// its own connection names (comm_library.h): the simulated monitor until one is set.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace vorlik::commlib {

struct CommType {
  uint32_t id;  // what SetCommByID takes and GetCommID reports
  std::wstring_view name;
};

inline constexpr uint32_t kDefaultCommId = 1;  // AUX
// Characters of one name entry in the caller's buffer, terminator included.
inline constexpr size_t kCommNameEntryLength = 520;

std::span<const CommType> CommTypes();
const CommType* FindCommType(uint32_t id);

// Copies `name`, cut to fit and zero-terminated, into one entry of kCommNameEntryLength.
void CopyCommName(std::wstring_view name, wchar_t* entry);

}  // namespace vorlik::commlib
