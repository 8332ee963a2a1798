/*
 * Executes a packed command table against a CLxComm device. RunCmdTable parses one command at a
 * time with ParseCommand, reserves its output bytes in out when it reads, and hands it to Perform,
 * which maps each opcode's operands onto CLxComm calls or a Waiter delay. Polling opcodes go
 * through Poll, which repeats a read until a masked compare matches. Output from reading commands
 * is packed back to back in table order.
 */
#include <vector>

#include "common/script/cmd_table.h"

namespace vorlik::script {

namespace {

// Fixed budget for PollingReg and PollingReg32: 1000 reads with 999 one-millisecond sleeps between
// them at most.
constexpr uint32_t kPollingAttempts = 1000;
constexpr uint32_t kPollingIntervalMs = 1;

// Reads until the masked value matches, waiting between attempts. `read` gives the operation's
// result and stores the value.
template <typename Read>
int32_t Poll(uint32_t attempts, uint32_t intervalMs, Waiter& waiter, Read read) {
  // A read error ends polling at once with that error; the sleep falls only between attempts, so 3
  // attempts sleep twice, and 0 attempts read nothing and return kPollingFail.
  for (uint32_t attempt = 0; attempt < attempts; ++attempt) {
    bool matched = false;
    int32_t result = read(matched);
    if (result != 0) return result;
    if (matched) return 0;
    if (attempt + 1 < attempts) waiter.SleepMs(intervalMs);
  }
  return kPollingFail;
}

// RunCmdTable passes a null out for any command whose info does not report a read.
int32_t Perform(const Command& command, CLxComm& comm, uint8_t* out, Waiter& waiter) {
  // The operands in the order of the command's fields.
  const auto& v = command.values;
  switch (command.Code()) {
    case Opcode::Sleep:
      waiter.SleepMs(v[0]);
      return 0;
    case Opcode::ScalerRun:
      return comm.ScalerRun();
    case Opcode::ScalerStop:
      return comm.ScalerStop();
    case Opcode::WriteReg: {
      uint32_t address = v[0], value = v[1];
      return comm.WriteReg(address, value);
    }
    case Opcode::WriteRegBit: {
      uint32_t address = v[0], m1 = v[1], m2 = v[2];
      return comm.WriteRegBit(address, m1, m2);
    }
    case Opcode::ReadReg:
      return comm.ReadReg(v[0], out);
    case Opcode::WriteMcuReg: {
      uint32_t address = v[0], value = v[1];
      return comm.WriteMcuReg(address, value);
    }
    case Opcode::ReadMcuReg:
      return comm.ReadMcuReg(v[0], out);
    case Opcode::I2CWriteByte: {
      uint32_t slave = v[0], sub = v[1], value = v[2];
      return comm.I2CWriteByte(slave, sub, value);
    }
    case Opcode::I2CReadByte: {
      uint32_t slave = v[0], sub = v[1];
      return comm.I2CRead(slave, sub, 1, out);
    }
    case Opcode::I2C2SubWrite: {
      uint32_t slave = v[0], sub0 = v[1], sub1 = v[2];
      // Only the low byte of the fourth operand is sent, as a one-byte buffer.
      uint8_t value = static_cast<uint8_t>(v[3]);
      return comm.ReservedOp26(slave, sub0, sub1, 1, &value);
    }
    case Opcode::I2C2SubRead: {
      uint32_t slave = v[0], sub0 = v[1], sub1 = v[2];
      return comm.ReservedOp27(slave, sub0, sub1, 1, out);
    }
    case Opcode::I2CCurrentReadByte:
      return comm.I2CCurrentRead(v[0], 1, out);
    case Opcode::Polling_McuReg: {
      uint32_t address = v[0], mask = v[1], target = v[2];
      uint32_t times = v[3], intervalMs = v[4];
      // times and intervalMs come from the command, unlike the fixed budget of the other polling
      // opcodes.
      return Poll(times, intervalMs, waiter, [&](bool& matched) {
        uint8_t value = 0;
        int32_t result = comm.ReadMcuReg(address, &value);
        // Both sides are masked here, so bits of target outside mask are ignored; value is a
        // single byte.
        matched = (value & mask) == (target & mask);
        return result;
      });
    }
    case Opcode::WritePortRegBit: {
      uint32_t port = v[0], data = v[1], m1 = v[2], m2 = v[3];
      return comm.WritePortRegBit(port, data, m1, m2);
    }
    case Opcode::WriteMcuRegBit: {
      uint32_t address = v[0], m1 = v[1], m2 = v[2];
      return comm.WriteMcuRegBit(address, m1, m2);
    }
    case Opcode::WriteRegEx: {
      uint32_t address = v[0], value = v[1];
      return comm.WriteRegEx(address, value);
    }
    case Opcode::WriteRegBitEx: {
      uint32_t address = v[0], m1 = v[1], m2 = v[2];
      return comm.WriteRegBitEx(address, m1, m2);
    }
    case Opcode::ReadRegEx:
      return comm.ReadRegEx(v[0], out);
    case Opcode::WritePortRegBitEx: {
      uint32_t port = v[0], data = v[1], m1 = v[2], m2 = v[3];
      return comm.WritePortRegBitEx(port, data, m1, m2);
    }
    case Opcode::WriteRegsEx: {
      uint32_t address = v[0], length = v[1], increment = v[2];
      return comm.WriteRegsEx(address, length, command.data.data(), increment);
    }
    case Opcode::ReadRegsEx: {
      uint32_t address = v[0], length = v[1], increment = v[2];
      return comm.ReadRegsEx(address, length, out, increment);
    }
    case Opcode::WriteRegs: {
      uint32_t address = v[0], length = v[1], increment = v[2];
      return comm.WriteRegs(address, length, command.data.data(), increment);
    }
    case Opcode::ReadRegs: {
      uint32_t address = v[0], length = v[1], increment = v[2];
      return comm.ReadRegs(address, length, out, increment);
    }
    case Opcode::WriteMcuRegs: {
      uint32_t address = v[0], length = v[1], increment = v[2];
      return comm.WriteMcuRegs(address, length, command.data.data(), increment);
    }
    case Opcode::ReadMcuRegs: {
      uint32_t address = v[0], length = v[1], increment = v[2];
      return comm.ReadMcuRegs(address, length, out, increment);
    }
    case Opcode::Write32BitRegEx: {
      uint32_t address = v[0], value = v[1];
      return comm.Write32BitRegEx(address, value);
    }
    case Opcode::I2CWrite: {
      uint32_t slave = v[0], sub = v[1], length = v[2];
      return comm.I2CWrite(slave, sub, length, command.data.data());
    }
    case Opcode::I2CRead: {
      uint32_t slave = v[0], sub = v[1], length = v[2];
      return comm.I2CRead(slave, sub, length, out);
    }
    case Opcode::I2CCurrentRead: {
      uint32_t slave = v[0], length = v[1];
      return comm.I2CCurrentRead(slave, length, out);
    }
    case Opcode::DelayUs:
      waiter.BusyWaitUs(v[0]);
      return 0;
    case Opcode::Write32BitRegsEx: {
      uint32_t address = v[0], count = v[1], increment = v[2];
      // Gathers the count items into contiguous storage, because Write32BitRegsEx takes a pointer
      // to the values.
      std::vector<uint32_t> values(count);
      for (uint32_t i = 0; i < count; ++i) values[i] = command.Item(i);
      return comm.Write32BitRegsEx(address, count, values.data(), increment);
    }
    case Opcode::Write32BitRegBitEx: {
      uint32_t address = v[0], andMask = v[1], orMask = v[2];
      uint32_t value = 0;
      // Without the register's value the kept bits are unknown: writing would clobber them.
      if (int32_t result = comm.Read32BitRegEx(address, &value); result != 0) return result;
      // Keeps the bits set in andMask and then sets those in orMask: 0x12345678 with andMask
      // 0xFFFF0000 and orMask 0x1234 writes 0x12341234.
      return comm.Write32BitRegEx(address, (value & andMask) | orMask);
    }
    case Opcode::Read32BitRegsEx: {
      uint32_t address = v[0], count = v[1], increment = v[2];
      // Zero-filled, so if the read fails, the bytes copied out below are still defined.
      std::vector<uint32_t> values(count, 0);
      int32_t result = comm.Read32BitRegsEx(address, count, values.data(), increment);
      // The values go out as little-endian words, unlike everything in the table itself.
      for (uint32_t value : values)
        for (int shift = 0; shift < 32; shift += 8) *out++ = static_cast<uint8_t>(value >> shift);
      // The bytes are copied out even when result reports an error; 0x11223344 goes out as 44 33
      // 22 11.
      return result;
    }
    case Opcode::PollingReg: {
      uint32_t address = v[0], mask = v[1], target = v[2];
      return Poll(kPollingAttempts, kPollingIntervalMs, waiter, [&](bool& matched) {
        uint8_t value = 0;
        int32_t result = comm.ReadReg(address, &value);
        // Only value is masked; the byte read is compared with target as given.
        matched = (value & mask) == target;
        return result;
      });
    }
    case Opcode::PollingReg32: {
      uint32_t address = v[0], mask = v[1], target = v[2];
      return Poll(kPollingAttempts, kPollingIntervalMs, waiter, [&](bool& matched) {
        uint32_t value = 0;
        int32_t result = comm.Read32BitRegEx(address, &value);
        matched = (value & mask) == target;
        return result;
      });
    }
    case Opcode::I2CSlaveWrite: {
      uint32_t slave = v[0], sub = v[1], length = v[2];
      return comm.I2CSlaveWrite(slave, sub, length, command.data.data());
    }
    case Opcode::I2CSlaveWriteBit: {
      uint32_t slave = v[0], sub = v[1], length = v[2];
      uint32_t andMask = v[3], orMask = v[4];
      uint8_t value = 0;
      // As for Write32BitRegBitEx: no write from a value that was never read.
      if (int32_t result = comm.I2CSlaveRead(slave, sub, length, &value); result != 0)
        return result;
      // The same read-modify-write as Write32BitRegBitEx on one byte: keep the andMask bits, set
      // the orMask bits, then cut to eight bits.
      value = static_cast<uint8_t>((value & andMask) | orMask);
      return comm.I2CSlaveWrite(slave, sub, length, &value);
    }
  }
  return kInvalidCmdTable;  // not reached: the layout accepts only known opcodes
}

}  // namespace

// Commands run as they are parsed, so those before a malformed command have already reached the
// device when kInvalidCmdTable comes back.
int32_t RunCmdTable(std::span<const uint8_t> table, CLxComm& comm, std::span<uint8_t> out,
                    uint32_t* count, Waiter& waiter) {
  size_t written = 0;
  for (size_t pos = 0; pos < table.size();) {
    auto command = ParseCommand(table.subspan(pos));
    if (!command) return kInvalidCmdTable;
    uint8_t* target = nullptr;
    if (command->info->Reads()) {
      // A null out is only an error once a reading command turns up; a table of writes needs no
      // buffer.
      if (out.data() == nullptr) return kNoOutputBuffer;
      // Compared with the space left, so the sum written + length is never formed; the command is
      // refused before it runs.
      if (command->outputLength > out.size() - written) return kOutputBufferFull;
      target = out.data() + written;
    }
    int32_t result = Perform(*command, comm, target, waiter);
    // Output and count advance even when the command failed, before its error returns; count is
    // added to, so the caller must start it at zero.
    written += command->outputLength;
    if (count) *count += static_cast<uint32_t>(command->outputLength);
    pos += command->length;
    if (result != 0) return result;
  }
  return 0;
}

}  // namespace vorlik::script
