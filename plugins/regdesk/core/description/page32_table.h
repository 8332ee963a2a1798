// The 32-bit page table that goes with some descriptions.
#pragma once

#include <cstdint>
#include <map>
#include <span>

#include "plugins/regdesk/core/description/scaler_info.h"

namespace vorlik::regdesk {

// Reads the table into `pages` and its page count word into `pageCount`. False (and nothing
// stored) for a wrong magic or version, or a body, name or code list running past the data.
bool ParsePage32Table(std::span<const uint8_t> data, uint32_t& pageCount,
                      std::map<uint32_t, Page32Info>& pages);

}  // namespace vorlik::regdesk
