/*
 * Watches USB devices through libudev for one registered device class at a time, judged by the
 * vendor and product ids in its UsbDeviceTable. The constructor opens a udev context and a netlink
 * monitor filtered to whole USB devices; IsPresent scans sysfs through the context, and
 * TakeNotices drains the monitor's queue. When the monitor cannot be set up the context is kept,
 * so IsPresent still works while Register fails.
 */
#include "host/core/udev_usb_watch.h"

#include <libudev.h>

namespace vorlik::host {

namespace {

constexpr const char* kSubsystem = "usb";
constexpr const char* kDeviceType = "usb_device";

std::string_view Text(const char* text) {
  // libudev gives null for a missing attribute or property; the empty view then fails ParseHexId.
  return text ? std::string_view(text) : std::string_view();
}

}  // namespace

UdevUsbWatch::UdevUsbWatch(UsbDeviceTable table) : table_(std::move(table)) {
  udev_ = udev_new();
  if (!udev_) return;
  monitor_ = udev_monitor_new_from_netlink(udev_, "udev");
  if (!monitor_) return;
  if (udev_monitor_filter_add_match_subsystem_devtype(monitor_, kSubsystem, kDeviceType) < 0 ||
      udev_monitor_enable_receiving(monitor_) < 0) {
    udev_monitor_unref(monitor_);
    monitor_ = nullptr;
  }
}

UdevUsbWatch::~UdevUsbWatch() {
  if (monitor_) udev_monitor_unref(monitor_);
  if (udev_) udev_unref(udev_);
}

bool UdevUsbWatch::Register(DeviceClass deviceClass) {
  if (!monitor_) return false;
  // Only the class is recorded and a later call replaces it; the monitor already receives every
  // USB device.
  registered_ = deviceClass;
  return true;
}

void UdevUsbWatch::Unregister() {
  registered_.reset();
}

bool UdevUsbWatch::IsPresent(DeviceClass deviceClass) {
  if (!udev_) return false;
  udev_enumerate* enumerate = udev_enumerate_new(udev_);
  if (!enumerate) return false;
  udev_enumerate_add_match_subsystem(enumerate, kSubsystem);
  udev_enumerate_add_match_property(enumerate, "DEVTYPE", kDeviceType);
  bool present = false;
  if (udev_enumerate_scan_devices(enumerate) >= 0) {
    udev_list_entry* entry = nullptr;
    udev_list_entry_foreach(entry, udev_enumerate_get_list_entry(enumerate)) {
      udev_device* device = udev_device_new_from_syspath(udev_, udev_list_entry_get_name(entry));
      if (!device) continue;
      // The sysfs idVendor and idProduct attributes are hex text such as "0403"; a device missing
      // either cannot match, and the scan stops at the first match.
      auto vendor = ParseHexId(Text(udev_device_get_sysattr_value(device, "idVendor")));
      auto product = ParseHexId(Text(udev_device_get_sysattr_value(device, "idProduct")));
      present = vendor && product && table_.Matches(deviceClass, *vendor, *product);
      udev_device_unref(device);
      if (present) break;
    }
  }
  udev_enumerate_unref(enumerate);
  return present;
}

int UdevUsbWatch::NoticeFd() const {
  return monitor_ ? udev_monitor_get_fd(monitor_) : -1;
}

std::vector<DeviceNotice> UdevUsbWatch::TakeNotices() {
  std::vector<DeviceNotice> notices;
  if (!monitor_) return notices;
  // The socket is non-blocking: this returns null as soon as nothing is pending.
  while (udev_device* device = udev_monitor_receive_device(monitor_)) {
    const std::string_view action = Text(udev_device_get_action(device));
    // Attributes are gone once a device is removed; its PRODUCT property is still there.
    const auto ids = ParseUdevProduct(Text(udev_device_get_property_value(device, "PRODUCT")));
    // Actions other than add and remove, and events before any Register, are read and dropped;
    // each device is unreferenced either way.
    if (registered_ && ids && (action == "add" || action == "remove") &&
        table_.Matches(*registered_, ids->first, ids->second)) {
      notices.push_back({action == "add", *registered_});
    }
    udev_device_unref(device);
  }
  return notices;
}

}  // namespace vorlik::host
