// The microcontroller's mailbox: the host sends an offset as two nibbles, each with a write
// request, stores a byte by writing the data register before it sends the offset, and reads the
// byte at the last offset with the read command and a read request. The mailbox may share its
// handshake register with the USB bridge: it takes only the requests its registers ask for.
#include "libs/comm/simulator/sim_device.h"

namespace vorlik::commlib::sim {

namespace {

// Registers, from the mailbox's base.
constexpr uint16_t kControl = 0x02;
constexpr uint16_t kCommand = 0x03;
constexpr uint16_t kAnswer = 0x04;
constexpr uint16_t kNibble = 0x05;

constexpr uint8_t kHold = 0x08;  // control: writing it clear restarts the receiver
constexpr uint8_t kReadCommand = 0xA4;
constexpr uint8_t kNibbleSent = 0x20;    // nibble register: the next write request carries it
constexpr uint8_t kNibbleStrobe = 0x10;  // and the receiver takes it (else it is a set-up)
constexpr uint8_t kNibbleBits = 0x0F;
constexpr uint8_t kUndecodedBit = 0x20;  // offsets O and O ^ 0x20 are the same byte
constexpr uint8_t kPageRegister = 0xD4;  // one register seen from every page, in page 0's byte
constexpr uint8_t kPageShift = 5;
constexpr uint8_t kPageBits = 0x03;

}  // namespace

void SimDevice::HandshakeRequest(uint16_t control, uint8_t request) {
  const bool mailboxControl =
      mailboxPort_ != kNoPort && control == model_.ports[MailboxPort()].controlAddress;
  if (mailboxControl && MailboxRequest(request)) return;
  if (usbPort_ != kNoPort && model_.usb && control == model_.usb->controlAddress)
    UsbRequest(static_cast<size_t>(usbPort_), request);
}

std::optional<uint32_t> SimDevice::MailboxCell(uint8_t offset) const {
  const PortModel& p = model_.ports[MailboxPort()];
  const uint32_t decoded = offset & ~kUndecodedBit;
  if (decoded == kPageRegister) return decoded;
  const uint32_t page = (state_.ports[MailboxPort()][kPageRegister] >> kPageShift) & kPageBits;
  if (page >= p.pages) return std::nullopt;
  return page * p.PageLength() + decoded;
}

void SimDevice::MailboxRegisterWrite(uint16_t physical, uint8_t value) {
  const PortModel& p = model_.ports[MailboxPort()];
  MailboxReceiver next = state_.mailbox;
  // Where the control register is the handshake register too, a request does not restart.
  if (physical == p.indexAddress + kControl && !(value & (kHold | kReadRequest | kWriteRequest)))
    next.lowReceived = false;
  if (physical == p.DataAddress()) next.dataWritten = true;
  Assign(state_.mailbox, next);
}

void SimDevice::TakeNibble(uint8_t nibble) {
  MailboxReceiver next = state_.mailbox;
  next.lowReceived = !next.lowReceived;
  if (next.lowReceived) {
    next.lowNibble = nibble;
    Assign(state_.mailbox, next);
    return;
  }
  next.offset = static_cast<uint8_t>(next.lowNibble | nibble << 4);
  const bool store = next.dataWritten;
  next.dataWritten = false;
  Assign(state_.mailbox, next);
  if (!store) return;
  const PortModel& p = model_.ports[MailboxPort()];
  if (const std::optional<uint32_t> cell = MailboxCell(next.offset))
    StoreCell(MailboxPort(), *cell, state_.registers[p.DataAddress()]);
  // The command was the store's: a read asks again.
  Assign(state_.registers[p.indexAddress + kCommand], uint8_t{0});
}

bool SimDevice::MailboxRequest(uint8_t request) {
  const PortModel& p = model_.ports[MailboxPort()];
  const size_t port = MailboxPort();
  uint8_t& nibble = state_.registers[p.indexAddress + kNibble];
  uint8_t& command = state_.registers[p.indexAddress + kCommand];
  const bool nibbleSent = (request & kWriteRequest) && (nibble & kNibbleSent);
  const bool readAsked = (request & kReadRequest) && command == kReadCommand;
  if (!nibbleSent && !readAsked) return false;
  if (nibbleSent) {
    if (nibble & kNibbleStrobe) TakeNibble(nibble & kNibbleBits);
    Assign(nibble, static_cast<uint8_t>(nibble & ~kNibbleSent));
  }
  if (readAsked) {
    const std::optional<uint32_t> cell = MailboxCell(state_.mailbox.offset);
    Assign(state_.registers[p.indexAddress + kAnswer], cell ? CellValue(port, *cell) : uint8_t{0});
    Assign(command, uint8_t{0});
  }
  // The mailbox answers at once: its busy bit never shows, unless the controller is faulty.
  uint8_t& control = state_.registers[p.controlAddress];
  Assign(control, static_cast<uint8_t>((control & ~(kReadRequest | kWriteRequest | kBusy)) |
                                       (busyBitStuck_ ? kBusy : 0)));
  return true;
}

}  // namespace vorlik::commlib::sim
