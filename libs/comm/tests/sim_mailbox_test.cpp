// The simulated mailbox against a hand-made model laid out as controller 65's: mailbox registers
// from 0xDF00, its handshake register 0xDF02 shared with the USB bridge. The host side is the
// register tool's protocol (mailbox_host.h).
#include <gtest/gtest.h>

#include <functional>

#include "libs/comm/simulator/sim_device.h"
#include "libs/comm/tests/mailbox_host.h"

namespace vorlik::commlib::sim {
namespace {

using testing::MailboxHost;

constexpr size_t kMailboxPort = 0;
constexpr size_t kUsbPort = 1;
constexpr uint32_t kReadOnlyByte = 2 * 256 + 0x40;  // page 2, offset 0x40

ChipModel MailboxModel() {
  ChipModel model;
  model.icType = 65;
  // The busy bit and a read's answer are the device's to set.
  model.registers = {{0xDF02, 0x00, 0x04}, {0xDF04, 0x00, 0xFF}};
  PortModel mailbox{0xDF00};
  mailbox.kind = PortKind::Mailbox;
  mailbox.dataAddress = 0xDF62;
  mailbox.controlAddress = 0xDF02;
  mailbox.pages = 3;
  mailbox.pageLength = 0x100;
  mailbox.cells = {{kReadOnlyByte, kReadOnlyByte, {0x3C, 0xF0}}};
  PortModel usb{0xDF11};
  usb.kind = PortKind::Usb;
  usb.dataAddress = 0xDF18;
  usb.pageAddress = 0xDF10;
  usb.lanes = 4;
  model.ports = {mailbox, usb};
  model.usb = {{0xDF01, 0xDF02, 3}};
  return model;
}

class SimMailboxTest : public ::testing::Test {
 protected:
  const std::vector<uint8_t>& Memory() const { return device.State().ports[kMailboxPort]; }
  void EnableUsbEntry(uint8_t entry) {
    host.Write(0xDF01, 0x80);
    host.Write(0xDF00, 0x03);
    host.Write(0xDF11, entry);
  }

  SimDevice device{MailboxModel()};
  MailboxHost host{device, {0xDF00, 0xDF02}};
};

TEST_F(SimMailboxTest, AByteWrittenInPageTwoReadsBackThereOnly) {
  host.WriteByte(0x0210, 0x5A);
  EXPECT_EQ(host.ReadByte(0x0210), 0x5A);
  EXPECT_EQ(host.ReadByte(0x0110), 0x00) << "page 1 has a byte of its own";
  EXPECT_EQ(Memory()[2 * 256 + 0x10], 0x5A);
  EXPECT_EQ(host.Read(0xDF03), 0x00) << "the device takes the read command";

  EXPECT_EQ(host.ReadByte(0x0240), 0x3C);
  host.WriteByte(0x0240, 0x05);
  EXPECT_EQ(host.ReadByte(0x0240), 0x35) << "the byte's read-only bits stay";
}

TEST_F(SimMailboxTest, OffsetsDoNotDecodeBitFive) {
  const struct {
    uint16_t written;
    uint16_t read;
    uint8_t value;
  } cases[] = {{0x0105, 0x0125, 0x11},
               {0x0230, 0x0210, 0x22},
               {0x00C5, 0x00E5, 0x33},
               {0x00FF, 0x00DF, 0x44}};
  for (const auto& c : cases) {
    host.WriteByte(c.written, c.value);
    EXPECT_EQ(host.ReadByte(c.read), c.value) << c.written;
    const uint32_t page = c.written >> 8, offset = c.written & 0xDF;
    EXPECT_EQ(Memory()[page * 256 + offset], c.value) << c.written;
    EXPECT_EQ(Memory()[page * 256 + (offset | 0x20)], 0x00) << c.written;
  }
}

TEST_F(SimMailboxTest, OnePageRegisterServesEveryPage) {
  host.SelectPage(2);
  EXPECT_EQ(host.ReadByte(0x00F4), 0x40);
  host.WriteByte(0x00F4, 0x85);  // page 0, other bits set
  host.SelectPage(1);
  EXPECT_EQ(host.ReadByte(0x00F4), 0xA5) << "a page selection keeps the register's other bits";
  // Offset 0xD4 of any page is the same register.
  host.WriteByte(0x02D4, 0x60);
  EXPECT_EQ(host.ReadByte(0x00F4), 0x60);
  EXPECT_EQ(Memory()[2 * 256 + 0xD4], 0x00);
  // The port has three pages: the fourth reads 0 and keeps nothing.
  const std::vector<uint8_t> before = Memory();
  host.WriteByte(0x0310, 0x77);
  EXPECT_EQ(host.ReadByte(0x0310), 0x00);
  EXPECT_EQ(Memory(), before);
}

TEST_F(SimMailboxTest, AnInterruptedOffsetStartsOverWithTheNextTransfer) {
  host.Write(0xDF05, 0x37);  // the low nibble of an offset, never finished
  EXPECT_EQ(host.WriteHandshake(), 0);
  host.WriteByte(0x0112, 0x9C);
  EXPECT_EQ(Memory()[256 + 0x12], 0x9C);
  EXPECT_EQ(host.ReadByte(0x0112), 0x9C);
}

TEST_F(SimMailboxTest, UsbRequestsPassWhileTheMailboxIsIdle) {
  EnableUsbEntry(5);
  host.SelectPage(1);  // the mailbox has just stored a byte
  const MailboxReceiver receiver = device.State().mailbox;
  const uint8_t answer = host.Read(0xDF04);

  host.Write(0xDF18, 0x42);
  EXPECT_EQ(host.WriteHandshake(), 3) << "the USB bridge is busy for its polls";
  EXPECT_EQ(device.State().ports[kUsbPort][5 * 4], 0x42);
  host.Write(0xDF18, 0x00);
  EXPECT_EQ(host.ReadHandshake(), 3);
  EXPECT_EQ(host.Read(0xDF18), 0x42);
  EXPECT_EQ(device.State().mailbox, receiver);
  EXPECT_EQ(host.Read(0xDF04), answer);

  host.WriteByte(0x0110, 0x99);
  EXPECT_EQ(host.ReadByte(0x0110), 0x99) << "and the mailbox after the bridge";
  EXPECT_EQ(device.State().ports[kUsbPort][5 * 4], 0x42);
}

TEST_F(SimMailboxTest, AStuckBusyBitOutlastsThePolls) {
  const struct {
    const char* name;
    std::function<void(MailboxHost&)> prepare;
    std::function<int(MailboxHost&)> request;
    int polls;  // busy polls of a sound controller
  } cases[] = {
      {"USB read", [this](MailboxHost&) { EnableUsbEntry(5); },
       [](MailboxHost& h) { return h.ReadHandshake(); }, 3},
      {"mailbox nibble", [](MailboxHost& h) { h.Write(0xDF05, 0x34); },
       [](MailboxHost& h) { return h.WriteHandshake(); }, 0},
      {"mailbox read", [](MailboxHost& h) { h.Write(0xDF03, 0xA4); },
       [](MailboxHost& h) { return h.ReadHandshake(); }, 0},
  };
  for (const auto& c : cases) {
    for (const bool stuck : {false, true}) {
      device.Reset();
      device.SetBusyBitStuck(stuck);
      c.prepare(host);
      EXPECT_EQ(c.request(host), stuck ? MailboxHost::kPolls : c.polls) << c.name << " " << stuck;
    }
  }
}

}  // namespace
}  // namespace vorlik::commlib::sim
