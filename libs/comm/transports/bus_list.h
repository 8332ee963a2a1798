// Every real bus this machine offers, with the comm type and connection that would use it: the
// kernel's I2C adapters (GFXI2C through i2c-dev), the DP AUX channels (AUX) and the FTDI chips
// on USB (FTDIUSB). vorlik-cli bus list prints it; empty lists are a normal answer.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "libs/comm/transports/ftdi/ftdi_usb.h"

namespace vorlik::commlib {

struct FoundBus {
  std::string connection;  // "i2c-dev:3", "aux:0", "ftdi:0"
  std::string commType;    // "GFXI2C", "AUX", "FTDIUSB"
  std::string what;        // "DP AUX adapter", "FT232H"
  std::string name;        // "AMDGPU DM aux hw bus 1 (card0-DP-1)"
  std::string note;        // what stands in the way of using it, if anything
};

struct BusList {
  std::vector<FoundBus> i2cAdapters;
  std::vector<FoundBus> auxChannels;
  std::vector<FoundBus> ftdiDevices;
  std::string ftdiSearchError;  // why USB could not be searched, if it could not
};

// The buses under `root` ("/" on a running system) and the FTDI chips `usb` finds.
BusList FindBuses(const std::filesystem::path& root, ftdi::FtdiUsb& usb);

// The list as vorlik-cli bus list prints it: a heading per kind, one line per bus
// ("  <connection>  <comm type>  <what>: <name>[ (<note>)]"), "  none found" for an empty kind.
std::string FormatBusList(const BusList& list);

}  // namespace vorlik::commlib
