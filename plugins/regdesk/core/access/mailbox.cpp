// The mailbox port: the paged port of controllers 44, 45 and 65 that is reached through the
// microcontroller's mailbox registers instead of index writes.
#include "plugins/regdesk/core/access/register_access.h"

namespace vorlik::regdesk {

namespace {

// Command byte written to base + 0x03 before each transfer and again before each mailbox read.
constexpr uint8_t kMailboxCommand = 0xA4;
// Reading or transferring this offset needs no page select, which ends the mutual calls of
// MailboxRead and MailboxSelectPage.
constexpr uint8_t kPageOffset = 0xF4;
constexpr uint16_t kPageGate = 0x000A;

}  // namespace

// True for data register 0x6162 on controllers 44 and 45, or 0xDF62 on controller 65, and false
// otherwise.
bool RegisterAccess::UsesMailbox(const PortInfo& port) const {
  int32_t id = info_.scalerId;
  return ((id == 44 || id == 45) && port.dataAddress == 0x6162) ||
         (id == 65 && port.dataAddress == 0xDF62);
}

// Controller 44 has its mailbox registers at 0x61xx; every other controller uses 0xDFxx.
uint16_t RegisterAccess::MailboxBase() const { return info_.scalerId == 44 ? 0x6100 : 0xDF00; }

// Clears bit 3 of base + 0x02 and writes the command while zeroing the other mailbox registers. It
// then sends the offset to base + 0x05 as four nibble writes, low nibble first, each tagged 0x20
// then 0x30 and followed by a write handshake. Offset 0xA7 sends 0x27, 0x37, 0x2A, 0x3A.
int32_t RegisterAccess::MailboxTransfer(uint8_t offset) const {
  const uint16_t x = MailboxBase();
  if (int32_t result = comm_.WriteRegBitEx(x + 0x02, 0xF7, 0)) return result;
  const std::pair<uint16_t, uint8_t> clear[] = {
      {x + 0x03, kMailboxCommand}, {x + 0x04, 0}, {x + 0x06, 0}, {x + 0x07, 0}};
  for (auto [address, value] : clear)
    if (int32_t result = comm_.WriteRegEx(address, value)) return result;
  const uint8_t nibbles[] = {static_cast<uint8_t>((offset & 0x0F) | 0x20),
                             static_cast<uint8_t>((offset & 0x0F) | 0x30),
                             static_cast<uint8_t>((offset >> 4) | 0x20),
                             static_cast<uint8_t>((offset >> 4) | 0x30)};
  for (uint8_t nibble : nibbles) {
    if (int32_t result = comm_.WriteRegEx(x + 0x05, nibble)) return result;
    if (int32_t result = WriteHandshake()) return result;
  }
  return 0;
}

int32_t RegisterAccess::MailboxRead(uint16_t index16, uint8_t& value) const {
  const uint8_t offset = index16 & 0xFF;
  // Offset 0xF4 only clears the gate bit; any other offset selects page index16 >> 8 first.
  // MailboxSelectPage reads 0x00F4, so it always takes the gate branch here and does not recurse
  // again.
  int32_t result = offset == kPageOffset ? comm_.WriteRegBitEx(kPageGate, 0xF7, 0)
                                         : MailboxSelectPage(index16 >> 8);
  if (result) return result;
  // The read form of the high offsets has bit 5 cleared.
  if ((result = MailboxTransfer(offset >= 0xE0 ? offset & 0xDF : offset))) return result;
  const uint16_t x = MailboxBase();
  // After the transfer, the command is written again and the read handshake must finish before the
  // byte is taken from base + 0x04.
  if ((result = comm_.WriteRegEx(x + 0x03, kMailboxCommand))) return result;
  if ((result = ReadHandshake())) return result;
  return comm_.ReadRegEx(x + 0x04, &value);
}

int32_t RegisterAccess::MailboxSelectPage(uint8_t page) const {
  if (int32_t result = comm_.WriteRegBitEx(kPageGate, 0xF7, 0)) return result;
  uint8_t value = 0;
  if (int32_t result = MailboxRead(kPageOffset, value)) return result;
  // The page goes into bits 5 and 6, and the other bits keep their value: current 0x9F with page 2
  // gives 0x9F | 0x40 = 0xDF.
  value = static_cast<uint8_t>((value & ~0x60) | ((page << 5) & 0x60));
  if (int32_t result = comm_.WriteRegEx(MailboxBase() + 0x62, value)) return result;
  return MailboxTransfer(kPageOffset);
}

int32_t RegisterAccess::WriteMailbox(uint16_t index16, uint8_t value, uint8_t mask,
                                     uint8_t& readBack) const {
  const uint8_t offset = index16 & 0xFF;
  const uint16_t data = MailboxBase() + 0x62;
  int32_t result = 0;
  if (mask) {
    uint8_t current = 0;
    // MailboxRead selects the page itself, so this branch needs no separate select before staging
    // the data.
    if ((result = MailboxRead(index16, current))) return result;
    result = comm_.WriteRegEx(data, (mask & current) | value);
  } else {
    if (offset != kPageOffset && (result = MailboxSelectPage(index16 >> 8))) return result;
    result = comm_.WriteRegEx(data, value);
  }
  // The byte is only staged in the data register; the transfer to its offset applies it, and then
  // it is read back through the mailbox and verified outside the mask.
  if (result || (result = MailboxTransfer(offset))) return result;
  if ((result = MailboxRead(index16, readBack))) return result;
  return Verify(readBack, value, mask);
}

int32_t RegisterAccess::ReadMailboxPage(const PortPageInfo& page,
                                        std::vector<uint8_t>& buffer) const {
  // Indexes that are skipped because they are not listed stay 0.
  buffer.assign(page.length, 0);
  if (int32_t result = EnableUsb()) return result;
  if (int32_t result = MailboxSelectPage(static_cast<uint8_t>(page.index))) return result;
  // The controller's own mailbox command register, as the single-byte read uses: controller 45,
  // whose mailbox registers are the 0xDFxx set, would otherwise ask a register it does not have.
  const uint16_t command = MailboxBase() + 0x03;
  for (uint32_t i = 0; i < page.length; ++i) {
    if (!IsListed(page.types, i, options_.readReserve)) continue;
    // Offsets use the read form with bit 5 cleared, as in MailboxRead, so index 0xE5 goes out as
    // 0xC5.
    if (int32_t result = MailboxTransfer(i & 0xDF)) return result;
    if (int32_t result = comm_.WriteRegEx(command, kMailboxCommand)) return result;
    if (int32_t result = ReadHandshake()) return result;
    if (int32_t result = comm_.ReadRegEx(command + 1, &buffer[i])) return result;
  }
  return 0;
}

}  // namespace vorlik::regdesk
