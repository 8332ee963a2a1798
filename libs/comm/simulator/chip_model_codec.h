// The bytes of a chip model: the controller-data generator writes them, Comm.so embeds them and
// reads them back when the simulated monitor starts. Little-endian, counted lists, no padding.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "libs/comm/simulator/chip_model.h"

namespace vorlik::commlib::sim {

std::string EncodeChipModel(const ChipModel& model);
// nullopt for bytes that are not a whole model of this layout.
std::optional<ChipModel> DecodeChipModel(std::span<const uint8_t> bytes);

}  // namespace vorlik::commlib::sim
