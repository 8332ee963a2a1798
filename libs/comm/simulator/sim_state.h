// Everything the simulated monitor remembers while it is powered: what the persisted state file
// holds (as far as it differs from the reset state).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <vector>

#include "libs/comm/simulator/chip_model.h"

namespace vorlik::commlib::sim {

inline constexpr size_t kRegisterCount = 0x10000;
inline constexpr size_t kEepromSize = 256;
inline constexpr uint8_t kEepromErased = 0xFF;
static_assert(kEepromSize == 0x100, "the EEPROM's address pointer is one byte");

// The mailbox's offset receiver (PortKind::Mailbox): an offset comes as two nibbles, low first.
struct MailboxReceiver {
  uint8_t offset = 0;        // the last offset received whole
  uint8_t lowNibble = 0;     // of the offset being received
  bool lowReceived = false;  // the low nibble has come, the high one is awaited
  bool dataWritten = false;  // the data register was written since the last whole offset
  bool operator==(const MailboxReceiver&) const = default;
};

// How far the host has gone in opening the DDR window (kDdrWindowCommand).
enum class DdrWindow : uint8_t { Closed, Armed, Open };

struct SimState {
  std::vector<uint8_t> registers;           // kRegisterCount stored values
  std::vector<std::vector<uint8_t>> ports;  // one memory per port of the model, in model order
  // Per port what the device counts to itself: a command-selected port's index, the OSD lane
  // step, the USB bridge's busy polls left.
  std::vector<uint16_t> cursors;
  MailboxReceiver mailbox;
  DdrWindow ddrWindow = DdrWindow::Closed;
  // The 32-bit registers away from their reset value (the model's, else 0): the map is large
  // and a state is stored after every change.
  std::map<uint32_t, uint32_t> registers32;
  std::array<uint8_t, kEepromSize> eeprom{};
  uint8_t eepromPointer = 0;  // the EEPROM's current address; wraps with its size

  bool operator==(const SimState&) const = default;
};

// The state right after power-on.
SimState ResetState(const ChipModel& model);
// What a soft reset leaves of `state`: everything the controller holds back at `reset`; the
// EEPROM is another part on the bus and keeps its contents.
SimState SoftResetOf(const SimState& state, const SimState& reset);

}  // namespace vorlik::commlib::sim
