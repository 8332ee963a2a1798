/*
 * Holds the port windows' logic apart from any widget. It maps grid cells to port indexes and
 * works out which indexes a port or page has. It decides which window a register click reaches. It
 * fills the grid while tracking changed values, and reads or writes ports through RegisterAccess.
 * CheckPortIndex guards every single-index read and write, so an index beyond the count or a
 * missing page fails before any device traffic.
 */
#include "plugins/regdesk/core/windows/port_window_rules.h"

#include "platform/core/text_format.h"

namespace vorlik::regdesk {

namespace {

}  // namespace

std::string PortColumnHeader(int col) {
  // Column 1 gives "x0" and column 16 gives "xF". Row headers work the same way, so row 16 gives
  // "F0".
  return platform::Format("x%X", static_cast<unsigned>(col - 1));
}
std::string PortRowHeader(int row) {
  return platform::Format("%X0", static_cast<unsigned>(row - 1));
}

std::optional<uint8_t> PortIndexOfCell(int row, int col) {
  // kPortGridSize is 17, so rows and columns 1 to 16 hold indexes. For example, row 3, column 5
  // gives (2 * 16) + 4 = 36.
  if (row < 1 || row >= kPortGridSize || col < 1 || col >= kPortGridSize) return std::nullopt;
  return static_cast<uint8_t>((row - 1) * 16 + col - 1);
}

bool IsPagedPort(const PortInfo& port) {
  return port.portType == kPortPaged || port.portType == kPortPagedStream;
}

std::vector<std::string> PortPageEntries(const PortInfo& port) {
  std::vector<std::string> entries;
  if (!IsPagedPort(port)) return entries;
  for (const auto& [page, info] : port.portPages) {
    entries.push_back(
        platform::Format("Page%02X: PT%04X_PG%02X", page & 0xFFu, port.dataAddress, page & 0xFFu));
  }
  return entries;
}

std::string PortIndexLabel(const PortInfo& port) {
  return port.portType == kPortCommand ? std::string()
                                       : platform::Format("%04X", port.indexAddress);
}
std::string PortDataLabel(const PortInfo& port) {
  return platform::Format("%04X", port.dataAddress);
}

std::optional<PortExtent> ExtentOf(const PortInfo& port, std::optional<uint16_t> page) {
  // A port that is not paged ignores `page` and always has an extent.
  if (!IsPagedPort(port)) return PortExtent{port.length, port.types};
  if (!page) return std::nullopt;
  const auto found = port.portPages.find(*page);
  if (found == port.portPages.end()) return std::nullopt;
  return PortExtent{found->second.length, found->second.types};
}

PortClick PortOfRegister(const ScalerInfo& info, uint16_t address) {
  // The ports map is searched by data address first, so a data register match takes precedence
  // over an index register match.
  if (const auto port = info.ports.find(address); port != info.ports.end())
    return {PortClick::Kind::kPort, &port->second};
  // A command-selected port's index register is an ordinary command register.
  for (const auto& [data, port] : info.ports)
    if (port.portType != kPortCommand && port.indexAddress == address)
      return {PortClick::Kind::kPort, &port};
  const std::optional<int32_t> code = TypeCodeAt(info, address);
  // A data register type with no port section is reported as kUndescribed. Anything else means the
  // click does nothing.
  if (code == kTypePortData || code == kTypePagedData) return {PortClick::Kind::kUndescribed};
  return {};
}

std::string UndescribedPortMessage(uint16_t address) {
  return "Register 0x" + platform::Format("%04X", address) +
         " is a port data register, but the controller's description has no port section "
         "for it.";
}

void PortWindowSwitch::Activated(int window) {
  // Activating a window that is not shown does not change which window is active.
  if (IsShown(window)) active_ = window;
}

void PortWindowSwitch::Shown(int window) {
  if (!Valid(window)) return;
  shown_[window - 1] = true;
  active_ = window;
}

void PortWindowSwitch::Closed(int window) {
  if (!Valid(window)) return;
  shown_[window - 1] = false;
  if (active_ != window) return;
  const int other = window == 1 ? 2 : 1;
  // For example, with both windows shown and window 1 active, closing window 1 makes window 2
  // active. Closing the last shown window leaves no active window.
  active_ = IsShown(other) ? std::optional<int>(other) : std::nullopt;
}

bool HandsOver(const PortClick& click, std::optional<uint16_t> shownDataAddress) {
  // A window that shows no port (nullopt) always compares unequal, so it receives the port.
  return click.kind == PortClick::Kind::kPort && shownDataAddress != click.port->dataAddress;
}

PortGrid FillPortGrid(const PortExtent& extent, std::span<const uint8_t> values, bool withValues,
                      std::array<uint8_t, kPortIndexes>& previous) {
  PortGrid grid;
  // now starts at zero, so indexes beyond the count or without values leave 0 as their previous
  // value.
  std::array<uint8_t, kPortIndexes> now{};
  for (size_t i = 0; i < kPortIndexes; ++i) {
    PortGridCell& cell = grid[i];
    if (i >= extent.count) {
      cell.shade = CellShade::kReserved;
      continue;
    }
    const bool reserved = i < extent.types.size() && extent.types[i] == kTypeReserved;
    cell.shade = reserved ? CellShade::kReserved : CellShade::kPlain;
    if (!withValues || i >= values.size()) continue;
    now[i] = values[i];
    cell.text = CellText(values[i]);
    // Red overrides grey: a reserved index whose value changed is shaded kChanged. For example,
    // previous 0x10 and now 0x12 gives kChanged.
    if (values[i] != previous[i]) cell.shade = CellShade::kChanged;
  }
  previous = now;
  return grid;
}

int32_t ReadWholePort(const RegisterAccess& access, const PortInfo& port,
                      std::optional<uint16_t> page, std::vector<uint8_t>& values) {
  switch (port.portType) {
    case kPortIndexed:
      return access.ReadIndexedPort(port, values);
    case kPortCommand:
      return access.ReadCommandPort(port, values);
    case kPortPaged:
    case kPortPagedStream:
      // The extent check guarantees that the page is present and that the port has it, which is
      // why dereferencing *page is valid below.
      if (!ExtentOf(port, page)) return kResultReadPortFail;
      return access.ReadPortPage(port, *page, values);
    default:
      return kResultReadPortFail;
  }
}

int32_t CheckPortIndex(const PortInfo& port, std::optional<uint16_t> page, uint8_t index,
                       PortAccess access) {
  const std::optional<PortExtent> extent = ExtentOf(port, page);
  if (!extent) return access == PortAccess::kRead ? kResultReadPortFail : kResultNotWritable;
  // index is 8-bit, so a count of 256 admits every index.
  return index < extent->count ? 0 : kResultOutOfPortRange;
}

int32_t ReadPortIndex(const RegisterAccess& access, const PortInfo& port,
                      std::optional<uint16_t> page, uint8_t index, uint8_t& value) {
  if (int32_t refused = CheckPortIndex(port, page, index, PortAccess::kRead)) return refused;
  CLxComm& comm = access.Comm();
  if (port.portType == kPortPagedStream && !access.UsesMailbox(port)) {
    // Such a page is only read as a stream from its start.
    std::vector<uint8_t> values;
    if (int32_t result = access.ReadPortPage(port, *page, values)) return result;
    if (index >= values.size()) return kResultReadPortFail;
    value = values[index];
    return 0;
  }
  if (int32_t result = access.RunCommands(port.cmd)) return result;
  if (IsPagedPort(port) && access.UsesMailbox(port))
    return access.MailboxRead(static_cast<uint16_t>(*page << 8 | index), value);
  switch (port.portType) {
    case kPortPaged:
      if (int32_t result = access.RunCommands(port.pageCmd)) return result;
      if (int32_t result = access.SelectPortPage(port, *page)) return result;
      [[fallthrough]];
    case kPortIndexed:
      if (int32_t result = access.SelectIndex(port, index)) return result;
      return comm.ReadRegEx(port.dataAddress, &value);
    case kPortCommand:
      // Each read of the data register moves the device's own index on by one.
      for (uint32_t i = 0; i <= index; ++i)
        if (int32_t result = comm.ReadRegEx(port.dataAddress, &value)) return result;
      return 0;
    default:
      return kResultReadPortFail;
  }
}

int32_t WritePortIndex(const RegisterAccess& access, const PortInfo& port,
                       std::optional<uint16_t> page, uint8_t index, uint8_t value,
                       uint8_t& readBack) {
  if (int32_t refused = CheckPortIndex(port, page, index, PortAccess::kWrite)) return refused;
  switch (port.portType) {
    case kPortIndexed:
      return access.WriteIndexedPort(port, index, value, 0, readBack);
    case kPortCommand:
      return access.WriteCommandPort(port, index, value, 0, readBack);
    case kPortPaged:
    case kPortPagedStream:
      // The page and index are packed the same way as for a mailbox read, with the page in the
      // high byte.
      return access.WritePortPage(port, static_cast<uint16_t>(*page << 8 | index), value, 0,
                                  readBack);
    default:
      return kResultNotWritable;
  }
}

}  // namespace vorlik::regdesk
