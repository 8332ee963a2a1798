// The ftdi transport: I2C on the MPSSE of an FT232H, FT2232H or FT4232H through libftdi1, each
// transfer sent as one packet of MPSSE commands (longer ones in packets of whole bytes). The
// "FTDIUSB" comm type uses it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "libs/comm/bus/byte_transport.h"
#include "libs/comm/bus/open_failure.h"
#include "libs/comm/transports/ftdi/ftdi_usb.h"

namespace vorlik::commlib::ftdi {

const TransportInfo& FtdiTransportInfo();
// "ftdi:0,interface=A,clock-khz=100"; null, with the reason in *error, when the parameters are
// wrong. A chip that is not plugged in is looked for again on every transfer, which answers
// kFtdiNoDevice meanwhile (reopening_transport.h).
std::unique_ptr<ByteTransport> CreateFtdiTransport(std::string_view parameters, std::string* error);

struct FtdiOptions {
  unsigned index = 0;           // in the list of FTDI chips found
  unsigned interfaceIndex = 0;  // 0 = A
  uint32_t clockKhz = 100;
  uint32_t retries = 2;       // repeats of a transfer the slave did not acknowledge
  uint32_t timeoutMs = 1000;  // the longest wait for the chip's answer
};

// Opens the device and checks that its MPSSE answers; null, with the code and the reason in
// *failure, when it can't. A device unplugged later fails the transfer under way and is closed
// (Lost says why); the reopening transport opens it again once it is back.
std::unique_ptr<ByteTransport> OpenFtdiTransport(const FtdiOptions& options, FtdiUsb& usb,
                                                 OpenFailure* failure);

}  // namespace vorlik::commlib::ftdi
