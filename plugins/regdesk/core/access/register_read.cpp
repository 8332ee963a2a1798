// Selection, the preparations of ports and blocks, and the reads.
#include <algorithm>

#include "common/comm/comm_ids.h"
#include "plugins/regdesk/core/access/register_access.h"

namespace vorlik::regdesk {

namespace {

// Bits 5 to 7 of this register choose OSD lanes, and the low five bits keep their value.
constexpr uint16_t kOsdLaneRegister = 0x0094;
constexpr uint8_t kOsdLaneKeep = 0x1F;
constexpr uint8_t kOsdAllLanes = 0xE0;
// Bit of the handshake control register that stays set while the device is still busy.
constexpr uint8_t kBusyBit = 0x04;
constexpr uint32_t kUsbEnableSettleMs = 10;
constexpr uint32_t kBusyPollPauseMs = 2;

constexpr uint8_t Low8(uint32_t value) { return static_cast<uint8_t>(value & 0xFF); }

}  // namespace

// An empty command table runs nothing and succeeds.
int32_t RegisterAccess::RunCommands(std::span<const uint8_t> commands) const {
  if (commands.empty()) return 0;
  // A description's commands may read; their bytes are not used.
  std::vector<uint8_t> out(script::TableOutputLength(commands));
  return script::RunCmdTable(commands, comm_, out, nullptr, waiter_);
}

int32_t RegisterAccess::SelectIndex(const PortInfo& port, uint32_t index) const {
  // The index is shifted by moveLeftBit, cut to 8 bits and written through andMask: index 3 with a
  // shift of 2 sets 0x0C.
  return comm_.WriteRegBitEx(port.indexAddress, port.andMask, Low8(index << port.moveLeftBit));
}

int32_t RegisterAccess::SelectPortPage(const PortInfo& port, uint32_t page) const {
  return comm_.WriteRegBitEx(port.pageSelect, port.pageAnd, Low8(page << port.pageMoveLeftBit));
}

// Passes for other controllers and in ISP debug mode. Pages 0x22 to 0x7F check lock register
// 0xFE22, and 0x82 to 0xDF check 0xFE20. Bit 6 set there means locked; ReadPlain(0x7F58) reads
// 0xFE22.
int32_t RegisterAccess::DomainCheck(uint32_t page) const {
  if (info_.scalerId != 52 || comm_.GetDebugMode() == comm::kDebugModeIsp) return 0;
  uint16_t lock = 0;
  int32_t locked = 0;
  if (page >= 0x22 && page <= 0x7F) {
    lock = 0xFE22;
    locked = kResultDfpLocked;
  } else if (page >= 0x82 && page <= 0xDF) {
    lock = 0xFE20;
    locked = kResultUfpLocked;
  } else {
    return 0;
  }
  uint8_t value = 0;
  if (int32_t result = comm_.ReadRegEx(lock, &value)) return result;
  return (value & 0x40) ? locked : 0;
}

int32_t RegisterAccess::EnableUsb() const {
  // Controller 65 has its USB bridge registers at 0xDFxx; the others use 0x61xx.
  const uint16_t base = info_.scalerId == 65 ? 0xDF01 : 0x6101;
  const struct {
    uint16_t address;
    uint8_t keep, set;
  } steps[] = {{base, 0x7F, 0x80},
               {static_cast<uint16_t>(base - 1), 0xFD, 0},
               {static_cast<uint16_t>(base - 1), 0xFD, 2},
               {static_cast<uint16_t>(base - 1), 0xFE, 0},
               {static_cast<uint16_t>(base - 1), 0xFE, 1}};
  // Sets bit 7 of base, then drives bit 1 and then bit 0 of base - 1 low and high again, and waits
  // 10 ms to let it settle.
  for (const auto& step : steps)
    if (int32_t result = comm_.WriteRegBitEx(step.address, step.keep, step.set)) return result;
  waiter_.SleepMs(kUsbEnableSettleMs);
  return 0;
}

uint16_t RegisterAccess::HandshakeControl() const {
  // Controllers 65, 71, 72 and 78 poll 0xDF02; all others poll 0x6102.
  switch (info_.scalerId) {
    case 65:
    case 71:
    case 72:
    case 78: return 0xDF02;
    default: return 0x6102;
  }
}

int32_t RegisterAccess::Handshake(uint8_t keepMask, uint8_t setBits) const {
  const uint16_t control = HandshakeControl();
  if (int32_t result = comm_.WriteRegBitEx(control, keepMask, setBits)) return result;
  int busyReads = 0, failedReads = 0;
  // Every poll has its limit, so a device that never clears its busy bit cannot hang us.
  while (busyReads < kHandshakePolls) {
    uint8_t value = 0;
    if (comm_.ReadRegEx(control, &value) != 0) {
      // Failed reads neither pause nor count as busy reads; the sixth failure stops the polling.
      // Running out of busy reads, 200 with 2 ms pauses, gives the same kResultPollingFail.
      if (++failedReads > kHandshakeReadFailures) break;
      continue;
    }
    if (!(value & kBusyBit)) return 0;
    ++busyReads;
    waiter_.SleepMs(kBusyPollPauseMs);
  }
  return kResultPollingFail;
}

// A read request sets bit 1 of the control register and a write request sets bit 0, with the other
// bits kept.
int32_t RegisterAccess::ReadHandshake() const { return Handshake(0xFD, 0x02); }
int32_t RegisterAccess::WriteHandshake() const { return Handshake(0xFE, 0x01); }

int32_t RegisterAccess::ReadPlain(uint16_t address, uint8_t& value) const {
  // The lock check takes the register's high byte as its page.
  if (int32_t result = DomainCheck(address >> 8)) return result;
  return comm_.ReadRegEx(address, &value);
}

int32_t RegisterAccess::ReadIndexedPort(const PortInfo& port, std::vector<uint8_t>& buffer) const {
  buffer.assign(port.length, 0);
  if (int32_t result = RunCommands(port.cmd)) return result;
  for (uint32_t i = 0; i < port.length; ++i) {
    // Indexes that are not listed are neither selected nor read and stay 0.
    if (!IsListed(port.types, i, options_.readReserve)) continue;
    if (int32_t result = SelectIndex(port, i)) return result;
    if (int32_t result = comm_.ReadRegEx(port.dataAddress, &buffer[i])) return result;
  }
  return 0;
}

int32_t RegisterAccess::ReadCommandPort(const PortInfo& port, std::vector<uint8_t>& buffer) const {
  buffer.assign(port.length, 0);
  if (int32_t result = RunCommands(port.cmd)) return result;
  // The device advances its own index with each read.
  for (auto& byte : buffer)
    if (int32_t result = comm_.ReadRegEx(port.dataAddress, &byte)) return result;
  return 0;
}

int32_t RegisterAccess::ReadPortPage(const PortInfo& port, uint16_t page,
                                     std::vector<uint8_t>& buffer) const {
  auto entry = port.portPages.find(page);
  if (entry == port.portPages.end()) return kResultNoPageData;
  const PortPageInfo& pageInfo = entry->second;
  if (UsesMailbox(port)) return ReadMailboxPage(pageInfo, buffer);
  buffer.assign(pageInfo.length, 0);
  // Port commands run first, then page commands, then the page select; every index read depends on
  // that order.
  if (int32_t result = RunCommands(port.cmd)) return result;
  if (int32_t result = RunCommands(port.pageCmd)) return result;
  if (int32_t result = SelectPortPage(port, page)) return result;
  // Paged-stream ports, and register 0x0069 on pages above 0, are read without index selects, one
  // data read after another.
  const bool stream = port.portType == kPortPagedStream || (port.dataAddress == 0x0069 && page > 0);
  for (uint32_t i = 0; i < pageInfo.length; ++i) {
    if (!stream)
      if (int32_t result = SelectIndex(port, i)) return result;
    if (int32_t result = comm_.ReadRegEx(port.dataAddress, &buffer[i])) return result;
  }
  return 0;
}

int32_t RegisterAccess::SelectOsdEntry(uint16_t address, uint8_t laneBits) const {
  const OsdInfo& osd = info_.osd;
  // The entry's high byte is shifted by moveM into addrM and its low byte by moveL into addrL,
  // each written through its own and-mask.
  if (int32_t result = comm_.WriteRegBitEx(osd.addrM, osd.andM, Low8((address >> 8) << osd.moveM)))
    return result;
  if (int32_t result = comm_.WriteRegBitEx(osd.addrL, osd.andL, Low8(address << osd.moveL)))
    return result;
  return comm_.WriteRegBitEx(kOsdLaneRegister, kOsdLaneKeep, laneBits);
}

int32_t RegisterAccess::ReadOsdEntry(uint16_t address, std::array<uint8_t, 3>& bytes) const {
  bytes.fill(0);
  // With all lanes chosen, three successive reads of the data register fill bytes 0 through 2.
  if (int32_t result = SelectOsdEntry(address, kOsdAllLanes)) return result;
  for (auto& byte : bytes)
    if (int32_t result = comm_.ReadRegEx(info_.osd.address, &byte)) return result;
  return 0;
}

int32_t RegisterAccess::ReadOsdByte(uint16_t address, int lane, uint8_t& value) const {
  // Lane n sets bit 5 + n, so lane 1 writes 0x40 into the lane bits.
  if (int32_t result = SelectOsdEntry(address, Low8((1u << lane) << 5))) return result;
  return comm_.ReadRegEx(info_.osd.address, &value);
}

int32_t RegisterAccess::SelectEntry(const UsbInfo& usb, uint16_t address) const {
  if (int32_t result = comm_.WriteRegBitEx(usb.addrM, usb.andM, Low8((address >> 8) << usb.moveM)))
    return result;
  return comm_.WriteRegBitEx(usb.addrL, usb.andL, Low8(address << usb.moveL));
}

int32_t RegisterAccess::ReadUsbEntry(uint16_t address, std::array<uint8_t, 4>& bytes) const {
  bytes.fill(0);
  // Each entry read enables USB, selects the entry and waits for the read handshake before reading
  // the four data registers in order.
  if (int32_t result = EnableUsb()) return result;
  if (int32_t result = SelectEntry(info_.usb, address)) return result;
  if (int32_t result = ReadHandshake()) return result;
  for (size_t k = 0; k < bytes.size(); ++k)
    if (int32_t result = comm_.ReadRegEx(info_.usb.dataAddr[k], &bytes[k])) return result;
  return 0;
}

}  // namespace vorlik::regdesk
