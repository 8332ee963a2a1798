// How a transport describes itself: its connection string's prefix, a summary and its
// parameters ("i2c-dev:3,clock-khz=100,retries=2"). The options dialog, the command line's help
// and its error messages are made from these descriptions, and connection_string.h checks them.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace vorlik::commlib {

enum class ParameterKind { Integer, Choice };

struct ParameterInfo {
  std::string_view key;
  std::string_view description;
  ParameterKind kind;
  std::string_view defaultValue;
  uint32_t minimum = 0;  // Integer: the accepted range
  uint32_t maximum = 0;
  std::span<const std::string_view> choices = {};  // Choice: the accepted words
};

struct TransportInfo {
  std::string_view name;  // the connection string's prefix
  std::string_view summary;
  // The first parameter may be written without its key: "sim:65" is "sim:chip=65".
  std::span<const ParameterInfo> parameters;
};

}  // namespace vorlik::commlib
