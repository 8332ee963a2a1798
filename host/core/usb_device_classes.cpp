/*
 * Maps each device class to the USB vendor and product ids that count as that class, with built-in
 * defaults the settings file can replace class by class. The parsers read hex ids from the
 * settings' "vendor:product" lists, from sysfs attributes and from udev's PRODUCT property.
 */
#include "host/core/usb_device_classes.h"

#include <algorithm>
#include <charconv>

#include "host/core/host_settings.h"
#include "platform/core/profile.h"
#include "platform/core/text_trim.h"

namespace vorlik::host {

namespace {

constexpr uint16_t kFtdiVendor = 0x0403;
// pid.codes vendor with product ids we chose for the two bridges; a site with other bridges
// lists theirs in the settings file.
constexpr uint16_t kBridgeVendor = 0x1209;
constexpr uint16_t kNorvaneUsbProduct = 0x4E31;
constexpr uint16_t kNewNorvaneUsbProduct = 0x4E32;

// The enum's value is used directly as the index into ids_.
size_t Slot(DeviceClass deviceClass) {
  return static_cast<size_t>(deviceClass);
}

}  // namespace

UsbDeviceTable::UsbDeviceTable() {
  ids_[Slot(DeviceClass::NorvaneUsb)] = {{kBridgeVendor, kNorvaneUsbProduct}};
  // An empty product means any product of the vendor, so any device with vendor 0x0403 counts as
  // FtdiUsb.
  ids_[Slot(DeviceClass::FtdiUsb)] = {{kFtdiVendor, std::nullopt}};
  ids_[Slot(DeviceClass::NewNorvaneUsb)] = {{kBridgeVendor, kNewNorvaneUsbProduct}};
}

const std::vector<UsbId>& UsbDeviceTable::Ids(DeviceClass deviceClass) const {
  return ids_[Slot(deviceClass)];
}

void UsbDeviceTable::SetIds(DeviceClass deviceClass, std::vector<UsbId> ids) {
  ids_[Slot(deviceClass)] = std::move(ids);
}

bool UsbDeviceTable::Matches(DeviceClass deviceClass, uint16_t vendor, uint16_t product) const {
  const auto& ids = ids_[Slot(deviceClass)];
  return std::any_of(ids.begin(), ids.end(), [&](const UsbId& id) {
    return id.vendor == vendor && (!id.product || *id.product == product);
  });
}

std::string_view UsbDeviceKey(DeviceClass deviceClass) {
  switch (deviceClass) {
    case DeviceClass::NorvaneUsb:
      return "NorvaneUSBDevices";
    case DeviceClass::FtdiUsb:
      return "FTDIUSBDevices";
    case DeviceClass::NewNorvaneUsb:
      return "NewNorvaneUSBDevices";
  }
  // A value outside the three classes gets an empty key.
  return {};
}

UsbDeviceTable ReadUsbDeviceTable(const std::string& settingsPath) {
  UsbDeviceTable table;
  for (auto deviceClass :
       {DeviceClass::NorvaneUsb, DeviceClass::FtdiUsb, DeviceClass::NewNorvaneUsb}) {
    const std::string key(UsbDeviceKey(deviceClass));
    const std::string value =
        platform::ReadProfileString(kHostSection, key.c_str(), "", settingsPath);
    // A missing, empty or malformed value keeps the built-in ids; a valid list replaces them
    // rather than adding to them.
    if (auto ids = ParseUsbIdList(value)) table.SetIds(deviceClass, std::move(*ids));
  }
  return table;
}

std::optional<uint16_t> ParseHexId(std::string_view text) {
  text = platform::Trim(text, " \t");
  // One to four hex digits after trimming, with no "0x" prefix or sign: "4e31" gives 0x4E31, while
  // "12345" and "0x12" give nothing.
  if (text.empty() || text.size() > 4) return std::nullopt;
  uint16_t value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, 16);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

std::optional<std::vector<UsbId>> ParseUsbIdList(std::string_view text) {
  std::vector<UsbId> ids;
  size_t position = 0;
  while (position < text.size()) {
    // Entries are split at commas, spaces and tabs, and empty ones from repeated separators are
    // skipped; when no separator is left, end is the text's size and position passes it, ending
    // the loop.
    const size_t end = std::min(text.find_first_of(", \t", position), text.size());
    const std::string_view entry = text.substr(position, end - position);
    position = end + 1;
    if (entry.empty()) continue;
    const size_t colon = entry.find(':');
    // One bad entry rejects the whole list: "1209:4e31, 0403:*" gives two ids, the second matching
    // any product, but adding "0403:" or "abc" gives nothing.
    if (colon == std::string_view::npos) return std::nullopt;
    auto vendor = ParseHexId(entry.substr(0, colon));
    if (!vendor) return std::nullopt;
    const std::string_view productText = entry.substr(colon + 1);
    if (productText == "*") {
      ids.push_back({*vendor, std::nullopt});
      continue;
    }
    auto product = ParseHexId(productText);
    if (!product) return std::nullopt;
    ids.push_back({*vendor, *product});
  }
  if (ids.empty()) return std::nullopt;
  return ids;
}

// PRODUCT is "vendor/product/release" in hex without leading zeros, such as "403/6001/600", giving
// 0x0403 and 0x6001; the release is ignored, but its slash must be there.
std::optional<std::pair<uint16_t, uint16_t>> ParseUdevProduct(std::string_view text) {
  const size_t first = text.find('/');
  if (first == std::string_view::npos) return std::nullopt;
  const size_t second = text.find('/', first + 1);
  if (second == std::string_view::npos) return std::nullopt;
  auto vendor = ParseHexId(text.substr(0, first));
  auto product = ParseHexId(text.substr(first + 1, second - first - 1));
  if (!vendor || !product) return std::nullopt;
  return std::pair{*vendor, *product};
}

}  // namespace vorlik::host
