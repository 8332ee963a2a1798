#include "chip_model.h"

#include "ic_types.h"

namespace vorlik::commlib::sim {

namespace {

constexpr uint8_t kRevision = 1;
// Families with this high nibble in register 0x000F have a 32-bit register map.
constexpr uint8_t kRegister32Family = 0x30;

}  // namespace

std::optional<ChipModel> BuiltInChipModel(int icType) {
  const comm::IcTypeInfo* info = comm::FindIcType(icType);
  if (!info) return std::nullopt;
  ChipModel model;
  model.icType = icType;
  model.registers = {
      {kId0Address, info->id0, 0xFF},
      {kId1Address, static_cast<uint8_t>(info->id1Family | kRevision), 0xFF},
  };
  model.hasRegister32Map = info->id1Family == kRegister32Family;
  return model;
}

}  // namespace vorlik::commlib::sim
