/*
 * Holds the fixed table of transports and opens one by name. OpenTransport splits the connection
 * string, finds the entry whose info name equals the transport part and passes the rest, with
 * `error`, to that entry's create function.
 */
#include "libs/comm/transports/transport_registry.h"

#include "libs/comm/bus/connection_string.h"
#include "libs/comm/transports/aux/aux_transport.h"
#include "libs/comm/transports/ftdi/ftdi_transport.h"
#include "libs/comm/transports/i2c_dev/i2c_dev_transport.h"
#include "libs/comm/transports/sim/sim_transport.h"
#include "libs/comm/transports/vendor_usb/vendor_usb_transport.h"

namespace vorlik::commlib {

namespace {

// Transports() and DescribeTransports list the transports in this order, and OpenTransport takes
// the first matching name, so names must differ.
constexpr TransportEntry kTransports[] = {
    {sim::SimTransportInfo, sim::CreateSimTransport},
    {i2c_dev::I2cDevTransportInfo, i2c_dev::CreateI2cDevTransport},
    {aux::AuxTransportInfo, aux::CreateAuxTransport},
    {ftdi::FtdiTransportInfo, ftdi::CreateFtdiTransport},
    {vendor_usb::VendorUsbTransportInfo, vendor_usb::CreateVendorUsbTransport},
};

}  // namespace

std::span<const TransportEntry> Transports() {
  return kTransports;
}

std::unique_ptr<ByteTransport> OpenTransport(std::string_view connection, std::string* error) {
  const std::optional<ConnectionString> parts = SplitConnectionString(connection);
  if (!parts) {
    // Every error message is written only when the caller passed a pointer.
    if (error) *error = "empty connection string";
    return nullptr;
  }
  for (const TransportEntry& entry : kTransports)
    if (entry.info().name == parts->transport) return entry.create(parts->parameters, error);
  if (error) {
    *error = "unknown transport \"" + parts->transport + "\"; known:";
    for (const TransportEntry& entry : kTransports) *error += " " + std::string(entry.info().name);
  }
  return nullptr;
}

}  // namespace vorlik::commlib
