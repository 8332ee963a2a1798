/*
 * Turns a BusList into the text vorlik-cli prints, and into the tab-separated lines the library
 * hands over; it also parses those lines back. kKinds fixes each kind's order, tag and heading,
 * and points at the BusList vector that kind fills, so all three functions walk the kinds the same
 * way. Encoding flattens tabs and line ends inside fields so that each bus stays one line of six
 * fields. Decoding refuses the whole text at the first line that breaks that form.
 */
#include "common/comm/found_buses.h"

#include <algorithm>
#include <array>

namespace vorlik::comm {

namespace {

// `buses` is a pointer to a BusList member, so `list.*kind.buses` picks that kind's vector out of
// any given list.
struct Kind {
  std::string_view tag;
  std::string_view heading;
  std::vector<FoundBus> BusList::*buses;
};

constexpr std::array kKinds = {
    Kind{"i2c", "I2C adapters (i2c-dev)", &BusList::i2cAdapters},
    Kind{"aux", "DP AUX channels (aux)", &BusList::auxChannels},
    Kind{"ftdi", "FTDI devices (ftdi)", &BusList::ftdiDevices},
};
constexpr std::string_view kSearchErrorTag = "ftdi-search-error";

// Stops a value from splitting its line or adding a field. The change is lossy: DecodeBusList
// returns the spaces, not the original tabs or line ends.
std::string Field(std::string text) {
  std::replace_if(text.begin(), text.end(), [](char c) { return c == '\t' || c == '\n' || c == '\r'; },
                  ' ');
  return text;
}

// Always yields at least one field. "a\t\tb" gives "a", "" and "b", and a trailing tab gives an
// empty last field.
std::vector<std::string> SplitTabs(std::string_view line) {
  std::vector<std::string> fields;
  for (;;) {
    const size_t tab = line.find('\t');
    fields.emplace_back(line.substr(0, tab));
    if (tab == std::string_view::npos) return fields;
    line.remove_prefix(tab + 1);
  }
}

}  // namespace

std::string FormatBusList(const BusList& list) {
  std::string text;
  for (const Kind& kind : kKinds) {
    text += std::string(kind.heading) + ":\n";
    const std::vector<FoundBus>& buses = list.*kind.buses;
    if (buses.empty()) text += "  none found\n";
    for (const FoundBus& bus : buses) {
      text += "  " + bus.connection + "  " + bus.commType + "  " + bus.what + ": " + bus.name;
      if (!bus.note.empty()) text += " (" + bus.note + ")";
      text += '\n';
    }
  }
  if (!list.ftdiSearchError.empty())
    text += "  (USB could not be searched: " + list.ftdiSearchError + ")\n";
  return text;
}

std::string EncodeBusList(const BusList& list) {
  std::string text;
  for (const Kind& kind : kKinds)
    for (const FoundBus& bus : list.*kind.buses)
      text += std::string(kind.tag) + '\t' + Field(bus.connection) + '\t' + Field(bus.commType) +
              '\t' + Field(bus.what) + '\t' + Field(bus.name) + '\t' + Field(bus.note) + '\n';
  if (!list.ftdiSearchError.empty())
    text += std::string(kSearchErrorTag) + '\t' + Field(list.ftdiSearchError) + '\n';
  return text;
}

std::optional<BusList> DecodeBusList(std::string_view text) {
  BusList list;
  while (!text.empty()) {
    const size_t end = text.find('\n');
    // A final line without '\n' refuses the whole text. An empty text decodes to an empty list.
    if (end == std::string_view::npos) return std::nullopt;
    std::vector<std::string> fields = SplitTabs(text.substr(0, end));
    text.remove_prefix(end + 1);
    // Checked before the kinds, since this tag has two fields rather than six. A second such line
    // replaces the first.
    if (fields.size() == 2 && fields[0] == kSearchErrorTag) {
      list.ftdiSearchError = std::move(fields[1]);
      continue;
    }
    const auto kind = std::find_if(kKinds.begin(), kKinds.end(),
                                   [&](const Kind& k) { return k.tag == fields[0]; });
    // A bus with an empty note still has six fields, because its line ends in a tab followed by an
    // empty field.
    if (kind == kKinds.end() || fields.size() != 6) return std::nullopt;
    (list.*kind->buses)
        .push_back({std::move(fields[1]), std::move(fields[2]), std::move(fields[3]),
                    std::move(fields[4]), std::move(fields[5])});
  }
  return list;
}

}  // namespace vorlik::comm
