// The simulated monitor: the default device, reached on every comm type until a real bus is
// configured. Connection string "sim[:<chip>][,delay-us=N][,fault=none|nack|busy][,timeout-ms=N]",
// for example "sim:45" or "sim:65,delay-us=20,fault=nack".
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "backends/backend.h"

namespace vorlik::commlib::sim {

const BackendInfo& SimBackendInfo();

// Null, with the reason in *error, when the parameters are not valid or name a chip without a
// model.
std::unique_ptr<Backend> CreateSimBackend(std::string_view parameters,
                                          std::string* error = nullptr);

}  // namespace vorlik::commlib::sim
