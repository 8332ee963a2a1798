// The routines through which every window and batch operation of the register tool reaches the
// kinds of address a description defines: plain and MCU registers, indexed, command-selected and
// paged ports, the mailbox port, the OSD and USB blocks, and the helpers of the checks and the MDIO
// window. Each returns a result code: 0, the failing device call's code, or one of the codes below.
// They hold no state besides what they are given.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <span>
#include <string_view>
#include <vector>

#include "common/comm/lx_comm.h"
#include "common/script/cmd_table.h"
#include "plugins/regdesk/core/access/register_key.h"
#include "plugins/regdesk/core/description/scaler_info.h"

namespace vorlik::regdesk {

inline constexpr int32_t kResultPollingFail = 3;       // "Polling Mcu Register Cmd Fail!"
inline constexpr int32_t kResultNoPageData = 0x0203;   // "Page data register is not found!"
inline constexpr int32_t kResultNotWritable = 0x0207;  // "Register can not be written!"
inline constexpr int32_t kResultUfpLocked = 0x0210;    // "UFP Register Can't Read/Write!"
inline constexpr int32_t kResultDfpLocked = 0x0211;    // "DFP Register Can't Read/Write!"

// Busy-bit polls of a handshake: reads that show the bit, and failed reads, before giving up.
inline constexpr int kHandshakePolls = 200;
inline constexpr int kHandshakeReadFailures = 5;

struct AccessOptions {
  bool readReserve = false;  // "bReadReserve": reserved indexes are read and listed too
  bool blockReads = false;   // "bBlockReads": Read All takes runs of plain registers in one read
};

class RegisterAccess {
 public:
  RegisterAccess(const ScalerInfo& info, AccessOptions options, CLxComm& comm,
                 script::Waiter& waiter = script::SystemWaiter())
      : info_(info), options_(options), comm_(comm), waiter_(waiter) {}

  const ScalerInfo& Info() const { return info_; }
  const AccessOptions& Options() const { return options_; }
  CLxComm& Comm() const { return comm_; }

  // Selection and the blocks' preparations.
  int32_t RunCommands(std::span<const uint8_t> commands) const;
  int32_t SelectIndex(const PortInfo& port, uint32_t index) const;
  int32_t SelectPortPage(const PortInfo& port, uint32_t page) const;
  // Scaler ID 52 locks some pages; every other controller passes.
  int32_t DomainCheck(uint32_t page) const;
  int32_t EnableUsb() const;
  int32_t ReadHandshake() const;
  int32_t WriteHandshake() const;

  // A plain register as the batch reads take it: the domain check of ID 52 first.
  int32_t ReadPlain(uint16_t address, uint8_t& value) const;
  // Whether reading `address` does more than show its value (a port's data or index register, the
  // page-select register, a handshake or mailbox register), so that it is only ever read alone.
  bool ReadActs(uint16_t address) const;

  // Port reads; `buffer` is resized to the port's (page's) length, unread indexes stay 0.
  int32_t ReadIndexedPort(const PortInfo& port, std::vector<uint8_t>& buffer) const;
  int32_t ReadCommandPort(const PortInfo& port, std::vector<uint8_t>& buffer) const;
  // kResultNoPageData when the port has no page `page`.
  int32_t ReadPortPage(const PortInfo& port, uint16_t page, std::vector<uint8_t>& buffer) const;
  int32_t ReadOsdEntry(uint16_t address, std::array<uint8_t, 3>& bytes) const;
  int32_t ReadOsdByte(uint16_t address, int lane, uint8_t& value) const;
  int32_t ReadUsbEntry(uint16_t address, std::array<uint8_t, 4>& bytes) const;

  // The mailbox port of controllers 44, 45 and 65.
  bool UsesMailbox(const PortInfo& port) const;
  int32_t ReadMailboxPage(const PortPageInfo& page, std::vector<uint8_t>& buffer) const;
  int32_t MailboxRead(uint16_t index16, uint8_t& value) const;
  int32_t WriteMailbox(uint16_t index16, uint8_t value, uint8_t mask, uint8_t& readBack) const;

