#include "transports/transport_registry.h"

#include "connection_string.h"
#include "transports/sim/sim_transport.h"

namespace vorlik::commlib {

namespace {

constexpr TransportEntry kTransports[] = {
    {sim::SimTransportInfo, sim::CreateSimTransport},
};

}  // namespace

std::span<const TransportEntry> Transports() {
  return kTransports;
}

std::unique_ptr<ByteTransport> OpenTransport(std::string_view connection, std::string* error) {
  const std::optional<ConnectionString> parts = SplitConnectionString(connection);
  if (!parts) {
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
