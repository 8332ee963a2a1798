#include <vector>

#include "cmd_layout.h"
#include "cmd_table.h"

namespace vorlik::script {

namespace {

constexpr uint32_t kPollingAttempts = 1000;
constexpr uint32_t kPollingIntervalMs = 1;

// The operands of one command, read in table order; the layout has been checked.
class Operands {
 public:
  explicit Operands(std::span<const uint8_t> command) : bytes_(command) {}
  Opcode Code() const { return static_cast<Opcode>(bytes_[0]); }
  uint32_t Byte() { return bytes_[pos_++]; }
  uint32_t Word16() {
    uint32_t high = Byte();
    return high << 8 | Byte();
  }
  uint32_t Word32() {
    uint32_t high = Word16();
    return high << 16 | Word16();
  }
  const uint8_t* Data() const { return bytes_.data() + pos_; }

 private:
  std::span<const uint8_t> bytes_;
  size_t pos_ = 1;  // after the opcode
};

// Reads until the masked value matches, waiting between attempts. `read` gives the operation's
// result and stores the value.
template <typename Read>
int32_t Poll(uint32_t attempts, uint32_t intervalMs, Waiter& waiter, Read read) {
  for (uint32_t attempt = 0; attempt < attempts; ++attempt) {
    bool matched = false;
    int32_t result = read(matched);
    if (result != 0) return result;
    if (matched) return 0;
    if (attempt + 1 < attempts) waiter.SleepMs(intervalMs);
  }
  return kPollingFail;
}

int32_t Perform(Operands in, CLxComm& comm, uint8_t* out, Waiter& waiter) {
  switch (in.Code()) {
    case Opcode::Sleep:
      waiter.SleepMs(in.Word16());
      return 0;
    case Opcode::ScalerRun:
      return comm.ScalerRun();
    case Opcode::ScalerStop:
      return comm.ScalerStop();
    case Opcode::WriteReg: {
      uint32_t address = in.Byte(), value = in.Byte();
      return comm.WriteReg(address, value);
    }
    case Opcode::WriteRegBit: {
      uint32_t address = in.Byte(), m1 = in.Byte(), m2 = in.Byte();
      return comm.WriteRegBit(address, m1, m2);
    }
    case Opcode::ReadReg:
      return comm.ReadReg(in.Byte(), out);
    case Opcode::WriteMcuReg: {
      uint32_t address = in.Byte(), value = in.Byte();
      return comm.WriteMcuReg(address, value);
    }
    case Opcode::ReadMcuReg:
      return comm.ReadMcuReg(in.Byte(), out);
    case Opcode::I2CWriteByte: {
      uint32_t slave = in.Byte(), sub = in.Byte(), value = in.Byte();
      return comm.I2CWriteByte(slave, sub, value);
    }
    case Opcode::I2CReadByte: {
      uint32_t slave = in.Byte(), sub = in.Byte();
      return comm.I2CRead(slave, sub, 1, out);
    }
    case Opcode::I2C2SubWrite: {
      uint32_t slave = in.Byte(), sub0 = in.Byte(), sub1 = in.Byte();
      uint8_t value = static_cast<uint8_t>(in.Byte());
      return comm.ReservedOp26(slave, sub0, sub1, 1, &value);
    }
    case Opcode::I2C2SubRead: {
      uint32_t slave = in.Byte(), sub0 = in.Byte(), sub1 = in.Byte();
      return comm.ReservedOp27(slave, sub0, sub1, 1, out);
    }
    case Opcode::I2CCurrentReadByte:
      return comm.I2CCurrentRead(in.Byte(), 1, out);
    case Opcode::Polling_McuReg: {
      uint32_t address = in.Byte(), mask = in.Byte(), target = in.Byte();
      uint32_t times = in.Word16(), intervalMs = in.Word16();
      return Poll(times, intervalMs, waiter, [&](bool& matched) {
        uint8_t value = 0;
        int32_t result = comm.ReadMcuReg(address, &value);
        matched = (value & mask) == (target & mask);
        return result;
      });
    }
    case Opcode::WritePortRegBit: {
      uint32_t port = in.Byte(), data = in.Byte(), m1 = in.Byte(), m2 = in.Byte();
      return comm.WritePortRegBit(port, data, m1, m2);
    }
    case Opcode::WriteMcuRegBit: {
      uint32_t address = in.Byte(), m1 = in.Byte(), m2 = in.Byte();
      return comm.WriteMcuRegBit(address, m1, m2);
    }
    case Opcode::WriteRegEx: {
      uint32_t address = in.Word16(), value = in.Byte();
      return comm.WriteRegEx(address, value);
    }
    case Opcode::WriteRegBitEx: {
      uint32_t address = in.Word16(), m1 = in.Byte(), m2 = in.Byte();
      return comm.WriteRegBitEx(address, m1, m2);
    }
    case Opcode::ReadRegEx:
      return comm.ReadRegEx(in.Word16(), out);
    case Opcode::WritePortRegBitEx: {
      uint32_t port = in.Word16(), data = in.Word16(), m1 = in.Byte(), m2 = in.Byte();
      return comm.WritePortRegBitEx(port, data, m1, m2);
    }
    case Opcode::WriteRegsEx: {
      uint32_t address = in.Word16(), length = in.Word16(), increment = in.Byte();
      return comm.WriteRegsEx(address, length, in.Data(), increment);
    }
    case Opcode::ReadRegsEx: {
      uint32_t address = in.Word16(), length = in.Word16(), increment = in.Byte();
      return comm.ReadRegsEx(address, length, out, increment);
    }
    case Opcode::WriteRegs: {
      uint32_t address = in.Byte(), length = in.Word16(), increment = in.Byte();
      return comm.WriteRegs(address, length, in.Data(), increment);
    }
    case Opcode::ReadRegs: {
      uint32_t address = in.Byte(), length = in.Word16(), increment = in.Byte();
      return comm.ReadRegs(address, length, out, increment);
    }
    case Opcode::WriteMcuRegs: {
      uint32_t address = in.Word16(), length = in.Word16(), increment = in.Byte();
      return comm.WriteMcuRegs(address, length, in.Data(), increment);
    }
    case Opcode::ReadMcuRegs: {
      uint32_t address = in.Word16(), length = in.Word16(), increment = in.Byte();
      return comm.ReadMcuRegs(address, length, out, increment);
    }
    case Opcode::Write32BitRegEx: {
      uint32_t address = in.Word32(), value = in.Word32();
      return comm.Write32BitRegEx(address, value);
    }
    case Opcode::I2CWrite: {
      uint32_t slave = in.Byte(), sub = in.Byte(), length = in.Word16();
      return comm.I2CWrite(slave, sub, length, in.Data());
    }
    case Opcode::I2CRead: {
      uint32_t slave = in.Byte(), sub = in.Byte(), length = in.Word16();
      return comm.I2CRead(slave, sub, length, out);
    }
    case Opcode::I2CCurrentRead: {
      uint32_t slave = in.Byte(), length = in.Word16();
      return comm.I2CCurrentRead(slave, length, out);
    }
    case Opcode::DelayUs:
      waiter.BusyWaitUs(in.Word16());
      return 0;
    case Opcode::Write32BitRegsEx: {
      uint32_t address = in.Word32(), count = in.Word16(), increment = in.Byte();
      std::vector<uint32_t> values(count);
      for (uint32_t& value : values) value = in.Word32();
      return comm.Write32BitRegsEx(address, count, values.data(), increment);
    }
    case Opcode::Write32BitRegBitEx: {
      uint32_t address = in.Word32(), andMask = in.Word32(), orMask = in.Word32();
      uint32_t value = 0;
      // Without the register's value the kept bits are unknown: writing would clobber them.
      if (int32_t result = comm.Read32BitRegEx(address, &value); result != 0) return result;
      return comm.Write32BitRegEx(address, (value & andMask) | orMask);
    }
    case Opcode::Read32BitRegsEx: {
      uint32_t address = in.Word32(), count = in.Word16(), increment = in.Byte();
      std::vector<uint32_t> values(count, 0);
      int32_t result = comm.Read32BitRegsEx(address, count, values.data(), increment);
      // The values go out as little-endian words, unlike everything in the table itself.
      for (uint32_t value : values)
        for (int shift = 0; shift < 32; shift += 8) *out++ = static_cast<uint8_t>(value >> shift);
      return result;
    }
    case Opcode::PollingReg: {
      uint32_t address = in.Byte(), mask = in.Byte(), target = in.Byte();
      return Poll(kPollingAttempts, kPollingIntervalMs, waiter, [&](bool& matched) {
        uint8_t value = 0;
        int32_t result = comm.ReadReg(address, &value);
        matched = (value & mask) == target;
        return result;
      });
    }
    case Opcode::PollingReg32: {
      uint32_t address = in.Word32(), mask = in.Word32(), target = in.Word32();
      return Poll(kPollingAttempts, kPollingIntervalMs, waiter, [&](bool& matched) {
        uint32_t value = 0;
        int32_t result = comm.Read32BitRegEx(address, &value);
        matched = (value & mask) == target;
        return result;
      });
    }
    case Opcode::I2CSlaveWrite: {
      uint32_t slave = in.Byte(), sub = in.Byte(), length = in.Byte();
      return comm.I2CSlaveWrite(slave, sub, length, in.Data());
    }
    case Opcode::I2CSlaveWriteBit: {
      uint32_t slave = in.Byte(), sub = in.Byte(), length = in.Byte();
      uint32_t andMask = in.Byte(), orMask = in.Byte();
      uint8_t value = 0;
      // As for Write32BitRegBitEx: no write from a value that was never read.
      if (int32_t result = comm.I2CSlaveRead(slave, sub, length, &value); result != 0)
        return result;
      value = static_cast<uint8_t>((value & andMask) | orMask);
      return comm.I2CSlaveWrite(slave, sub, length, &value);
    }
  }
  return kInvalidCmdTable;  // not reached: the layout accepts only known opcodes
}

}  // namespace

int32_t RunCmdTable(std::span<const uint8_t> table, CLxComm& comm, std::span<uint8_t> out,
                    uint32_t* count, Waiter& waiter) {
  size_t written = 0;
  for (size_t pos = 0; pos < table.size();) {
    auto shape = ShapeOfCommand(table.subspan(pos));
    if (!shape) return kInvalidCmdTable;
    uint8_t* target = nullptr;
    if (shape->reads) {
      if (out.data() == nullptr) return kNoOutputBuffer;
      if (shape->outputLength > out.size() - written) return kOutputBufferFull;
      target = out.data() + written;
    }
    int32_t result = Perform(Operands(table.subspan(pos, shape->length)), comm, target, waiter);
    written += shape->outputLength;
    if (count) *count += static_cast<uint32_t>(shape->outputLength);
    pos += shape->length;
    if (result != 0) return result;
  }
  return 0;
}

}  // namespace vorlik::script
