// Making one register: its fields and the masks and reset value they imply.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include "tools/datagen/controller_source.h"
#include "tools/datagen/prng.h"

namespace vorlik::datagen {

enum class FieldAccess { ReadWrite, ReadOnly, WriteOnly, Reserved };

struct FieldLayout {
  std::string_view name;
  uint8_t low;
  uint8_t high;
  FieldAccess access = FieldAccess::ReadWrite;
};

inline constexpr std::string_view kReservedField = "Reserved";

// A register with the given fields; bits no field names are reserved. The reset value keeps only
// the bits that can hold one.
RegisterSource DescribedRegister(std::string name, std::initializer_list<FieldLayout> fields,
                                 uint32_t resetValue = 0, unsigned bits = 8);

// A register of `bits` bits split into random fields (1 to 4 of them for 8 bits), a few of them
// read-only, write-only or reserved, with a random reset value.
RegisterSource RandomRegister(Prng& rng, std::string name, unsigned bits);

// Gives `reg` the fields, masks and reset value of `shape`, and marks its fields named
// `fieldName` as holding bits valueLow..valueHigh of a combined value.
void ShapeAsPart(RegisterSource& reg, const RegisterSource& shape, std::string_view fieldName,
                 uint8_t valueLow, uint8_t valueHigh);

uint32_t BitMask(unsigned low, unsigned high);

}  // namespace vorlik::datagen
