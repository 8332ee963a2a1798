#include "comm_types.h"

#include <algorithm>

namespace vorlik::commlib {

namespace {

constexpr CommType kCommTypes[] = {
    {1, L"AUX"},     {8, L"TypeCUSB"},  {3, L"NorvaneUSB"}, {14, L"NewNorvaneUSB"},
    {4, L"FTDIUSB"}, {6, L"UsbHubI2C"}, {5, L"GFXI2C"},
};

}  // namespace

std::span<const CommType> CommTypes() {
  return kCommTypes;
}

const CommType* FindCommType(uint32_t id) {
  const auto it = std::find_if(std::begin(kCommTypes), std::end(kCommTypes),
                               [id](const CommType& type) { return type.id == id; });
  return it == std::end(kCommTypes) ? nullptr : &*it;
}

void CopyCommName(std::wstring_view name, wchar_t* entry) {
  const size_t length = std::min(name.size(), kCommNameEntryLength - 1);
  std::copy_n(name.begin(), length, entry);
  entry[length] = L'\0';
}

}  // namespace vorlik::commlib
