// The writes, each verified by reading the target back.
#include "plugins/regdesk/core/access/register_access.h"

#include "common/comm/comm_ids.h"

namespace vorlik::regdesk {

namespace {

using comm::kMcuPage;

// Controller 65's registers that change on their own; a read-back would only report a failure.
bool SkipsReadBack(int32_t scalerId, uint16_t address) {
  return scalerId == 65 && (address == 0xFDE6 || address == 0xFDE7);
}

}  // namespace

// Reads the register once, then lets Verify compare the byte with the requested value under the
// mask. A nonzero result from ReadRegEx is returned as it is, and Verify is not reached.
int32_t RegisterAccess::ReadBack(uint16_t address, uint8_t value, uint8_t mask,
                                 uint8_t& readBack) const {
  if (int32_t result = comm_.ReadRegEx(address, &readBack)) return result;
  return Verify(readBack, value, mask);
}

// The page, which is the address's high byte, passes DomainCheck before any bus traffic. A nonzero
// mask selects WriteRegBitEx. A zero mask writes the whole byte. A successful write is then read
// back, except for the registers that SkipsReadBack names.
int32_t RegisterAccess::WritePlain(uint16_t address, uint8_t value, uint8_t mask,
                                   uint8_t& readBack) const {
  if (int32_t result = DomainCheck(address >> 8)) return result;
  int32_t result = mask ? comm_.WriteRegBitEx(address, mask, value) : comm_.WriteRegEx(address, value);
  if (result) return result;
  // Only on controller 65 at 0xFDE6 or 0xFDE7: readBack reports the requested value and 0 is
  // returned without a read.
  if (SkipsReadBack(info_.scalerId, address)) {
    readBack = value;
    return 0;
  }
  return ReadBack(address, value, mask, readBack);
}

// Takes the same path as WritePlain, but by offset on the MCU page and without DomainCheck.
int32_t RegisterAccess::WriteMcu(uint8_t offset, uint8_t value, uint8_t mask,
                                 uint8_t& readBack) const {
  int32_t result = mask ? comm_.WriteMcuRegBit(offset, mask, value) : comm_.WriteMcuReg(offset, value);
  // The assignment inside the condition runs the read only when the write returned 0. Either way,
  // the first nonzero result is returned.
  if (result || (result = comm_.ReadMcuReg(offset, &readBack))) return result;
  return Verify(readBack, value, mask);
}

// Runs the port's commands and selects the index, then writes through the data address. The index
// is selected again before the read-back, so that the read goes to the entry just written.
int32_t RegisterAccess::WriteIndexedPort(const PortInfo& port, uint32_t index, uint8_t value,
                                         uint8_t mask, uint8_t& readBack) const {
  int32_t result = RunCommands(port.cmd);
  if (result || (result = SelectIndex(port, index))) return result;
  // With a mask, WritePortRegBitEx gets both the index and the data address. Without one, the data
  // register is written directly at the index selected just before.
  result = mask ? comm_.WritePortRegBitEx(port.indexAddress, port.dataAddress, mask, value)
                : comm_.WriteRegEx(port.dataAddress, value);
  if (result || (result = SelectIndex(port, index))) return result;
  return ReadBack(port.dataAddress, value, mask, readBack);
}

// Reads the data register count times and throws each byte away, which walks the device's index
// forward. A count of 0 reads nothing. Index 3 gives three reads, so the next access lands on
// entry 3.
int32_t RegisterAccess::DummyReads(const PortInfo& port, uint32_t count) const {
  for (uint32_t i = 0; i < count; ++i) {
    uint8_t scratch = 0;
    if (int32_t result = comm_.ReadRegEx(port.dataAddress, &scratch)) return result;
  }
  return 0;
}

int32_t RegisterAccess::WriteCommandPort(const PortInfo& port, uint32_t index, uint8_t value,
                                         uint8_t mask, uint8_t& readBack) const {
  // The device's own index advances with every access, so each access starts from the commands.
  int32_t result = RunCommands(port.cmd);
  if (result || (result = DummyReads(port, index))) return result;
  uint8_t written = value;
  // A masked write needs the current byte first. That read moves the index on, so the commands and
  // dummy reads run again before the write.
  if (mask) {
    uint8_t current = 0;
    if ((result = comm_.ReadRegEx(port.dataAddress, &current))) return result;
    if ((result = RunCommands(port.cmd)) || (result = DummyReads(port, index))) return result;
    // The mask marks the bits to keep. For example, mask 0xF0, current 0xA5 and value 0x03 give
    // 0xA0 | 0x03 = 0xA3.
    written = static_cast<uint8_t>((mask & current) | value);
  }
  if ((result = comm_.WriteRegEx(port.dataAddress, written))) return result;
  // The write has moved the device's index on too: restart the port before reading back, or the
  // read-back would look at another byte.
  if ((result = RunCommands(port.cmd)) || (result = RunCommands(port.pageCmd)) ||
      (result = DummyReads(port, index)))
    return result;
  // Verify is given the requested value, not the merged byte, together with the mask.
  return ReadBack(port.dataAddress, value, mask, readBack);
}

// index16 holds the port page in its high byte and the index in its low byte, so 0x0312 selects
// page 3 and index 0x12. Ports that use the mailbox skip this path completely.
int32_t RegisterAccess::WritePortPage(const PortInfo& port, uint16_t index16, uint8_t value,
                                      uint8_t mask, uint8_t& readBack) const {
  if (UsesMailbox(port)) return WriteMailbox(index16, value, mask, readBack);
  const uint32_t index = index16 & 0xFF;
  int32_t result = RunCommands(port.cmd);
  if (result || (result = RunCommands(port.pageCmd))) return result;
  if ((result = SelectPortPage(port, index16 >> 8)) || (result = SelectIndex(port, index)))
    return result;
  result = mask ? comm_.WritePortRegBitEx(port.indexAddress, port.dataAddress, mask, value)
                : comm_.WriteRegEx(port.dataAddress, value);
  if (result || (result = SelectIndex(port, index))) return result;
  return ReadBack(port.dataAddress, value, mask, readBack);
}

// laneBits sets one bit from bit 5 upward: lane 0 gives 0x20, lane 1 gives 0x40 and lane 2 gives
// 0x80. Lane 3 or higher shifts past the byte and gives 0. The entry is selected again before the
// read-back.
int32_t RegisterAccess::WriteOsdByte(uint16_t address, int lane, uint8_t value, uint8_t mask,
                                     uint8_t& readBack) const {
  const OsdInfo& osd = info_.osd;
  const uint8_t laneBits = static_cast<uint8_t>(((1u << lane) << 5) & 0xFF);
  int32_t result = RunCommands(osd.cmd);
  if (result || (result = SelectOsdEntry(address, laneBits))) return result;
  result = mask ? comm_.WriteRegBitEx(osd.address, mask, value) : comm_.WriteRegEx(osd.address, value);
  if (result || (result = SelectOsdEntry(address, laneBits))) return result;
  return ReadBack(osd.address, value, mask, readBack);
}

int32_t RegisterAccess::WriteUsbByte(uint16_t address, int byte, uint8_t value, uint8_t mask,
                                     uint8_t& readBack) const {
  const UsbInfo& usb = info_.usb;
  // A byte position outside dataAddr returns 0, with nothing written and readBack untouched.
  if (byte < 0 || byte >= static_cast<int>(usb.dataAddr.size())) return 0;
  std::array<uint8_t, 4> current{};
  int32_t result = EnableUsb();
  // The whole entry is read first, so that a masked write can keep the other bits of the chosen
  // byte.
  if (result || (result = ReadUsbEntry(address, current))) return result;
  if ((result = RunCommands(usb.cmd)) || (result = SelectEntry(usb, address))) return result;
  const uint8_t written = mask ? static_cast<uint8_t>((mask & current[byte]) | value) : value;
  if ((result = comm_.WriteRegEx(usb.dataAddr[byte], written)) || (result = WriteHandshake()))
    return result;
  // The entry is selected again and the read handshake is done before the byte's data address is
  // read back.
  if ((result = SelectEntry(usb, address)) || (result = ReadHandshake())) return result;
  return ReadBack(usb.dataAddr[byte], value, mask, readBack);
}

// Keys that fail to parse return 0 without writing anything.
int32_t RegisterAccess::WriteByKey(std::string_view key, uint8_t value, uint8_t mask,
                                   uint8_t& readBack) const {
  std::optional<RegisterKey> parsed = ParseRegisterKey(key);
  if (!parsed) return 0;
  const RegisterKey& k = *parsed;
  // A plain key on the MCU page goes to WriteMcu with its low byte as the offset. Any other plain
  // key goes to WritePlain.
  if (k.form == KeyForm::kPlain)
    return (k.address >> 8) == kMcuPage ? WriteMcu(k.address & 0xFF, value, mask, readBack)
                                        : WritePlain(k.address, value, mask, readBack);
  // An entry-byte key is routed by its address: the OSD data register, or the first USB data
  // address. Any other address returns 0.
  if (k.form == KeyForm::kEntryByte) {
    if (k.address == info_.osd.address) return WriteOsdByte(k.index, k.byte, value, mask, readBack);
    if (k.address == info_.usb.dataAddr[0])
      return WriteUsbByte(k.index, k.byte, value, mask, readBack);
    return 0;
  }
  auto port = info_.ports.find(k.address);
  // Every remaining form needs a port description. An address with none gives kResultNoPageData.
  if (port == info_.ports.end()) return kResultNoPageData;
  if (k.form == KeyForm::kPagedPortIndex)
    return WritePortPage(port->second, k.index, value, mask, readBack);
  // Port types other than command and indexed return 0 without a write.
  switch (port->second.portType) {
    case kPortCommand: return WriteCommandPort(port->second, k.index, value, mask, readBack);
    case kPortIndexed: return WriteIndexedPort(port->second, k.index, value, mask, readBack);
    default: return 0;
  }
}

}  // namespace vorlik::regdesk
