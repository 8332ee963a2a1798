/*
 * Builds the tab-separated description text by walking Transports() in registry order, one
 * transport line followed by its parameter lines.
 */
#include "libs/comm/transports/transport_descriptions.h"

#include "libs/comm/transports/transport_registry.h"

namespace vorlik::commlib {

std::string DescribeTransports() {
  std::string text;
  for (const TransportEntry& entry : Transports()) {
    const TransportInfo& info = entry.info();
    text += "transport\t" + std::string(info.name) + '\t' + std::string(info.summary) + '\n';
    for (const ParameterInfo& parameter : info.parameters) {
      std::string choices;
      // Choices are joined with '|', with none before the first; a parameter without choices
      // leaves the field empty but keeps its tab, so the columns stay in place.
      for (const std::string_view choice : parameter.choices)
        choices += (choices.empty() ? "" : "|") + std::string(choice);
      text += "parameter\t" + std::string(parameter.key) + '\t' +
              (parameter.kind == ParameterKind::Integer ? "integer" : "choice") + '\t' +
              std::string(parameter.defaultValue) + '\t' + std::to_string(parameter.minimum) +
              '\t' + std::to_string(parameter.maximum) + '\t' + choices + '\t' +
              std::string(parameter.description) + '\n';
    }
  }
  return text;
}

}  // namespace vorlik::commlib