  // Writes: bits set in `mask` keep their device value (0: a full write). Each reads the target
  // back into `readBack` and returns kResultNotWritable when the bits outside the mask differ.
  int32_t WritePlain(uint16_t address, uint8_t value, uint8_t mask, uint8_t& readBack) const;
  int32_t WriteMcu(uint8_t offset, uint8_t value, uint8_t mask, uint8_t& readBack) const;
  int32_t WriteIndexedPort(const PortInfo& port, uint32_t index, uint8_t value, uint8_t mask,
                           uint8_t& readBack) const;
  int32_t WriteCommandPort(const PortInfo& port, uint32_t index, uint8_t value, uint8_t mask,
                           uint8_t& readBack) const;
  int32_t WritePortPage(const PortInfo& port, uint16_t index16, uint8_t value, uint8_t mask,
                        uint8_t& readBack) const;
  int32_t WriteOsdByte(uint16_t address, int lane, uint8_t value, uint8_t mask,
                       uint8_t& readBack) const;
  int32_t WriteUsbByte(uint16_t address, int byte, uint8_t value, uint8_t mask,
                       uint8_t& readBack) const;

  // The write behind every Read All key (register_key.h). A key naming a port the description
  // lacks gives kResultNoPageData; a key that is not one of the forms, a port of a type without
  // writes, or a block other than OSD and USB writes nothing and gives 0.
  int32_t WriteByKey(std::string_view key, uint8_t value, uint8_t mask, uint8_t& readBack) const;

  // The read behind a key: the whole port, port page or entry, as Read All reads it, and the
  // byte the key names from it. A key naming a port, page, index, entry or entry byte the
  // description lacks gives kResultNoPageData; a plain key reads the register (ReadPlain).
  int32_t ReadByKey(const RegisterKey& key, uint8_t& value) const;

  // Helpers of the register check and the MDIO window.
  int32_t ReadModifyWrite32(uint32_t address, uint8_t value, uint8_t mask,
                            uint8_t& readBack) const;
  int32_t WindowRead(uint32_t address24, uint16_t base, uint8_t& value) const;
  int32_t WindowWrite(uint32_t address24, uint16_t base, uint8_t value) const;
  int32_t MdioRead(bool secondSet, uint16_t reg, uint16_t& value) const;
  int32_t MdioWrite(bool secondSet, uint16_t reg, uint16_t value) const;

 private:
  int32_t Handshake(uint8_t keepMask, uint8_t setBits) const;
  int32_t SelectEntry(const UsbInfo& usb, uint16_t address) const;
  int32_t SelectOsdEntry(uint16_t address, uint8_t laneBits) const;
  int32_t MailboxTransfer(uint8_t offset) const;
  int32_t MailboxSelectPage(uint8_t page) const;
  int32_t DummyReads(const PortInfo& port, uint32_t count) const;
  // Reads `address` back and compares the bits outside `mask`.
  int32_t ReadBack(uint16_t address, uint8_t value, uint8_t mask, uint8_t& readBack) const;
  uint16_t MailboxBase() const;
  uint16_t HandshakeControl() const;

  const ScalerInfo& info_;
  AccessOptions options_;
  CLxComm& comm_;
  script::Waiter& waiter_;
};

// Whether the index (or entry byte) `index` with these codes is read and listed: a register, or
// anything when "Read reserve" is on.
template <typename Codes>
bool IsListed(const Codes& codes, size_t index, bool readReserve) {
  return readReserve || (index < std::size(codes) && codes[index] == kTypeRegister);
}

// The verification of every write: the compared bits are those outside the mask.
constexpr int32_t Verify(uint8_t readBack, uint8_t value, uint8_t mask) {
  uint8_t compared = static_cast<uint8_t>(~mask);
  return (readBack & compared) == (value & compared) ? 0 : kResultNotWritable;
}

}  // namespace vorlik::regdesk
