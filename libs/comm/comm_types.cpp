/*
 * Holds the comm types in a fixed table, in the order the host lists them. It serves that table as
 * a span, finds the first entry with a given id or returns null, and copies a name into one entry
 * of the caller's buffer.
 */
#include "comm_types.h"

#include <algorithm>

#include "comm_ids.h"

namespace vorlik::commlib {

namespace {

// The index into this table is the listing index, so reordering entries changes which type an
// index selects.
constexpr CommType kCommTypes[] = {
    {comm::kCommAux, L"AUX"},
    {comm::kCommTypeCUsb, L"TypeCUSB"},
    {comm::kCommNorvaneUsb, L"NorvaneUSB"},
    {comm::kCommNewNorvaneUsb, L"NewNorvaneUSB"},
    {comm::kCommFtdiUsb, L"FTDIUSB"},
    {comm::kCommUsbHubI2c, L"UsbHubI2C"},
    {comm::kCommGfxI2c, L"GFXI2C"},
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
  // Cut to kCommNameEntryLength - 1, that is 519, characters so the terminator always fits.
  const size_t length = std::min(name.size(), kCommNameEntryLength - 1);
  std::copy_n(name.begin(), length, entry);
  entry[length] = L'\0';
}

}  // namespace vorlik::commlib
