#include "cmd_layout.h"

#include <array>

#include "cmd_table.h"

namespace vorlik::script {

namespace {

struct Layout {
  uint8_t size;        // the command without its counted data
  uint8_t countAt;     // offset of the count of data items or of values read; 0: none
  uint8_t countWidth;  // 1 or 2 bytes
  uint8_t dataUnit;    // table bytes per counted item
  uint8_t readUnit;    // output bytes per counted item, or of the command when nothing is counted
};

constexpr std::array<Layout, kLastOpcode + 1> kLayouts{{
    {3, 0, 0, 0, 0},   // 0x00 Sleep: ms(2)
    {1, 0, 0, 0, 0},   // 0x01 ScalerRun
    {1, 0, 0, 0, 0},   // 0x02 ScalerStop
    {3, 0, 0, 0, 0},   // 0x03 WriteReg: addr, value
    {4, 0, 0, 0, 0},   // 0x04 WriteRegBit: addr, m1, m2
    {2, 0, 0, 0, 1},   // 0x05 ReadReg: addr
    {3, 0, 0, 0, 0},   // 0x06 WriteMcuReg: addr, value
    {2, 0, 0, 0, 1},   // 0x07 ReadMcuReg: addr
    {4, 0, 0, 0, 0},   // 0x08 I2CWriteByte: slave, sub, value
    {3, 0, 0, 0, 1},   // 0x09 I2CReadByte: slave, sub
    {5, 0, 0, 0, 0},   // 0x0A I2C2SubWrite: slave, sub0, sub1, value
    {4, 0, 0, 0, 1},   // 0x0B I2C2SubRead: slave, sub0, sub1
    {2, 0, 0, 0, 1},   // 0x0C I2CCurrentReadByte: slave
    {8, 0, 0, 0, 0},   // 0x0D Polling_McuReg: addr, mask, target, times(2), ms(2)
    {5, 0, 0, 0, 0},   // 0x0E WritePortRegBit: port, data, m1, m2
    {4, 0, 0, 0, 0},   // 0x0F WriteMcuRegBit: addr, m1, m2
    {4, 0, 0, 0, 0},   // 0x10 WriteRegEx: addr(2), value
    {5, 0, 0, 0, 0},   // 0x11 WriteRegBitEx: addr(2), m1, m2
    {3, 0, 0, 0, 1},   // 0x12 ReadRegEx: addr(2)
    {7, 0, 0, 0, 0},   // 0x13 WritePortRegBitEx: port(2), data(2), m1, m2
    {6, 3, 2, 1, 0},   // 0x14 WriteRegsEx: addr(2), len(2), inc, data(len)
    {6, 3, 2, 0, 1},   // 0x15 ReadRegsEx: addr(2), len(2), inc
    {5, 2, 2, 1, 0},   // 0x16 WriteRegs: addr, len(2), inc, data(len)
    {5, 2, 2, 0, 1},   // 0x17 ReadRegs: addr, len(2), inc
    {6, 3, 2, 1, 0},   // 0x18 WriteMcuRegs: addr(2), len(2), inc, data(len)
    {6, 3, 2, 0, 1},   // 0x19 ReadMcuRegs: addr(2), len(2), inc
    {9, 0, 0, 0, 0},   // 0x1A Write32BitRegEx: addr(4), value(4)
    {5, 3, 2, 1, 0},   // 0x1B I2CWrite: slave, sub, len(2), data(len)
    {5, 3, 2, 0, 1},   // 0x1C I2CRead: slave, sub, len(2)
    {4, 2, 2, 0, 1},   // 0x1D I2CCurrentRead: slave, len(2)
    {3, 0, 0, 0, 0},   // 0x1E DelayUs: us(2)
    {8, 5, 2, 4, 0},   // 0x1F Write32BitRegsEx: addr(4), n(2), inc, n values(4)
    {13, 0, 0, 0, 0},  // 0x20 Write32BitRegBitEx: addr(4), and(4), or(4)
    {8, 5, 2, 0, 4},   // 0x21 Read32BitRegsEx: addr(4), n(2), inc
    {4, 0, 0, 0, 0},   // 0x22 PollingReg: addr, mask, value
    {13, 0, 0, 0, 0},  // 0x23 PollingReg32: addr(4), mask(4), value(4)
    {4, 3, 1, 1, 0},   // 0x24 I2CSlaveWrite: slave, sub, len8, data(len8)
    {6, 3, 1, 0, 0},   // 0x25 I2CSlaveWriteBit: slave, sub, len8 (1), and, or
}};

}  // namespace

std::optional<CommandShape> ShapeOfCommand(std::span<const uint8_t> commands) {
  if (commands.empty() || commands[0] > kLastOpcode) return std::nullopt;
  const Layout& layout = kLayouts[commands[0]];
  if (commands.size() < layout.size) return std::nullopt;

  size_t count = 1;
  if (layout.countAt != 0) {
    count = commands[layout.countAt];
    if (layout.countWidth == 2) count = count << 8 | commands[layout.countAt + 1];
  }
  // The read-modify-write moves exactly one byte; another length would overrun that byte.
  if (commands[0] == static_cast<uint8_t>(Opcode::I2CSlaveWriteBit) && count != 1)
    return std::nullopt;

  size_t length = layout.size + (layout.countAt != 0 ? count * layout.dataUnit : 0);
  if (commands.size() < length) return std::nullopt;
  return CommandShape{length, layout.readUnit != 0, count * layout.readUnit};
}

std::optional<size_t> CommandLength(std::span<const uint8_t> commands) {
  auto shape = ShapeOfCommand(commands);
  if (!shape) return std::nullopt;
  return shape->length;
}

size_t TableOutputLength(std::span<const uint8_t> table) {
  size_t total = 0;
  for (size_t pos = 0; pos < table.size();) {
    auto shape = ShapeOfCommand(table.subspan(pos));
    if (!shape) break;
    total += shape->outputLength;
    pos += shape->length;
  }
  return total;
}

}  // namespace vorlik::script
