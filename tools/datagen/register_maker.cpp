/*
 * Builds RegisterSource values field by field. AddField appends each field, ORs its bits into the
 * matching access mask and merges neighbouring reserved runs into one field. Both builders then
 * clear the reset value in reserved and write-only bits. DescribedRegister fills the gaps between
 * the given fields with reserved fields. RandomRegister cuts the width into fields drawn from a
 * Prng, so the same generator state gives the same register. ShapeAsPart copies another register's
 * layout and marks one field as part of a combined value.
 */
#include "tools/datagen/register_maker.h"

#include <algorithm>
#include <set>

#include "tools/datagen/name_tables.h"

namespace vorlik::datagen {

namespace {

void AddField(RegisterSource& reg, std::string name, unsigned low, unsigned high,
              FieldAccess access) {
  // ReadWrite sets no mask, so a bit found in none of the three masks is read-write.
  const uint32_t mask = BitMask(low, high);
  switch (access) {
    case FieldAccess::ReadOnly:
      reg.readOnly |= mask;
      break;
    case FieldAccess::WriteOnly:
      reg.writeOnly |= mask;
      break;
    case FieldAccess::Reserved:
      reg.reserved |= mask;
      break;
    case FieldAccess::ReadWrite:
      break;
  }
  // Neighbouring reserved bits are one reserved field.
  if (access == FieldAccess::Reserved && !reg.fields.empty() &&
      reg.fields.back().name == kReservedField && reg.fields.back().bitHigh + 1u == low) {
    // Example: reserved 2..3 followed by reserved 4..5 becomes one reserved field 2..5.
    reg.fields.back().bitHigh = static_cast<uint8_t>(high);
    return;
  }
  FieldSource field;
  // Reserved fields always take kReservedField as their name, whatever name is passed, and that
  // name is what the merge above looks for.
  field.name = access == FieldAccess::Reserved ? std::string(kReservedField) : std::move(name);
  field.bitLow = static_cast<uint8_t>(low);
  field.bitHigh = static_cast<uint8_t>(high);
  reg.fields.push_back(std::move(field));
}

// Reserved and write-only bits read as 0, so their reset value is 0 too.
void KeepResetInHeldBits(RegisterSource& reg) {
  // Clears the reset value in reserved and write-only bits, so only the bits that can hold a value
  // keep one.
  reg.resetValue &= ~(reg.reserved | reg.writeOnly);
}

}  // namespace

uint32_t BitMask(unsigned low, unsigned high) {
  // Example: BitMask(2, 4) gives 0x1F & ~0x3 = 0x1C. The high >= 31 case avoids shifting by 32.
  const uint32_t upTo = high >= 31 ? 0xFFFFFFFFu : (1u << (high + 1)) - 1;
  return upTo & ~((1u << low) - 1);
}

void ShapeAsPart(RegisterSource& reg, const RegisterSource& shape, std::string_view fieldName,
                 uint8_t valueLow, uint8_t valueHigh) {
  // The masks and reset value are copied too, so reg ends up with shape's reset rather than its
  // own.
  reg.fields = shape.fields;
  reg.readOnly = shape.readOnly;
  reg.writeOnly = shape.writeOnly;
  reg.reserved = shape.reserved;
  reg.resetValue = shape.resetValue;
  for (FieldSource& field : reg.fields) {
    // Every field with that name gets the range; the other fields keep the ranges that shape had.
    if (field.name != fieldName) continue;
    field.combineLow = valueLow;
    field.combineHigh = valueHigh;
  }
}

RegisterSource DescribedRegister(std::string name, std::initializer_list<FieldLayout> fields,
                                 uint32_t resetValue, unsigned bits) {
  RegisterSource reg;
  reg.name = std::move(name);
  unsigned next = 0;
  for (const FieldLayout& layout : fields) {
    // Fields are expected in rising bit order, and a gap before a field becomes a reserved field.
    // For example, fields 0..1 and 4..7 give reserved 2..3.
    if (layout.low > next) AddField(reg, "", next, layout.low - 1u, FieldAccess::Reserved);
    AddField(reg, std::string(layout.name), layout.low, layout.high, layout.access);
    next = layout.high + 1u;
  }
  // Bits above the last field, up to bits - 1, become one trailing reserved field.
  if (next < bits) AddField(reg, "", next, bits - 1, FieldAccess::Reserved);
  reg.resetValue = resetValue;
  KeepResetInHeldBits(reg);
  return reg;
}

RegisterSource RandomRegister(Prng& rng, std::string name, unsigned bits) {
  RegisterSource reg;
  reg.name = std::move(name);
  std::set<std::string> used;
  const unsigned widest = bits <= 8 ? 4 : 12;
  unsigned low = 0;
  while (low < bits) {
    // A field is 1 to widest bits wide (4 for registers of 8 bits or fewer, otherwise 12), and the
    // last field is clipped to the bits that remain.
    const unsigned width = std::min(bits - low, rng.Between(1, widest));
    const unsigned high = low + width - 1;
    const uint32_t kind = rng.Between(0, 99);
    // Of the draws 0..99, 12 make a reserved field, 12 read-only, 6 write-only and 70 read-write.
    FieldAccess access = kind < 12   ? FieldAccess::Reserved
                         : kind < 24 ? FieldAccess::ReadOnly
                         : kind < 30 ? FieldAccess::WriteOnly
                                     : FieldAccess::ReadWrite;
    // A register of reserved bits only describes nothing.
    if (access == FieldAccess::Reserved && low == 0 && high == bits - 1)
      access = FieldAccess::ReadWrite;
    std::string fieldName(rng.Pick(FieldWords()));
    // A taken name is replaced by a fresh pick with a counter appended until the name is unused.
    // Reserved names are not recorded, because AddField renames those fields anyway.
    for (int n = 1; used.contains(fieldName); ++n)
      fieldName = std::string(rng.Pick(FieldWords())) + std::to_string(n);
    if (access != FieldAccess::Reserved) used.insert(fieldName);
    AddField(reg, fieldName, low, high, access);
    low = high + 1;
  }
  // The random reset is cut to the register's width, and 40 percent of registers then reset to 0.
  reg.resetValue = static_cast<uint32_t>(rng.Next()) & BitMask(0, bits - 1);
  if (rng.Chance(40)) reg.resetValue = 0;
  KeepResetInHeldBits(reg);
  return reg;
}

}  // namespace vorlik::datagen
