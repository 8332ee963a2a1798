/*
 * Maps a connection string to a backend: the string is split into a backend name and its
 * parameters, the name is looked up in a fixed table, and the matching entry's create function
 * gets the parameters.
 */
#include "backends/backend_registry.h"

#include "backends/sim/sim_backend.h"
#include "connection_string.h"

namespace vorlik::commlib {

namespace {

constexpr BackendEntry kBackends[] = {
    {sim::SimBackendInfo, sim::CreateSimBackend},
};

}  // namespace

std::span<const BackendEntry> Backends() {
  return kBackends;
}

std::unique_ptr<Backend> OpenConnection(std::string_view connection, std::string* error) {
  const std::optional<ConnectionString> parts = SplitConnectionString(connection);
  if (!parts) {
    if (error) *error = "empty connection string";
    return nullptr;
  }
  // Names are compared exactly.
  for (const BackendEntry& entry : kBackends)
    if (entry.info().name == parts->backend) return entry.create(parts->parameters, error);
  if (error) *error = "unknown backend \"" + parts->backend + "\"";
  return nullptr;
}

}  // namespace vorlik::commlib
