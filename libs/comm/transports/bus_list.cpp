/*
 * Gathers what vorlik-cli bus list shows: one FoundBus line for each kernel I2C adapter, DP AUX
 * channel and FTDI chip. Each line carries the connection string that would open it, its comm
 * type, a kind, a readable name and a note. The notes come from checking the device nodes under
 * `root`. An empty note means the node exists and the user may read and write it.
 */
#include "libs/comm/transports/bus_list.h"

#include <unistd.h>

#include "libs/comm/bus/sysfs_files.h"
#include "libs/comm/transports/aux/aux_channels.h"
#include "libs/comm/transports/i2c_dev/i2c_adapters.h"

namespace vorlik::commlib {

namespace {

namespace fs = std::filesystem;

// What keeps a device node from being used as it is.
std::string NodeNote(const fs::path& root, const std::string& node, const std::string& missing) {
  const fs::path path = UnderRoot(root, node);
  std::error_code ignored;
  // A missing node gets the caller's own advice, because the cure differs: loading i2c-dev for
  // adapters, and nothing specific for AUX channels.
  if (!fs::exists(path, ignored)) return missing;
  // access() checks the process's real user, which is the user who must be granted the rule.
  if (::access(path.c_str(), R_OK | W_OK) != 0)
    return "no permission to open " + node + ": see docs/hardware.md";
  return {};
}

FoundBus AdapterLine(const fs::path& root, const i2c_dev::I2cAdapter& adapter) {
  const std::string node = "/dev/i2c-" + std::to_string(adapter.number);
  // The fields are the connection string ("i2c-dev:5"), comm type, kind text, adapter name, and an
  // empty note filled below.
  FoundBus bus{"i2c-dev:" + std::to_string(adapter.number),
               "GFXI2C",
               std::string(i2c_dev::AdapterKindText(adapter.kind)),
               adapter.name,
               {}};
  if (!adapter.connector.empty()) bus.name += " (" + adapter.connector + ")";
  bus.note =
      NodeNote(root, node, "no " + node + ": load the i2c-dev module (sudo modprobe i2c-dev)");
  // A note about the node takes precedence. Only a usable adapter of kind Other is marked as the
  // computer's own bus.
  if (bus.note.empty() && adapter.kind == i2c_dev::AdapterKind::Other)
    bus.note = "a bus of the computer itself, not a monitor's";
  return bus;
}

FoundBus ChannelLine(const fs::path& root, const aux::AuxChannel& channel) {
  const std::string node = "/dev/drm_dp_aux" + std::to_string(channel.number);
  // The name starts with the connector or, failing that, the channel name, as in "card0-DP-1,
  // connected, I2C over AUX through /dev/i2c-5".
  FoundBus bus{"aux:" + std::to_string(channel.number),
               "AUX",
               "DP AUX channel",
               channel.connector.empty() ? channel.name : channel.connector,
               {}};
  if (!channel.status.empty()) bus.name += ", " + channel.status;
  if (channel.i2cAdapter)
    bus.name += ", I2C over AUX through /dev/i2c-" + std::to_string(*channel.i2cAdapter);
  bus.note = NodeNote(root, node, "no " + node);
  // A usable node without an adapter can serve only DPCD access, not the aux transport's I2C
  // transfers.
  if (bus.note.empty() && !channel.i2cAdapter) bus.note = "no I2C-over-AUX adapter: DPCD only";
  return bus;
}

FoundBus FtdiLine(size_t index, const ftdi::FtdiDevice& device) {
  std::string name = device.description.empty() ? "(name unreadable)" : device.description;
  if (!device.serial.empty()) name += ", serial " + device.serial;
  name += ", USB " + std::to_string(device.usbBus) + "-" + std::to_string(device.usbAddress);
  // `index` is the chip's place in Find's list, the number that "ftdi:N" selects when opening.
  FoundBus bus{"ftdi:" + std::to_string(index), "FTDIUSB", device.chip, name, {}};
  if (device.mpsseInterfaces == 0)
    bus.note = "no MPSSE: cannot drive I2C";
  else if (device.mpsseInterfaces > 1)
    bus.note = "interface A, or B with ,interface=B";
  return bus;
}

}  // namespace

BusList FindBuses(const fs::path& root, ftdi::FtdiUsb& usb) {
  BusList list;
  for (const i2c_dev::I2cAdapter& adapter : i2c_dev::FindI2cAdapters(root))
    list.i2cAdapters.push_back(AdapterLine(root, adapter));
  for (const aux::AuxChannel& channel : aux::FindAuxChannels(root))
    list.auxChannels.push_back(ChannelLine(root, channel));
  // A failed USB search leaves its reason in ftdiSearchError, and the kernel buses above are still
  // listed.
  const std::vector<ftdi::FtdiDevice> devices = usb.Find(&list.ftdiSearchError);
  for (size_t index = 0; index < devices.size(); ++index)
    list.ftdiDevices.push_back(FtdiLine(index, devices[index]));
  return list;
}

}  // namespace vorlik::commlib
