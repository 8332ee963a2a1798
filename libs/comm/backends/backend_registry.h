// The backends this library can open, one entry per backends/<name>/ folder.
#pragma once

#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "backends/backend.h"

namespace vorlik::commlib {

struct BackendEntry {
  const BackendInfo& (*info)();
  std::unique_ptr<Backend> (*create)(std::string_view parameters, std::string* error);
};

std::span<const BackendEntry> Backends();

// The device a connection string names; null, with the reason in *error, when it names none.
std::unique_ptr<Backend> OpenConnection(std::string_view connection, std::string* error = nullptr);

}  // namespace vorlik::commlib
