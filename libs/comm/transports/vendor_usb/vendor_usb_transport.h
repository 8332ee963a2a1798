// The maker's own USB bridges (Type-C link, Norvane bridge, new Norvane bridge or ISP board, USB
// hub I2C), whose USB protocols this program does not have. On real hardware every transfer
// answers 0x6 and the connection says why; the simulated monitor still plays these comm types.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "libs/comm/bus/byte_transport.h"

namespace vorlik::commlib::vendor_usb {

const TransportInfo& VendorUsbTransportInfo();
// "usb-bridge:NorvaneUSB"; null, with the reason in *error, for a bridge it does not know.
std::unique_ptr<ByteTransport> CreateVendorUsbTransport(std::string_view parameters,
                                                        std::string* error);

}  // namespace vorlik::commlib::vendor_usb
