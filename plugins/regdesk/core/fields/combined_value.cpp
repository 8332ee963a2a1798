/*
 * Reads and writes combined fields, whose values are spread across bit ranges of several
 * registers, through the CombinedRegisters interface. Registers16 works through RegisterAccess in
 * the 8/16-bit space, and Registers32 through CLxComm in the 32-bit space. Every read or write
 * first checks the field with CombinedFieldProblem, so nothing reaches the device for a field
 * whose parts do not fit. Parts are handled in their listed order, and the write reports each
 * part's read-back through a callback.
 */
#include "plugins/regdesk/core/fields/combined_value.h"

#include "plugins/regdesk/core/access/direct_access.h"
#include "plugins/regdesk/core/access/register_key.h"
#include "plugins/regdesk/core/database/field_text.h"
#include "plugins/regdesk/core/fields/field_value.h"
#include "plugins/regdesk/core/session/register_page.h"

namespace vorlik::regdesk {

namespace {

std::string PartText(const CLxCombineField& field, const CLxCombineFieldUint& part) {
  std::string line = CombineFieldPartLine(field, part);
  line.resize(line.size() - 2);  // without its CR LF
  return line;
}

}  // namespace

bool Registers16::Describes(uint32_t address) const {
  // Only 16-bit addresses exist in this space; a larger one is never described.
  if (address > 0xFFFF) return false;
  const std::optional<int32_t> code = TypeCodeAt(access_.Info(), static_cast<uint16_t>(address));
  // An address the description has no code for, or codes as reserved, is not a register.
  return code && *code != kTypeReserved;
}

int32_t Registers16::Read(uint32_t address, uint32_t& value) const {
  uint8_t byte = 0;
  // The device byte fills the low 8 bits of value, and its upper bits are 0.
  const int32_t result = access_.ReadPlain(static_cast<uint16_t>(address), byte);
  value = byte;
  return result;
}

int32_t Registers16::Write(uint32_t address, uint32_t value, uint32_t keepMask,
                           uint32_t& readBack) const {
  const std::string key = PlainRegisterKey(address);
  uint8_t byte = 0;
  // The bit writes OR the value into the kept bits, so those are cleared here.
  const int32_t result = access_.WriteByKey(key, static_cast<uint8_t>(value & ~keepMask),
                                            static_cast<uint8_t>(keepMask), byte);
  readBack = byte;
  return result;
}

bool Registers32::Describes(uint32_t address) const {
  const auto page = info_.pages32.find(address / 256);
  // The 32-bit page is the address without its low byte: 0x1208 lies in page 0x12 at offset 0x08.
  // Addresses that are not word-aligned are never registers.
  if (page == info_.pages32.end() || address % 4 != 0) return false;
  const uint32_t offset = address & 0xFF;
  if (offset < page->second.first || offset > page->second.last) return false;
  // Codes are one per word, so with first 0, offset 0x08 is code 2. Only code 1 counts as a
  // register.
  const size_t at = (offset - page->second.first) / 4;
  return at < page->second.types.size() && page->second.types[at] == 1;
}

int32_t Registers32::Read(uint32_t address, uint32_t& value) const {
  return comm_.Read32BitRegEx(address, &value);
}

int32_t Registers32::Write(uint32_t address, uint32_t value, uint32_t keepMask,
                           uint32_t& readBack) const {
  return WriteWord32(comm_, address, value, keepMask, readBack);
}

std::string CombinedFieldProblem(const CLxCombineField& field, const CombinedRegisters& registers) {
  const std::string title = CombineFieldTitle(field);
  if (field.parts.empty()) return title + " has no parts";
  // A field's value bits must fit below the register-bits limit so the uint64_t value can hold
  // them.
  if (field.valueLow > field.valueHigh || field.valueHigh >= kMaxRegisterBits)
    return title + " is not a range of a 64-bit value";
  for (const CLxCombineFieldUint& part : field.parts) {
    const std::string text = PartText(field, part);
    // The part's bit range must be as wide in the value as in the register, so its bits move
    // across with a shift alone.
    if (part.valueLow > part.valueHigh || part.regBitLow > part.regBitHigh ||
        part.valueHigh - part.valueLow != part.regBitHigh - part.regBitLow)
      return title + ": the part " + text + " takes other bits in the value than in the register";
    if (part.valueHigh >= kMaxRegisterBits || part.regBitHigh >= registers.Bits())
      return title + ": the part " + text + " lies outside its " +
             std::to_string(registers.Bits()) + "-bit register";
    if (!registers.Describes(part.address)) {
      return title + ": the part " + text + " lies in register " + PlainRegisterKey(part.address) +
             ", which the controller's description lacks";
    }
  }
  return {};
}

int32_t ReadCombinedValue(const CombinedRegisters& registers, const CLxCombineField& field,
                          uint64_t& value, std::string& problem) {
  value = 0;
  problem = CombinedFieldProblem(field, registers);
  if (!problem.empty()) return kResultNotWritable;
  for (const CLxCombineFieldUint& part : field.parts) {
    uint32_t word = 0;
    // A non-zero device result stops the read at once, leaving value with the parts read so far.
    if (int32_t result = registers.Read(part.address, word)) return result;
    // For a part from register bits 4..7 into value bits 8..11, a word 0xA5 gives 0xA, which is
    // placed in the value as 0xA00.
    const uint64_t bits = (word & BitMask(part.regBitLow, part.regBitHigh)) >> part.regBitLow;
    value |= bits << part.valueLow;
  }
  return 0;
}

int32_t WriteCombinedValue(const CombinedRegisters& registers, const CLxCombineField& field,
                           uint64_t value, std::string& problem,
                           const std::function<void(uint32_t, uint32_t)>& written) {
  problem = CombinedFieldProblem(field, registers);
  if (!problem.empty()) return kResultNotWritable;
  // Bits outside valueLow..valueHigh would have no part to go into, so the value is refused before
  // anything is written.
  if ((value & ~BitMask(field.valueLow, field.valueHigh)) != 0) {
    problem = kOutOfRangeMessage;
    return kResultNotWritable;
  }
  for (const CLxCombineFieldUint& part : field.parts) {
    const uint64_t bits = (value & BitMask(part.valueLow, part.valueHigh)) >> part.valueLow;
    const uint32_t regMask = static_cast<uint32_t>(BitMask(part.regBitLow, part.regBitHigh));
    uint32_t readBack = 0;
    const int32_t result = registers.Write(
        part.address, static_cast<uint32_t>(bits << part.regBitLow), ~regMask, readBack);
    // After a read-back mismatch the register was still written, so the caller learns its new
    // value. The write then stops at the first failure, and earlier parts stay written.
    if (result == 0 || result == kResultNotWritable) written(part.address, readBack);
    if (result != 0) return result;
  }
  return 0;
}

}  // namespace vorlik::regdesk
