// The register tool's side of the mailbox protocol (plugins/regdesk/core/access/mailbox.cpp), spoken
// straight to a simulated device: the tests of the device and of the generated models share it.
#pragma once

#include <gtest/gtest.h>

#include "libs/comm/simulator/sim_device.h"
#include "libs/comm/tests/sim_bus.h"

namespace vorlik::commlib::sim::testing {

// A controller's mailbox registers: base X (X+0x02..X+0x07, X+0x62) and the handshake register.
struct MailboxRegisters {
  uint16_t base = 0;
  uint16_t control = 0;
};

class MailboxHost : public SimBus {
 public:
  static constexpr int kPolls = 200;  // the register tool's limit
  static constexpr uint8_t kPageOffset = 0xF4;

  MailboxHost(SimDevice& device, MailboxRegisters registers)
      : SimBus(device), x_(registers.base), control_(registers.control) {}

  // Sets a request bit and polls the busy bit; the polls that showed it busy (kPolls: it stayed).
  int Handshake(uint8_t keep, uint8_t set) {
    WriteBits(control_, keep, set);
    int busy = 0;
    while (busy < kPolls && (Read(control_) & 0x04)) ++busy;
    return busy;
  }
  int ReadHandshake() { return Handshake(0xFD, 0x02); }
  int WriteHandshake() { return Handshake(0xFE, 0x01); }

  void Transfer(uint8_t offset) {
    WriteBits(x_ + 0x02, 0xF7, 0);
    for (auto [reg, value] : {std::pair{0x03, 0xA4}, {0x04, 0x00}, {0x06, 0x00}, {0x07, 0x00}})
      Write(x_ + reg, static_cast<uint8_t>(value));
    for (const int nibble : {(offset & 0x0F) | 0x20, (offset & 0x0F) | 0x30, (offset >> 4) | 0x20,
                             (offset >> 4) | 0x30}) {
      Write(x_ + 0x05, static_cast<uint8_t>(nibble));
      EXPECT_EQ(WriteHandshake(), 0) << "the mailbox answers at once";
    }
  }
  // index16: page * 256 + offset; the page register is read as offset 0xF4 of any page.
  uint8_t ReadByte(uint16_t index16) {
    const uint8_t offset = index16 & 0xFF;
    if (offset == kPageOffset)
      WriteBits(0x000A, 0xF7, 0);
    else
      SelectPage(static_cast<uint8_t>(index16 >> 8));
    Transfer(offset >= 0xE0 ? offset & 0xDF : offset);
    Write(x_ + 0x03, 0xA4);
    EXPECT_EQ(ReadHandshake(), 0) << "the mailbox answers at once";
    return Read(x_ + 0x04);
  }
  void SelectPage(uint8_t page) {
    WriteBits(0x000A, 0xF7, 0);
    const uint8_t value = ReadByte(kPageOffset);
    Write(x_ + 0x62, static_cast<uint8_t>((value & ~0x60) | ((page << 5) & 0x60)));
    Transfer(kPageOffset);
  }
  // A write without a mask, as the register tool makes it (it then reads the byte back).
  void WriteByte(uint16_t index16, uint8_t value) {
    const uint8_t offset = index16 & 0xFF;
    if (offset != kPageOffset) SelectPage(static_cast<uint8_t>(index16 >> 8));
    Write(x_ + 0x62, value);
    Transfer(offset);
  }

 private:
  uint16_t x_;
  uint16_t control_;
};

}  // namespace vorlik::commlib::sim::testing
