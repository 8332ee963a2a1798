// What a register argument ADDR names: a 16-bit address (a number, as the commands always took),
// a Read All key of a port index or an OSD/USB entry byte, or a 32-bit map register written as
// its key "0x%08X".
#pragma once

#include <CLI/CLI.hpp>

#include <cstdint>
#include <optional>
#include <string_view>

#include "plugins/regdesk/core/access/register_key.h"
#include "plugins/regdesk/core/description/scaler_info.h"
#include "plugins/regdesk/core/fields/field_register.h"

namespace vorlik::cli {

struct Target {
  enum class Kind { kAddress, kKey, kWord32 } kind;
  uint32_t address = 0;
  regdesk::RegisterKey key;
};

std::optional<Target> ParseTarget(std::string_view text);

// How the register database keys the target: OSD entry bytes are kind 4, USB entry bytes kind 5.
regdesk::FieldRegisterKey DatabaseKeyOf(const Target& target, const regdesk::ScalerInfo& info);

// Accepts what ParseTarget reads; names the forms when it refuses.
CLI::Validator TargetCheck();

}  // namespace vorlik::cli
