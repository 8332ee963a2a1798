// The simulated monitor as a transport: the default connection, which every comm type reaches
// until a real bus is configured. Connection string
// "sim[:<chip>][,chip2=N][,chip2-at=own|master][,delay-us=N][,bus-khz=N]
// [,fault=none|nack|busy|busy-bit|no-block][,timeout-ms=N]",
// for example "sim:45" or "sim:65,bus-khz=100,fault=nack".
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "libs/comm/bus/byte_transport.h"

namespace vorlik::commlib::sim {

const TransportInfo& SimTransportInfo();

// Null, with the reason in *error, when the parameters are not valid or name a chip without a
// model.
std::unique_ptr<ByteTransport> CreateSimTransport(std::string_view parameters,
                                                  std::string* error = nullptr);

}  // namespace vorlik::commlib::sim
