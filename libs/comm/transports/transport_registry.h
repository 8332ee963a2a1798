// The transports this library can open, one line per transports/<name>/ folder in
// transport_registry.cpp: the connection string's prefix chooses among them.
#pragma once

#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "libs/comm/bus/byte_transport.h"

namespace vorlik::commlib {

struct TransportEntry {
  const TransportInfo& (*info)();
  // Null, with the reason in *error, when the parameters are not valid or the bus cannot be
  // opened. The real buses open even when their device is not there yet, and answer every
  // transfer with the cause's result code until it is (reopening_transport.h).
  std::unique_ptr<ByteTransport> (*create)(std::string_view parameters, std::string* error);
};

std::span<const TransportEntry> Transports();

// The bus a connection string names, opened; null, with the reason in *error, when it names
// none or it cannot be opened.
std::unique_ptr<ByteTransport> OpenTransport(std::string_view connection,
                                             std::string* error = nullptr);

}  // namespace vorlik::commlib
