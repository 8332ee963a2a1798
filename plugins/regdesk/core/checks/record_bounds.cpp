// The bounds a register information file's records must keep: every count a check takes from a
// record (indexes read one after another, a range's length, an entry's byte) is bounded by the
// description, so that no file can make a check run for hours or address what is not there.

#include "plugins/regdesk/core/checks/check_steps.h"

#include "platform/core/text_format.h"

namespace vorlik::regdesk {

namespace {

constexpr uint32_t kLastRegister = 0xFFFF;
constexpr uint32_t kLastOsdByte = 2;
constexpr uint32_t kLastUsbByte = 3;
constexpr uint32_t kLastWindowDigit = 0xF;
constexpr uint32_t kWindowSelectRegisters = 3;  // below the base: address bits 0-7, 8-15, 16-19

// The indexes a record may name on an indexed or command-selected port; none for other ports.
std::optional<uint32_t> IndexCount(const PortInfo& port) {
  if (port.portType == kPortIndexed) return port.length;
  // The device's index steps on with every read, and the deferred write test knows 256 of them.
  if (port.portType == kPortCommand) return std::min<uint32_t>(port.length, 256);
  return std::nullopt;
}

std::string IndexProblem(const PortInfo& port, uint32_t index, uint32_t count) {
  if (index < count) return {};
  return platform::Format("index 0x%X lies beyond the %u indexes of port 0x%04X", index, count,
                          port.dataAddress);
}

// A paged port's sub-address: page * 256 + index, within a page of the port and its length.
std::string PagedProblem(const PortInfo& port, uint32_t sub) {
  if (sub > kLastRegister)
    return platform::Format("sub-address 0x%X is not a page and an index", sub);
  const uint32_t page = sub >> 8, index = sub & 0xFF;
  const auto found = port.portPages.find(static_cast<uint16_t>(page));
  if (found == port.portPages.end())
    return platform::Format("port 0x%04X has no page %u", port.dataAddress, page);
  if (index >= found->second.length)
    return platform::Format("index 0x%X lies beyond the %u indexes of page %u of port 0x%04X",
                            index, found->second.length, page, port.dataAddress);
  return {};
}

std::string EntryByteProblem(uint32_t entry, uint32_t byte, uint32_t lastByte) {
  if (entry > kLastRegister) return platform::Format("entry 0x%X lies beyond 16 bits", entry);
  if (byte > lastByte)
    return platform::Format("byte %u of entry 0x%04X: an entry has bytes 0 to %u", byte, entry,
                            lastByte);
  return {};
}

const PortInfo* FindPort(const ScalerInfo& info, uint32_t address) {
  const auto found = info.ports.find(static_cast<uint16_t>(address));
  return found == info.ports.end() ? nullptr : &found->second;
}

std::string CheckProblem(const ScalerInfo& info, CheckKind kind, const CheckRecord& r) {
  if (r.address > kLastRegister) return "its address lies beyond the 16-bit registers";
  // Only the dummy check writes ports and entries, and only it and the default check's OSD read
  // of type 6 take an index or a byte to the device.
  if (kind == CheckKind::kDefault)
    return r.type == 6 ? EntryByteProblem(r.sub1, r.sub2, kLastOsdByte) : std::string();
  if (kind != CheckKind::kDummy) return {};
  const PortInfo* port = FindPort(info, r.address);
  switch (r.type) {
    case 2:
      if (const std::optional<uint32_t> count = port ? IndexCount(*port) : std::nullopt)
        return IndexProblem(*port, r.sub1, *count);
      return {};
    case 3: return port ? PagedProblem(*port, r.sub1) : std::string();
    case 4:
    case 6: return EntryByteProblem(r.sub1, r.sub2, kLastOsdByte);
    case 5: return EntryByteProblem(r.sub1, r.sub2, kLastUsbByte);
    default: return {};
  }
}

std::string WindowProblem(const ReserveRecord& r) {
  if (r.address < kWindowSelectRegisters)
    return platform::Format("window base 0x%04X leaves no room for its address registers below it",
                            r.address);
  if (r.sub1 > kLastRegister || r.sub2 > kLastWindowDigit)
    return "its window address lies beyond 20 bits";
  if (!r.range) return {};
  if (r.lastSub > kLastRegister || r.lastSub2 > kLastWindowDigit)
    return "its range's last window address lies beyond 20 bits";
  const uint32_t first = (r.sub1 << 4) | r.sub2, last = (r.lastSub << 4) | r.lastSub2;
  if (last >= first && last - first >= kMaxWindowRange)
    return platform::Format("its window range holds %u addresses, more than %u", last - first + 1,
                            kMaxWindowRange);
  return {};
}

std::string ReserveProblem(const ScalerInfo& info, const ReserveRecord& r) {
  if (r.type < 1 || r.type > 6 || r.type == 5 || ReserveOnlyCounted(r.address)) return {};
  if (r.address > kLastRegister) return "its address lies beyond the 16-bit registers";
  const PortInfo* port = FindPort(info, r.address);
  switch (r.type) {
    case 1:
      if (r.range && r.lastAddress >= r.address && (r.lastAddress >> 8) != (r.address >> 8))
        return platform::Format("its range ends at 0x%X, beyond the 256 offsets of page 0x%02X",
                                r.lastAddress, r.address >> 8);
      return {};
    case 2: {
      const std::optional<uint32_t> count = port ? IndexCount(*port) : std::nullopt;
      if (!count) return {};
      std::string problem = IndexProblem(*port, r.sub1, *count);
      if (problem.empty() && r.range && r.lastSub >= r.sub1)
        problem = IndexProblem(*port, r.lastSub, *count);
      return problem;
    }
    case 3: {
      if (!port) return {};
      std::string problem = PagedProblem(*port, r.sub1);
      if (problem.empty() && r.range && r.lastSub >= r.sub1) problem = PagedProblem(*port, r.lastSub);
      return problem;
    }
    case 4:
      if (r.osdByte != 0) return EntryByteProblem(r.sub1, r.sub2, kLastOsdByte);
      if (r.sub1 > kLastRegister) return platform::Format("entry 0x%X lies beyond 16 bits", r.sub1);
      if (!r.range || r.lastSub < r.sub1) return {};
      // A range walks every entry up to its last one: no further than the block's last entry.
      if (info.osd.entries.empty() || r.lastSub > info.osd.entries.rbegin()->first)
        return platform::Format(
            "its range's last entry 0x%X lies beyond the OSD block's last entry", r.lastSub);
      return {};
    default: return WindowProblem(r);
  }
}

template <typename Record, typename Problem>
std::optional<std::string> FirstBeyond(std::span<const Record> records, Problem problem) {
  for (size_t k = 0; k < records.size(); ++k) {
    const std::string why = problem(records[k]);
    if (why.empty()) continue;
    const Record& r = records[k];
    return platform::Format(
               "Record %zu of the register information file (type %u, address 0x%04X, "
               "sub-address 0x%X) lies beyond the controller's description: ",
               k + 1, r.type, r.address, r.sub1) +
           why + ". The check does not run.";
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::string> RecordBeyondDescription(const ScalerInfo& info, CheckKind kind,
                                                   std::span<const CheckRecord> records) {
  return FirstBeyond(records, [&](const CheckRecord& r) { return CheckProblem(info, kind, r); });
}

std::optional<std::string> RecordBeyondDescription(const ScalerInfo& info,
                                                   std::span<const ReserveRecord> records) {
  return FirstBeyond(records, [&](const ReserveRecord& r) { return ReserveProblem(info, r); });
}

bool RefusesRecords(const CheckContext& context, const std::optional<std::string>& problem) {
  if (!problem) return false;
  context.prompt.Message(*problem);
  return true;
}

}  // namespace vorlik::regdesk
