// The built-in controller descriptions, embedded at build time by the data generator's output,
// and the register tool's one registry of loaded descriptions; built into vorlik_regdesk_data.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "platform/core/embedded_resource.h"
#include "platform/core/user_prompt.h"
#include "plugins/regdesk/core/description/scaler_info.h"

namespace vorlik::regdesk {

// The description texts ("READALLDATA") and 32-bit page tables ("READALLDATA_32BIT") under the
// numbers of builtin_scalers.inc.
std::span<const platform::EmbeddedResource> BuiltInResources();

// The plug-in's registry (scaler_registry.h), over BuiltInResources().
bool LoadScalerById(int32_t scalerId, platform::UserPrompt& prompt);
const ScalerInfo* FindScaler(std::string_view scalerName);
void ClearScalers();

}  // namespace vorlik::regdesk
