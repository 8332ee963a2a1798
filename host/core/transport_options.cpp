/*
 * Turns the library's tab-separated transport descriptions into transports with their parameters,
 * and converts between a connection string and a transport index plus one value per parameter.
 * ParseConnection and ComposeConnection store and read values by the parameter order the
 * description gave, not by key. The settings functions read and write that string in the Comm
 * section, one key per comm type, with a shared key as fallback.
 */
#include "host/core/transport_options.h"

#include <algorithm>
#include <cstdlib>

#include "platform/core/code_page.h"
#include "platform/core/profile.h"
#include "platform/core/text_trim.h"

namespace vorlik::host {

namespace {

constexpr const char* kCommSection = "Comm";

// Keeps empty pieces: "a,,b" gives "a", "", "b", a trailing separator adds an empty last piece,
// and empty text gives one empty piece. When no separator is left, end is npos and substr takes
// the rest.
std::vector<std::string> Split(std::string_view text, char separator) {
  std::vector<std::string> parts;
  for (size_t start = 0;;) {
    const size_t end = text.find(separator, start);
    parts.emplace_back(text.substr(start, end - start));
    if (end == std::string_view::npos) return parts;
    start = end + 1;
  }
}

}  // namespace

std::vector<TransportOption> ParseTransportDescriptions(std::string_view text) {
  std::vector<TransportOption> options;
  for (const std::string& line : Split(text, '\n')) {
    const std::vector<std::string> fields = Split(line, '\t');
    // A transport line has exactly three fields; a parameter line has eight and belongs to the
    // last transport read, so one before any transport line is dropped, as is a line of any other
    // shape.
    if (fields.size() == 3 && fields[0] == "transport") {
      options.push_back({fields[1], fields[2], {}});
    } else if (fields.size() == 8 && fields[0] == "parameter" && !options.empty()) {
      TransportParameter parameter;
      parameter.key = fields[1];
      parameter.isChoice = fields[2] == "choice";
      parameter.defaultValue = fields[3];
      parameter.minimum = std::strtoul(fields[4].c_str(), nullptr, 10);
      parameter.maximum = std::strtoul(fields[5].c_str(), nullptr, 10);
      if (!fields[6].empty()) parameter.choices = Split(fields[6], '|');
      parameter.description = fields[7];
      options.back().parameters.push_back(std::move(parameter));
    }
  }
  return options;
}

std::vector<TransportOption> TransportOptionsOf(const CLxComm& comm) {
  return ParseTransportDescriptions(platform::WideToUtf8(comm.TransportDescriptions()));
}

std::optional<ConnectionChoice> ParseConnection(const std::vector<TransportOption>& options,
                                                std::string_view connection) {
  connection = platform::Trim(connection, " \t");
  const size_t colon = connection.find(':');
  const std::string_view name = platform::Trim(connection.substr(0, colon), " \t");
  const auto option = std::find_if(options.begin(), options.end(),
                                   [&](const TransportOption& o) { return o.name == name; });
  if (option == options.end()) return std::nullopt;
  ConnectionChoice choice{static_cast<size_t>(option - options.begin()), {}};
  for (const TransportParameter& parameter : option->parameters)
    choice.values.push_back(parameter.defaultValue);
  if (colon == std::string_view::npos) return choice;
  // Each comma-separated field sets the parameter whose key matches; only the first field may
  // leave out its key, and then it sets the first parameter. Unknown keys are ignored and a later
  // repeat of a key wins. Example: "sim: 45 , bus-khz=100" gives sim's index, values[0] "45" and
  // bus-khz's value "100".
  const std::vector<std::string> fields = Split(connection.substr(colon + 1), ',');
  for (size_t i = 0; i < fields.size(); ++i) {
    const size_t equals = fields[i].find('=');
    const std::string_view value =
        platform::Trim(equals == std::string::npos ? std::string_view(fields[i])
                                                   : std::string_view(fields[i]).substr(equals + 1),
                       " \t");
    const std::string_view key =
        equals == std::string::npos
            ? std::string_view()
            : platform::Trim(std::string_view(fields[i]).substr(0, equals), " \t");
    for (size_t p = 0; p < option->parameters.size(); ++p)
      if (option->parameters[p].key == key || (key.empty() && i == 0 && p == 0))
        choice.values[p] = value;
  }
  return choice;
}

std::string ComposeConnection(const TransportOption& option,
                              const std::vector<std::string>& values) {
  std::string connection = option.name;
  char separator = ':';
  for (size_t p = 0; p < option.parameters.size() && p < values.size(); ++p) {
    const TransportParameter& parameter = option.parameters[p];
    // The first parameter is always written, without its key, even at its default; later ones only
    // when they differ. With defaults 65 and 100, {"65","400"} gives "sim:65,bus-khz=400" and
    // {"45","100"} gives "sim:45".
    if (p != 0 && values[p] == parameter.defaultValue) continue;
    connection += separator;
    if (p != 0) connection += parameter.key + '=';
    connection += values[p];
    separator = ',';
  }
  return connection;
}

std::string CommConnection(const std::string& settingsPath, const std::string& commName) {
  const platform::ProfileFile file(settingsPath);
  // The shared "Connection" key is read first and becomes the default of the comm type's own key.
  const std::string forAll = file.ReadString(kCommSection, "Connection", "sim:65");
  return file.ReadString(kCommSection, commName.c_str(), forAll.c_str());
}

bool SetCommConnection(const std::string& settingsPath, const std::string& commName,
                       const std::string& connection) {
  return platform::WriteProfileString(kCommSection, commName.c_str(), connection.c_str(),
                                      settingsPath);
}

}  // namespace vorlik::host
