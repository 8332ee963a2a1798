#include "comm_types.h"

#include <algorithm>
#include <cctype>

namespace vorlik::host {

namespace {

constexpr KnownCommType kKnownCommTypes[] = {
    {1, "AUX"},     {8, "TypeCUSB"},  {3, "NorvaneUSB"}, {14, "NewNorvaneUSB"},
    {4, "FTDIUSB"}, {6, "UsbHubI2C"}, {5, "GFXI2C"},
};

bool SameIgnoringCase(std::string_view a, std::string_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return std::tolower(static_cast<unsigned char>(x)) ==
           std::tolower(static_cast<unsigned char>(y));
  });
}

}  // namespace

std::span<const KnownCommType> KnownCommTypes() { return kKnownCommTypes; }

int CommIdOfName(std::string_view name) {
  for (const auto& type : kKnownCommTypes)
    if (SameIgnoringCase(type.name, name)) return type.id;
  return 0;
}

}  // namespace vorlik::host
