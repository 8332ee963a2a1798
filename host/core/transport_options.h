// What the "Access method Setting" dialog edits: the connection of one comm type, made of one of
// the library's transports and its parameters as the library describes them
// (GetTransportDescriptions), and kept in the settings file, section "Comm", under the comm type's
// name.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/comm/lx_comm.h"

namespace vorlik::host {

struct TransportParameter {
  std::string key;
  std::string description;
  bool isChoice = false;
  std::string defaultValue;
  unsigned long minimum = 0, maximum = 0;  // an integer's range
  std::vector<std::string> choices;
};

struct TransportOption {
  std::string name;  // the connection string's prefix
  std::string summary;
  std::vector<TransportParameter> parameters;
};

// The library's description text; lines it does not understand are left out.
std::vector<TransportOption> ParseTransportDescriptions(std::string_view text);
std::vector<TransportOption> TransportOptionsOf(const CLxComm& comm);

// A connection string split by the transports it may name: which one (an index into `options`)
// and every parameter's value, the default where the string gives none. Nothing for a string
// whose transport is not among them.
struct ConnectionChoice {
  size_t transport = 0;
  std::vector<std::string> values;  // by parameter
};
std::optional<ConnectionChoice> ParseConnection(const std::vector<TransportOption>& options,
                                                std::string_view connection);
// "sim:45,bus-khz=100": the transport, the first parameter without its key, the others that
// differ from their defaults.
std::string ComposeConnection(const TransportOption& option,
                              const std::vector<std::string>& values);

// The connection the settings file gives the comm type: its own, else the one for all, else the
// simulated monitor's default "sim:65".
std::string CommConnection(const std::string& settingsPath, const std::string& commName);
// False when the settings file refuses it.
bool SetCommConnection(const std::string& settingsPath, const std::string& commName,
                       const std::string& connection);

}  // namespace vorlik::host
