// Command tables and their executor. A command table is a packed byte sequence of commands, each
// a one-byte opcode followed by its operands, multi-byte numbers most significant byte first.
// Every builder of tables (the GT translation, the command editor, the register tool, the host's
// two-chip script) produces it and RunCmdTable runs it against the device.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "lx_comm.h"

namespace vorlik::script {

// The opcodes; 0x00 to 0x1D are also the positions of the command editor's catalogue.
enum class Opcode : uint8_t {
  Sleep = 0x00,
  ScalerRun = 0x01,
  ScalerStop = 0x02,
  WriteReg = 0x03,
  WriteRegBit = 0x04,
  ReadReg = 0x05,
  WriteMcuReg = 0x06,
  ReadMcuReg = 0x07,
  I2CWriteByte = 0x08,
  I2CReadByte = 0x09,
  I2C2SubWrite = 0x0A,
  I2C2SubRead = 0x0B,
  I2CCurrentReadByte = 0x0C,
  Polling_McuReg = 0x0D,
  WritePortRegBit = 0x0E,
  WriteMcuRegBit = 0x0F,
  WriteRegEx = 0x10,
  WriteRegBitEx = 0x11,
  ReadRegEx = 0x12,
  WritePortRegBitEx = 0x13,
  WriteRegsEx = 0x14,
  ReadRegsEx = 0x15,
  WriteRegs = 0x16,
  ReadRegs = 0x17,
  WriteMcuRegs = 0x18,
  ReadMcuRegs = 0x19,
  Write32BitRegEx = 0x1A,
  I2CWrite = 0x1B,
  I2CRead = 0x1C,
  I2CCurrentRead = 0x1D,
  DelayUs = 0x1E,
  Write32BitRegsEx = 0x1F,
  Write32BitRegBitEx = 0x20,
  Read32BitRegsEx = 0x21,
  PollingReg = 0x22,
  PollingReg32 = 0x23,
  I2CSlaveWrite = 0x24,
  I2CSlaveWriteBit = 0x25,
};
inline constexpr uint8_t kLastOpcode = 0x25;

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
