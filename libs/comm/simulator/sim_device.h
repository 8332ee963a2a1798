// The simulated controller itself: its register spaces, the rules by which bus addresses reach
// them, and the EEPROM on its I2C bus. No files, no timing: the slave bus and the transport add those.
#pragma once

#include <compare>
#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <vector>

#include "libs/comm/bus/result_codes.h"
#include "libs/comm/protocol/register_space.h"
#include "libs/comm/simulator/chip_model.h"
#include "libs/comm/simulator/sim_state.h"

namespace vorlik::commlib::sim {

// The EEPROM every simulated monitor carries, as an 8-bit bus address.
inline constexpr uint8_t kEepromSlave = 0xA0;

// One place of the state an operation changed: what a state file's journal writes down.
struct StateChange {
  enum class Kind : uint8_t {
    Register,       // at: the register
    Cell,           // port, at: the byte of its memory
    Cursor,         // port
    Mailbox,
    DdrWindow,
    Word32,         // at: the 32-bit register
    Eeprom,         // at: the byte
    EepromPointer,
    SoftReset,      // everything but the EEPROM is back at its reset value
  };
  Kind kind;
  uint32_t port = 0;
  uint32_t at = 0;
  auto operator<=>(const StateChange&) const = default;
};

class SimDevice {
 public:
  explicit SimDevice(ChipModel model);

  const ChipModel& Model() const { return model_; }
  const SimState& State() const { return state_; }
  const SimState& ResetValues() const { return reset_; }
  // Counts the operations that changed the state, so a caller can tell whether to store it.
  uint64_t ChangeCount() const { return changeCount_; }
  // The places changed since the last ClearChanges(), in order, repeats included.
  const std::vector<StateChange>& Changes() const { return changes_; }
  void ClearChanges() { changes_.clear(); }

  // Replacing the whole state (power-on, a state read back) is not a change made by the bus.
  void Restore(SimState state) {
    state_ = std::move(state);
    changes_.clear();
  }
  void Reset() { Restore(reset_); }
  // A faulty controller: once a USB or mailbox request has set the handshake's busy bit, it stays.
  void SetBusyBitStuck(bool stuck) { busyBitStuck_ = stuck; }
  // A controller without block reads: a stepping read of more than one 8/16-bit register fails
  // before it reads anything. The MCU's continuous read still works.
  void SetBlockReadsRefused(bool refused) { blockReadsRefused_ = refused; }

  int32_t Read(RegisterSpace space, uint32_t address, std::span<uint8_t> buffer,
               bool autoIncrement);
  int32_t Write(RegisterSpace space, uint32_t address, std::span<const uint8_t> data,
                bool autoIncrement);
  int32_t WriteBits(RegisterSpace space, uint32_t address, uint8_t keepMask, uint8_t setBits);
  int32_t WritePortBits(RegisterSpace space, uint32_t address, uint32_t dataAddress, uint8_t keepMask,
                        uint8_t setBits);

  // With auto-increment consecutive words sit 4 addresses apart; without, every word comes from
  // (goes to) `address`.
  int32_t Read32(uint32_t address, std::span<uint32_t> buffer, bool autoIncrement = true) const;
  int32_t Write32(uint32_t address, std::span<const uint32_t> data, bool autoIncrement = true);
  int32_t Write32Bits(uint32_t address, uint32_t keepMask, uint32_t setBits);

  int32_t I2cWrite(uint8_t slave, std::span<const uint8_t> bytes);
  int32_t I2cRead(uint8_t slave, std::span<const uint8_t> subAddress, std::span<uint8_t> buffer);

 private:
  static constexpr int kNoPort = -1;
  // The handshake register's bits, the USB bridge's and the mailbox's alike.
  static constexpr uint8_t kWriteRequest = 0x01;
  static constexpr uint8_t kReadRequest = 0x02;
  static constexpr uint8_t kBusy = 0x04;

