// Connection strings name the device the library talks to: "<transport>[:<parameters>]", for
// example "sim", "sim:65" or "sim:45,delay-us=20,fault=nack". This is the one parser of them;
// each transport declares its parameters (bus/transport_info.h) and this file checks them.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "libs/comm/bus/transport_info.h"

namespace vorlik::commlib {

struct ConnectionString {
  std::string transport;
  std::string parameters;  // everything after the first ':'
};

// Blanks around the text are ignored; nullopt when there is no transport name.
std::optional<ConnectionString> SplitConnectionString(std::string_view text);

using ParameterValues = std::map<std::string, std::string, std::less<>>;

// Comma-separated "key=value" fields; a first field without '=' is the value of the first
// declared parameter. Every declared parameter gets its value, the default when not given.
// nullopt, with the reason in *error, for an unknown or repeated key, an empty field or a value
// the declaration does not accept.
std::optional<ParameterValues> ParseParameters(std::string_view parameters,
                                               std::span<const ParameterInfo> declared,
                                               std::string* error);

// Decimal, or hexadecimal after "0x"; nullopt for anything else or more than 32 bits.
std::optional<uint32_t> ParseUnsigned(std::string_view text);

// The value of an Integer parameter that ParseParameters accepted.
uint32_t IntegerParameter(const ParameterValues& values, std::string_view key);

}  // namespace vorlik::commlib
