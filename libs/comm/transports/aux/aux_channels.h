// The DisplayPort AUX channels of the graphics cards' connectors, found in sysfs: each
// /dev/drm_dp_auxN with its connector ("card0-DP-1") and the kernel's I2C-over-AUX adapter
// (/dev/i2c-M) of the same channel.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace vorlik::commlib::aux {

struct AuxChannel {
  unsigned number = 0;    // N of /dev/drm_dp_auxN
  std::string name;       // the channel's name, which its I2C adapter shares
  std::string connector;  // "card0-DP-1"; empty when the channel hangs below no connector
  std::string status;     // the connector's "connected" or "disconnected"
  std::optional<unsigned> i2cAdapter;  // M of /dev/i2c-M
};

// Every channel under root/sys/class/drm/card*-*/drm_dp_aux* and root/sys/class/drm_dp_aux_dev,
// by number.
std::vector<AuxChannel> FindAuxChannels(const std::filesystem::path& root);

std::optional<AuxChannel> FindAuxChannel(const std::filesystem::path& root, unsigned number);

}  // namespace vorlik::commlib::aux
