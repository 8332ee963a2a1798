#include "comm_types.h"

#include <algorithm>
#include <cctype>

#include "comm_ids.h"

namespace vorlik::host {

namespace {

constexpr KnownCommType kKnownCommTypes[] = {
    {comm::kCommAux, "AUX"},
    {comm::kCommTypeCUsb, "TypeCUSB"},
    {comm::kCommNorvaneUsb, "NorvaneUSB"},
    {comm::kCommNewNorvaneUsb, "NewNorvaneUSB"},
    {comm::kCommFtdiUsb, "FTDIUSB"},
    {comm::kCommUsbHubI2c, "UsbHubI2C"},
    {comm::kCommGfxI2c, "GFXI2C"},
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
