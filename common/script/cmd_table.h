// Command tables and their executor. A command table is a packed byte sequence of commands, each
// a one-byte opcode followed by its operands, multi-byte numbers most significant byte first.
// Every builder of tables (the GT translation, the command editor, the register tool, the host's
// two-chip script) produces it and RunCmdTable runs it against the device.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "common/comm/lx_comm.h"
#include "common/script/opcode_table.h"

namespace vorlik::script {

// One command of a table, its operands read by its row of kOpcodeTable.
struct Command {
  const OpcodeInfo* info = nullptr;
  // One number per field, in the row's order; a data field holds its item count.
  std::array<uint32_t, kMaxOperandFields> values{};
  std::span<const uint8_t> data;  // the data items
  size_t length = 0;              // bytes of the command in the table
  size_t outputLength = 0;        // bytes it appends to the output

  Opcode Code() const { return info->opcode; }
  // The i-th data item, most significant byte first.
  uint32_t Item(size_t i) const;
};

// The command at the start of `commands`; no value when its opcode is unknown, its operands are
// not wholly inside `commands`, or its count is not the one its row requires.
std::optional<Command> ParseCommand(std::span<const uint8_t> commands);

// Results of the executor besides the operations' own; their messages are in the host's table.
inline constexpr int32_t kInvalidCmdTable = 1;  // "Invalid command table!"
inline constexpr int32_t kNoOutputBuffer = 2;   // "No output buffer!"
inline constexpr int32_t kPollingFail = 3;      // "Polling Mcu Register Cmd Fail!"
// A reading command whose bytes do not fit into the rest of the output buffer.
inline constexpr int32_t kOutputBufferFull = 0x1605;  // "Out of buffer!"

// How the executor waits: the system's clock for real runs, a recording one in tests.
class Waiter {
 public:
  virtual ~Waiter() = default;
  virtual void SleepMs(uint32_t milliseconds) = 0;
  // Spins without yielding, for delays shorter than the scheduler's resolution.
  virtual void BusyWaitUs(uint32_t microseconds) = 0;
};

// Sleeps and busy-waits on std::chrono::steady_clock.
Waiter& SystemWaiter();

// Size in bytes of the command at the start of `commands`; no value when its opcode is unknown,
// its operands are not wholly inside `commands`, or (I2CSlaveWriteBit) its length byte is not 1.
std::optional<size_t> CommandLength(std::span<const uint8_t> commands);

// Bytes the reading commands of `table` append to the output, up to the first command that
// CommandLength refuses: what a caller sizes the output buffer by.
size_t TableOutputLength(std::span<const uint8_t> table);

// Runs `table` command by command through `comm` and stops at the first non-zero result, which
// it returns. Every byte read is appended to `out` (a null span: the table must read nothing) and
// added to `*count` when `count` is given; bytes read before a failure stay in both. A command
// that is unknown or not wholly inside the table returns kInvalidCmdTable, a reading command
// without an output buffer kNoOutputBuffer and one whose bytes do not fit kOutputBufferFull, each
// before that command touches the device.
int32_t RunCmdTable(std::span<const uint8_t> table, CLxComm& comm, std::span<uint8_t> out,
                    uint32_t* count, Waiter& waiter = SystemWaiter());

}  // namespace vorlik::script
