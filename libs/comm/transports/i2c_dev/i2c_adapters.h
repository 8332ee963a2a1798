// The kernel's I2C adapters, found by their names in sysfs, and what each of them is: the DDC
// lines or the DP AUX channel of a graphics card's connector, a USB-I2C adapter with a kernel
// driver (CP2112, i2c-tiny-usb, MCP2221), or another bus of the machine.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vorlik::commlib::i2c_dev {

enum class AdapterKind { GraphicsDdc, DpAux, UsbBridge, Other };

struct I2cAdapter {
  unsigned number = 0;  // N of /dev/i2c-N
  std::string name;     // "AMDGPU DM aux hw bus 1"
  AdapterKind kind = AdapterKind::Other;
  std::string connector;  // the graphics card's connector it serves ("card0-DP-1"), if known
  bool deviceNodePresent = false;  // /dev/i2c-N exists (the i2c-dev module is loaded)
};

// "graphics card DDC", "DP AUX adapter", "USB-I2C adapter", "other I2C adapter".
std::string_view AdapterKindText(AdapterKind kind);

// Every adapter under root/sys/bus/i2c/devices (root/sys/class/i2c-dev when that is missing),
// by number.
std::vector<I2cAdapter> FindI2cAdapters(const std::filesystem::path& root);

std::optional<I2cAdapter> FindI2cAdapter(const std::filesystem::path& root, unsigned number);

}  // namespace vorlik::commlib::i2c_dev
