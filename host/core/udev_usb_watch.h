// USB arrival and removal through libudev. The monitor's socket never blocks: the window watches
// NoticeFd() and calls TakeNotices() when it is readable. Without udev (a container, a system
// without /sys) nothing is ever registered and no device is ever present; that is not an error.
#pragma once

#include <optional>
#include <vector>

#include "host/core/connection.h"
#include "host/core/usb_device_classes.h"

struct udev;
struct udev_monitor;

namespace vorlik::host {

struct DeviceNotice {
  bool arrival = false;  // false: removal
  DeviceClass deviceClass = DeviceClass::NorvaneUsb;
};

class UdevUsbWatch : public DeviceWatch {
 public:
  explicit UdevUsbWatch(UsbDeviceTable table);
  ~UdevUsbWatch() override;
  UdevUsbWatch(const UdevUsbWatch&) = delete;
  UdevUsbWatch& operator=(const UdevUsbWatch&) = delete;

  bool Register(DeviceClass deviceClass) override;
  void Unregister() override;
  // Enumerates the USB devices now attached.
  bool IsPresent(DeviceClass deviceClass) override;

  // -1 when there is no monitor.
  int NoticeFd() const;
  // Every pending arrival and removal of a device of the registered class; devices of other
  // classes are read and dropped.
  std::vector<DeviceNotice> TakeNotices();

 private:
  UsbDeviceTable table_;
  struct udev* udev_ = nullptr;
  struct udev_monitor* monitor_ = nullptr;
  std::optional<DeviceClass> registered_;
};

}  // namespace vorlik::host
