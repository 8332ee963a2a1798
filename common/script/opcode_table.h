// The one table of command-table opcodes: per command its name, its operand fields (widths and
// the command editor's prompts), the bytes it reads and the GT special entry it is written as.
// The executor's layout, the GT emitter and rewriter, the command editor's catalogue and the
// read checks all take what they know of a command from here; a new command is a row here and
// its case in the executor.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string_view>

namespace vorlik::script {

// The opcodes, each the position of its row in kOpcodeTable.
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

// The special entries of a GT script (length 0), by their second value. The entry's bytes after
// the first two are the operands of the command it becomes.
enum class SpecialEntry : uint8_t {
  None = 0,
  Sleep = 1,
  ReadReg = 2,
  WriteRegBit = 3,
  DelayUs = 4,
  ReadRegs = 5,
  Read32BitRegsEx = 6,
  PollingReg = 7,
  PollingReg32 = 8,
};
inline constexpr uint8_t kLastSpecialEntry = 8;

enum class FieldKind : uint8_t {
  Hex,      // a number the editor takes in hexadecimal
  Decimal,  // a number the editor takes in decimal
  Count,    // decimal: the items of the data field that follows, or the items the command reads
  Data,     // the counted items, always the last field
};

struct OperandField {
  FieldKind kind = FieldKind::Hex;
  uint8_t width = 0;  // bytes in the table, most significant first; of one item for Data
  std::string_view prompt;
  std::string_view unit;
};

inline constexpr size_t kMaxOperandFields = 5;

// At most kMaxOperandFields fields, written as a braced list in the table.
class OperandFields {
 public:
  constexpr OperandFields(std::initializer_list<OperandField> fields) {
    for (const OperandField& field : fields) fields_[size_++] = field;
  }
  constexpr const OperandField* begin() const { return fields_.data(); }
  constexpr const OperandField* end() const { return fields_.data() + size_; }
  constexpr size_t size() const { return size_; }
  constexpr const OperandField& operator[](size_t i) const { return fields_[i]; }

 private:
  std::array<OperandField, kMaxOperandFields> fields_{};
  size_t size_ = 0;
};

struct OpcodeInfo {
  Opcode opcode;
  std::string_view name;
  OperandFields fields;
  // Output bytes per counted item, or of the whole command when it has no count; 0: it reads
  // nothing and needs no output buffer.
  uint8_t readBytes = 0;
  SpecialEntry special = SpecialEntry::None;
  bool inEditor = false;  // offered by the command editor (a prefix of the table)
  // The count the command must carry (I2CSlaveWriteBit moves exactly one byte); 0: any.
  uint8_t requiredCount = 0;
  // The count is bounded by the I2C page length in the command editor.
  bool i2cPageBound = false;

