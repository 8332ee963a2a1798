// Every real bus this machine offers, with the comm type and connection that would use it: the
// kernel's I2C adapters (GFXI2C through i2c-dev), the DP AUX channels (AUX) and the FTDI chips
// on USB (FTDIUSB). vorlik-cli bus list prints it; empty lists are a normal answer.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "common/comm/found_buses.h"
#include "libs/comm/transports/ftdi/ftdi_usb.h"

namespace vorlik::commlib {

using comm::BusList;
using comm::FoundBus;

// The buses under `root` ("/" on a running system) and the FTDI chips `usb` finds.
BusList FindBuses(const std::filesystem::path& root, ftdi::FtdiUsb& usb);

}  // namespace vorlik::commlib