  static bool InSpace(RegisterSpace space, uint32_t address);
  // The same address `step` registers further, wrapping as the controller's address counter does.
  static uint32_t Step(RegisterSpace space, uint32_t address, uint32_t step);
  // The register an address of the space reaches (ports are looked at later).
  uint16_t Resolve(RegisterSpace space, uint32_t address) const;
  uint8_t ReadByte(uint16_t physical);
  void WriteByte(uint16_t physical, uint8_t value);
  // The register reads 0 and ignores writes: a domain register has switched its page off, or it
  // is behind the closed DDR window.
  bool Locked(uint16_t physical) const;
  void DdrWindowCommand(uint8_t value);
  void SoftReset();

  // The blocks behind registers (sim_device_ports.cpp).
  uint32_t RegisterField(uint16_t address, uint8_t shift, uint8_t keep) const;
  uint32_t PortIndex(const PortModel& port) const;
  // The byte of the port's memory its registers select now; nullopt outside the memory.
  std::optional<uint32_t> PortCell(size_t port) const;
  void AdvancePort(size_t port);
  // Index 0 of the selected page: where a stream starts.
  void RestartStream(size_t port);
  uint8_t ReadPort(size_t port);
  void WritePort(size_t port, uint8_t value);
  void StoreCell(size_t port, uint32_t cell, uint8_t value);
  // What a read of the memory byte shows.
  uint8_t CellValue(size_t port, uint32_t cell) const;
  // What a register write sets off in the blocks: restarts, lane choices, requests.
  void AfterRegisterWrite(uint16_t physical, uint8_t value);
  void UsbRequest(size_t port, uint8_t request);
  void MdioRequest(size_t port, uint8_t operation);
  void PollUsbControl();

  // The mailbox (sim_device_mailbox.cpp). A request on a handshake register goes to the mailbox
  // when its registers make it the mailbox's, else to the USB bridge.
  void HandshakeRequest(uint16_t control, uint8_t request);
  // Whether the request was the mailbox's; it is then done.
  bool MailboxRequest(uint8_t request);
  void MailboxRegisterWrite(uint16_t physical, uint8_t value);
  size_t MailboxPort() const { return static_cast<size_t>(mailboxPort_); }
  void TakeNibble(uint8_t nibble);
  // The byte of the mailbox's memory an offset reaches in the selected page.
  std::optional<uint32_t> MailboxCell(uint8_t offset) const;

  const Register32Model* Model32(uint32_t address) const;
  // What the 32-bit register holds, write-only and reserved bits included.
  uint32_t Value32(uint32_t address, const Register32Model* reg) const;
  bool Check32(uint32_t address, size_t count, bool autoIncrement) const;
  // Whether the description has the 32-bit word; the others read 0 and ignore writes.
  bool LiveWord(uint32_t address) const;
  template <typename Value>
  void Assign(Value& target, Value value) {
    if (target == value) return;
    target = value;
    Changed(ChangeOf(&target));
  }
  void Changed(StateChange change) {
    changes_.push_back(change);
    ++changeCount_;
  }
  // Which place of state_ `target` is (every Assign goes to one).
  StateChange ChangeOf(const void* target) const;

  ChipModel model_;
  SimState reset_;
  SimState state_;
  // Per register: bits a write cannot change, bits a read does not show, and the port whose
  // data register it is.
  std::vector<uint8_t> fixedBits_;
  std::vector<uint8_t> hiddenBits_;
  std::vector<int> portOfData_;
  // Per register and per port memory byte: whether the description has it.
  std::vector<bool> liveRegister_;
  std::vector<std::vector<bool>> portLive_;
  // Per port: bits of each memory byte that writes cannot change and that reads do not show.
  std::vector<std::vector<uint8_t>> portFixed_;
  std::vector<std::vector<uint8_t>> portHidden_;
  int usbPort_ = kNoPort;
  int mailboxPort_ = kNoPort;
  bool busyBitStuck_ = false;
  bool blockReadsRefused_ = false;
  std::map<uint32_t, Register32Model> registers32_;
  uint64_t changeCount_ = 0;
  std::vector<StateChange> changes_;
};

}  // namespace vorlik::commlib::sim
