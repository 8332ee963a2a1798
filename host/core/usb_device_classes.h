// The USB devices behind the three watched comm types, each class a list of vendor:product ids.
// The defaults can be replaced per class in section "Vorlik" of the settings file:
//   NorvaneUSBDevices=1209:4e31
//   FTDIUSBDevices=0403:*            ("*": any product of the vendor)
//   NewNorvaneUSBDevices=1209:4e32, 1209:4e33
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vorlik::host {

enum class DeviceClass { NorvaneUsb, FtdiUsb, NewNorvaneUsb };
inline constexpr size_t kDeviceClassCount = 3;

struct UsbId {
  uint16_t vendor = 0;
  std::optional<uint16_t> product;  // none: any product
  friend bool operator==(const UsbId&, const UsbId&) = default;
};

class UsbDeviceTable {
 public:
  // The built-in ids: FTDI is vendor 0x0403, any product; the two bridges carry our own ids.
  UsbDeviceTable();

  const std::vector<UsbId>& Ids(DeviceClass deviceClass) const;
  void SetIds(DeviceClass deviceClass, std::vector<UsbId> ids);
  bool Matches(DeviceClass deviceClass, uint16_t vendor, uint16_t product) const;

 private:
  std::array<std::vector<UsbId>, kDeviceClassCount> ids_;
};

// The settings key of a class ("NorvaneUSBDevices", ...).
std::string_view UsbDeviceKey(DeviceClass deviceClass);

// The built-in table with every class whose key holds a valid list replaced by that list; a
// missing, empty or invalid value keeps the built-in ids of its class.
UsbDeviceTable ReadUsbDeviceTable(const std::string& settingsPath);

// "vvvv:pppp" entries (hexadecimal, up to four digits each, product "*" for any) separated by
// commas or blanks; nullopt when any entry is malformed or there is none.
std::optional<std::vector<UsbId>> ParseUsbIdList(std::string_view text);

// Vendor and product of udev's PRODUCT property of a USB device, "vid/pid/bcd" in hexadecimal
// without leading zeros ("403/6001/600").
std::optional<std::pair<uint16_t, uint16_t>> ParseUdevProduct(std::string_view text);

// A sysfs id attribute such as "0403": one to four hexadecimal digits.
std::optional<uint16_t> ParseHexId(std::string_view text);

}  // namespace vorlik::host