  constexpr bool Reads() const { return readBytes != 0; }
  // The command's bytes without its data items: the opcode and every fixed field.
  constexpr size_t FixedLength() const {
    size_t length = 1;
    for (const OperandField& field : fields)
      if (field.kind != FieldKind::Data) length += field.width;
    return length;
  }
};

namespace opcode_fields {

constexpr OperandField Hex(uint8_t width, std::string_view prompt) {
  return {FieldKind::Hex, width, prompt, ""};
}
constexpr OperandField Decimal(uint8_t width, std::string_view prompt,
                               std::string_view unit = "") {
  return {FieldKind::Decimal, width, prompt, unit};
}
constexpr OperandField Count(uint8_t width, std::string_view prompt) {
  return {FieldKind::Count, width, prompt, ""};
}
constexpr OperandField Data(uint8_t itemWidth = 1) {
  return {FieldKind::Data, itemWidth, "Data(Seperate by ',')", "PS:Bytes"};
}
constexpr OperandField kSleep = Decimal(2, "Sleep(<65536)", "mS");
constexpr OperandField kAutoInc = Decimal(1, "AutoInc(0,No; 1,Yes)");
constexpr OperandField kAddr = Hex(1, "Addr(0xXX)");
constexpr OperandField kAddrEx = Hex(2, "Addr(0xXXXX)");
constexpr OperandField kAddr32 = Hex(4, "Addr(0xXXXXXXXX)");
constexpr OperandField kSlave = Hex(1, "Slave Addr(0xXX)");
constexpr OperandField kSub = Hex(1, "Sub Addr(0xXX)");
constexpr OperandField kAnd = Hex(1, "And(0xXX)");
constexpr OperandField kOr = Hex(1, "Or(0xXX)");

}  // namespace opcode_fields

// Indexed by opcode.
inline constexpr auto kOpcodeTable = [] {
  using namespace opcode_fields;
  using enum Opcode;
  constexpr bool kEditor = true;
  return std::to_array<OpcodeInfo>({
      {Sleep, "Sleep", {kSleep}, 0, SpecialEntry::Sleep, kEditor},
      {ScalerRun, "ScalerRun", {}, 0, SpecialEntry::None, kEditor},
      {ScalerStop, "ScalerStop", {}, 0, SpecialEntry::None, kEditor},
      {WriteReg, "WriteReg", {kAddr, Hex(1, "Value(0xXX)")}, 0, SpecialEntry::None, kEditor},
      {WriteRegBit, "WriteRegBit", {kAddr, kOr, kAnd}, 0, SpecialEntry::WriteRegBit, kEditor},
      {ReadReg, "ReadReg", {kAddr}, 1, SpecialEntry::ReadReg, kEditor},
      {WriteMcuReg, "WriteMcuReg", {kAddr, Hex(1, "Value(0xXX)")}, 0, SpecialEntry::None,
       kEditor},
      {ReadMcuReg, "ReadMcuReg", {kAddr}, 1, SpecialEntry::None, kEditor},
      {I2CWriteByte, "I2CWriteByte", {kSlave, kSub, Hex(1, "Write Value(0xXX)")}, 0,
       SpecialEntry::None, kEditor},
      {I2CReadByte, "I2CReadByte", {kSlave, kSub}, 1, SpecialEntry::None, kEditor},
      {I2C2SubWrite, "I2C2SubWrite",
       {kSlave, Hex(1, "Sub Addr0(0xXX)"), Hex(1, "Sub Addr1(0xXX)"), Hex(1, "Write Value(0xXX)")},
       0, SpecialEntry::None, kEditor},
      {I2C2SubRead, "I2C2SubRead", {kSlave, Hex(1, "Sub Addr0(0xXX)"), Hex(1, "Sub Addr1(0xXX)")},
       1, SpecialEntry::None, kEditor},
      {I2CCurrentReadByte, "I2CCurrentReadByte", {kSlave}, 1, SpecialEntry::None, kEditor},
      {Polling_McuReg, "Polling_McuReg",
       {Hex(1, "Read Addr(0xXX)"), kAnd, Hex(1, "Target Value(0xXX)"),
        Decimal(2, "Read Times(<65536)"), kSleep},
       0, SpecialEntry::None, kEditor},
      {WritePortRegBit, "WritePortRegBit",
       {Hex(1, "Port Addr(0xXX)"), Hex(1, "Port Data Addr(0xXX)"), kAnd, kOr}, 0,
       SpecialEntry::None, kEditor},
      {WriteMcuRegBit, "WriteMcuRegBit", {kAddr, kAnd, kOr}, 0, SpecialEntry::None, kEditor},
      {WriteRegEx, "WriteRegEx", {kAddrEx, Hex(1, "Value(0xXX)")}, 0, SpecialEntry::None,
       kEditor},
      {WriteRegBitEx, "WriteRegBitEx", {kAddrEx, kAnd, kOr}, 0, SpecialEntry::None, kEditor},
      {ReadRegEx, "ReadRegEx", {kAddrEx}, 1, SpecialEntry::None, kEditor},
      {WritePortRegBitEx, "WritePortRegBitEx",
       {Hex(2, "Port Addr(0xXXXX)"), Hex(2, "Data Addr(0xXXXX)"), kAnd, kOr}, 0,
       SpecialEntry::None, kEditor},
      {WriteRegsEx, "WriteRegsEx", {kAddrEx, Count(2, "Write Length"), kAutoInc, Data()}, 0,
       SpecialEntry::None, kEditor},
      {ReadRegsEx, "ReadRegsEx", {kAddrEx, Count(2, "Read Length"), kAutoInc}, 1,
       SpecialEntry::None, kEditor},
      {WriteRegs, "WriteRegs", {kAddr, Count(2, "Write Length"), kAutoInc, Data()}, 0,
       SpecialEntry::None, kEditor},
      {ReadRegs, "ReadRegs", {kAddr, Count(2, "Read Length"), kAutoInc}, 1,
       SpecialEntry::ReadRegs, kEditor},
      {WriteMcuRegs, "WriteMcuRegs", {kAddrEx, Count(2, "Write Length"), kAutoInc, Data()}, 0,
       SpecialEntry::None, kEditor},
      {ReadMcuRegs, "ReadMcuRegs", {kAddrEx, Count(2, "Read Length"), kAutoInc}, 1,
       SpecialEntry::None, kEditor},
      {Write32BitRegEx, "Write32BitRegEx", {kAddr32, Hex(4, "Value(0xXXXXXXXX)")}, 0,
       SpecialEntry::None, kEditor},
      {I2CWrite, "I2CWrite", {kSlave, kSub, Count(2, "Write Length"), Data()}, 0,
       SpecialEntry::None, kEditor, 0, true},
      {I2CRead, "I2CRead", {kSlave, kSub, Count(2, "Read Length")}, 1, SpecialEntry::None,
       kEditor, 0, true},
      {I2CCurrentRead, "I2CCurrentRead", {kSlave, Count(2, "Read Length")}, 1,
       SpecialEntry::None, kEditor, 0, true},
      // Written by the GT translation and the tools, not offered by the command editor.
      {DelayUs, "DelayUs", {Decimal(2, "Delay(<65536)", "uS")}, 0, SpecialEntry::DelayUs},
      {Write32BitRegsEx, "Write32BitRegsEx",
       {kAddr32, Count(2, "Write Count"), kAutoInc, Data(4)}, 0, SpecialEntry::None},
      {Write32BitRegBitEx, "Write32BitRegBitEx",
       {kAddr32, Hex(4, "And(0xXXXXXXXX)"), Hex(4, "Or(0xXXXXXXXX)")}, 0, SpecialEntry::None},
      {Read32BitRegsEx, "Read32BitRegsEx", {kAddr32, Count(2, "Read Count"), kAutoInc}, 4,
       SpecialEntry::Read32BitRegsEx},
      {PollingReg, "PollingReg", {kAddr, Hex(1, "Mask(0xXX)"), Hex(1, "Target Value(0xXX)")}, 0,
       SpecialEntry::PollingReg},
      {PollingReg32, "PollingReg32",
       {kAddr32, Hex(4, "Mask(0xXXXXXXXX)"), Hex(4, "Target Value(0xXXXXXXXX)")}, 0,
       SpecialEntry::PollingReg32},
      {I2CSlaveWrite, "I2CSlaveWrite", {kSlave, kSub, Count(1, "Write Length"), Data()}, 0,
       SpecialEntry::None},
      {I2CSlaveWriteBit, "I2CSlaveWriteBit", {kSlave, kSub, Count(1, "Length"), kAnd, kOr}, 0,
       SpecialEntry::None, false, 1},
  });
}();

inline constexpr uint8_t kLastOpcode = kOpcodeTable.size() - 1;

// The table's own rules, checked where it is written.
static_assert([] {
  for (size_t i = 0; i < kOpcodeTable.size(); ++i) {
    const OpcodeInfo& info = kOpcodeTable[i];
    if (static_cast<size_t>(info.opcode) != i) return false;  // rows in opcode order
    bool counted = false;
    for (size_t f = 0; f < info.fields.size(); ++f) {
      const OperandField& field = info.fields[f];
      if (field.width == 0) return false;
      // A data field comes last, after the count that sizes it.
      if (field.kind == FieldKind::Data && (!counted || f + 1 != info.fields.size()))
        return false;
      if (field.kind == FieldKind::Count) {
        if (counted) return false;
        counted = true;
      }
    }
    if (info.requiredCount != 0 && !counted) return false;
  }
  return true;
}());

// The row of an opcode byte; no value beyond the table.
constexpr const OpcodeInfo* FindOpcode(uint8_t opcode) {
  return opcode <= kLastOpcode ? &kOpcodeTable[opcode] : nullptr;
}
constexpr const OpcodeInfo& InfoOf(Opcode opcode) {
  return kOpcodeTable[static_cast<uint8_t>(opcode)];
}

// The command a special entry becomes; no value for an unknown kind.
constexpr std::optional<Opcode> OpcodeOfSpecialEntry(uint8_t kind) {
  for (const OpcodeInfo& info : kOpcodeTable)
    if (kind != 0 && static_cast<uint8_t>(info.special) == kind) return info.opcode;
  return std::nullopt;
}

// The commands the command editor offers: the first rows of the table.
constexpr size_t EditorCommandCount() {
  size_t count = 0;
  while (count < kOpcodeTable.size() && kOpcodeTable[count].inEditor) ++count;
  return count;
}

static_assert([] {
  for (const OpcodeInfo& info : kOpcodeTable)
    if (info.inEditor && static_cast<size_t>(info.opcode) >= EditorCommandCount()) return false;
  // Every special-entry kind names exactly one command.
  for (uint8_t kind = 1; kind <= kLastSpecialEntry; ++kind) {
    size_t rows = 0;
    for (const OpcodeInfo& info : kOpcodeTable) rows += static_cast<uint8_t>(info.special) == kind;
    if (rows != 1) return false;
  }
  return true;
}());

}  // namespace vorlik::script
