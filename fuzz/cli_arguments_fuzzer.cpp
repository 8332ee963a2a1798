// The command line's parsers of numbers, page lists, hexadecimal bytes and connection strings on
// any text: a value or a refusal, never a crash. What they accept is what they promise: numbers
// print back to the same value, page ranges run forwards within the page IDs, every accepted
// connection parameter has a value the declaration allows.
#include <charconv>
#include <cstdlib>
#include <string>
#include <vector>

#include "cli/list_arguments.h"
#include "cli/number_argument.h"
#include "libs/comm/bus/connection_string.h"
#include "libs/comm/transports/transport_registry.h"

namespace {

using namespace vorlik;

void Require(bool condition) {
  if (!condition) std::abort();
}

void CheckNumber(std::string_view text) {
  const std::optional<int64_t> value = cli::ParseNumber(text);
  if (!value) return;
  // Printed in the base it was written in, the value reads back the same.
  const bool hex = text.find_first_of("xX") != std::string_view::npos;
  const int64_t magnitude = *value < 0 ? -*value : *value;
  char digits[32];
  const auto printed = std::to_chars(digits, digits + sizeof digits, magnitude, hex ? 16 : 10);
  std::string again = (*value < 0 ? "-" : "") + std::string(hex ? "0x" : "") +
                      std::string(digits, printed.ptr);
  Require(cli::ParseNumber(again) == value);
}

void CheckPageList(std::string_view text) {
  const auto ranges = cli::ParsePageList(text);
  if (!ranges) return;
  Require(!ranges->empty());
  for (const cli::PageRange& range : *ranges)
    Require(0 <= range.first && range.first <= range.last && range.last <= cli::kLastPageId);
}

void CheckHexBytes(std::string_view text) {
  std::vector<std::string> words;
  for (size_t start = 0; start <= text.size();) {
    const size_t end = std::min(text.find('\0', start), text.size());
    words.emplace_back(text.substr(start, end - start));
    start = end + 1;
  }
  const auto bytes = cli::ParseHexBytes(words);
  if (bytes) Require(bytes->size() <= text.size());
}

void CheckConnection(std::string_view text) {
  const auto connection = commlib::SplitConnectionString(text);
  if (!connection) return;
  Require(!connection->transport.empty());
  for (const commlib::TransportEntry& entry : commlib::Transports()) {
    const commlib::TransportInfo& info = entry.info();
    std::string error;
    const auto values = commlib::ParseParameters(connection->parameters, info.parameters, &error);
    if (!values) {
      Require(!error.empty());
      continue;
    }
    for (const commlib::ParameterInfo& parameter : info.parameters) {
      const auto value = values->find(parameter.key);
      Require(value != values->end());
      if (parameter.kind == commlib::ParameterKind::Integer) {
        const uint32_t number = commlib::IntegerParameter(*values, parameter.key);
        Require(parameter.minimum <= number && number <= parameter.maximum);
      }
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  CheckNumber(text);
  CheckPageList(text);
  CheckHexBytes(text);
  CheckConnection(text);
  return 0;
}
