// The read behind a Read All key: the port, page or entry the byte belongs to, read as Read All
// reads it, so that a key read and a dump always agree.
#include <array>
#include <vector>

#include "plugins/regdesk/core/access/register_access.h"

namespace vorlik::regdesk {

int32_t RegisterAccess::ReadByKey(const RegisterKey& key, uint8_t& value) const {
  if (key.form == KeyForm::kPlain) return ReadPlain(key.address, value);
  if (key.form == KeyForm::kEntryByte) {
    // An entry, or a byte of it, that the description lacks is as absent as a port.
    if (!info_.osd.entries.empty() && key.address == info_.osd.address) {
      if (!info_.osd.entries.contains(key.index) || key.byte >= 3) return kResultNoPageData;
      std::array<uint8_t, 3> bytes{};
      int32_t result = RunCommands(info_.osd.cmd);
      if (result == 0) result = ReadOsdEntry(key.index, bytes);
      if (result == 0) value = bytes[key.byte];
      return result;
    }
    if (!info_.usb.entries.empty() && key.address == info_.usb.dataAddr[0]) {
      if (!info_.usb.entries.contains(key.index) || key.byte >= 4) return kResultNoPageData;
      std::array<uint8_t, 4> bytes{};
      const int32_t result = ReadUsbEntry(key.index, bytes);
      if (result == 0) value = bytes[key.byte];
      return result;
    }
    return kResultNoPageData;
  }
  const auto port = info_.ports.find(key.address);
  if (port == info_.ports.end()) return kResultNoPageData;
  std::vector<uint8_t> values;
  size_t at = key.index;
  int32_t result = kResultNoPageData;
  if (key.form == KeyForm::kPagedPortIndex) {
    at = key.index & 0xFF;
    result = ReadPortPage(port->second, static_cast<uint16_t>(key.index >> 8), values);
  } else if (port->second.portType == kPortIndexed) {
    result = ReadIndexedPort(port->second, values);
  } else if (port->second.portType == kPortCommand) {
    result = ReadCommandPort(port->second, values);
  }
  if (result != 0) return result;
  if (at >= values.size()) return kResultNoPageData;
  value = values[at];
  return 0;
}

}  // namespace vorlik::regdesk
