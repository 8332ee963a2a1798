// The real buses a machine offers, as the communication library finds them (GetBusList) and the
// command line shows them. The library hands the list over as text, one bus a line with
// tab-separated fields, so that callers need nothing of the library but its exports.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vorlik::comm {

struct FoundBus {
  std::string connection;  // "i2c-dev:3", "aux:0", "ftdi:0"
  std::string commType;    // "GFXI2C", "AUX", "FTDIUSB"
  std::string what;        // "DP AUX adapter", "FT232H"
  std::string name;        // "AMDGPU DM aux hw bus 1 (card0-DP-1)"
  std::string note;        // what stands in the way of using it, if anything
  bool operator==(const FoundBus&) const = default;
};

struct BusList {
  std::vector<FoundBus> i2cAdapters;
  std::vector<FoundBus> auxChannels;
  std::vector<FoundBus> ftdiDevices;
  std::string ftdiSearchError;  // why USB could not be searched, if it could not
};

// The list as vorlik-cli bus list prints it: a heading per kind, one line per bus
// ("  <connection>  <comm type>  <what>: <name>[ (<note>)]"), "  none found" for an empty kind.
std::string FormatBusList(const BusList& list);

// "i2c|aux|ftdi <tab> connection <tab> comm type <tab> what <tab> name <tab> note" per bus, and
// "ftdi-search-error <tab> reason" when USB could not be searched; tabs and line ends inside a
// field become spaces.
std::string EncodeBusList(const BusList& list);
// Nullopt when a line is not of that form.
std::optional<BusList> DecodeBusList(std::string_view text);

}  // namespace vorlik::comm
