#include "libs/comm/simulator/chip_model.h"

#include <span>

#include "common/comm/ic_types.h"
#include "libs/comm/simulator/chip_model_codec.h"
#include "platform/core/embedded_resource.h"

namespace vorlik::commlib::sim {

// The generated models, one per built-in description, under the chip's IC type.
std::span<const platform::EmbeddedResource> ChipModelResources();

namespace {

constexpr uint8_t kRevision = 1;
// Families with this high nibble in register 0x000F have a 32-bit register map.
constexpr uint8_t kRegister32Family = 0x30;

// A chip the register tool has no description of still identifies itself.
ChipModel IdentificationOnly(const comm::IcTypeInfo& info) {
  ChipModel model;
  model.icType = info.icType;
  model.registers = {
      {kId0Address, info.id0, 0xFF},
      {kId1Address, static_cast<uint8_t>(info.id1Family | kRevision), 0xFF},
  };
  model.hasRegister32Map = info.id1Family == kRegister32Family;
  return model;
}

}  // namespace

std::optional<ChipModel> BuiltInChipModel(int icType) {
  const comm::IcTypeInfo* info = comm::FindIcType(icType);
  if (!info) return std::nullopt;
  const auto bytes = platform::FindEmbeddedResource(ChipModelResources(), "CHIPMODEL", icType);
  if (!bytes) return IdentificationOnly(*info);
  std::optional<ChipModel> model = DecodeChipModel(*bytes);
  if (!model || model->icType != icType) return IdentificationOnly(*info);
  return model;
}

}  // namespace vorlik::commlib::sim
