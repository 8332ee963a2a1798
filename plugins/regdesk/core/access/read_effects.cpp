// Which registers a read changes something behind: these are never part of a block read.
#include "plugins/regdesk/core/access/register_access.h"

namespace vorlik::regdesk {

namespace {

// The two places the USB bridge's and the mailbox's handshake registers sit, whichever the
// controller uses, and the registers from there that move requests.
constexpr uint16_t kHandshakeBases[] = {0x6100, 0xDF00};
constexpr uint16_t kHandshakeRegisters[] = {0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x62};
constexpr uint16_t kMailboxPageGate = 0x000A;

}  // namespace

bool RegisterAccess::ReadActs(uint16_t address) const {
  if (address == info_.pageSelect || address == kMailboxPageGate) return true;
  // Controller 65's debug registers there must not be read by a batch read at all.
  if (info_.scalerId == 65 && (address == 0xFDE6 || address == 0xFDE7)) return true;
  for (uint16_t base : kHandshakeBases)
    for (uint16_t offset : kHandshakeRegisters)
      if (address == base + offset) return true;
  for (const auto& [data, port] : info_.ports) {
    // A data register steps its port (or its stream); the index and page registers choose it.
    if (address == data || address == port.dataAddress) return true;
    if (port.indexAddress != 0 && address == port.indexAddress) return true;
    if (port.pageSelect != 0 && address == port.pageSelect) return true;
  }
  const OsdInfo& osd = info_.osd;
  if (!osd.entries.empty() &&
      (address == osd.address || address == osd.addrM || address == osd.addrL))
    return true;
  const UsbInfo& usb = info_.usb;
  if (!usb.entries.empty()) {
    for (uint16_t data : usb.dataAddr)
      if (address == data) return true;
    if (address == usb.addrM || address == usb.addrL) return true;
  }
  return false;
}

}  // namespace vorlik::regdesk
