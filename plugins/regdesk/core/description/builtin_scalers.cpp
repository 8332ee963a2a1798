/*
 * Holds the built-in controller rows, expanded from builtin_scalers.inc through
 * VORLIK_BUILTIN_SCALER, and finds a row by scaler id.
 */
#include "plugins/regdesk/core/description/builtin_scalers.h"

namespace vorlik::regdesk {

namespace {

constexpr BuiltInScaler kBuiltInScalers[] = {
#define VORLIK_BUILTIN_SCALER(id, text, table32, pages32) {id, text, table32, pages32},
#include "plugins/regdesk/core/description/builtin_scalers.inc"
#undef VORLIK_BUILTIN_SCALER
};

}  // namespace

std::span<const BuiltInScaler> BuiltInScalers() {
  return kBuiltInScalers;
}

// Returns the first row with the id, or null when none has it.
const BuiltInScaler* FindBuiltInScaler(int32_t scalerId) {
  for (const BuiltInScaler& scaler : kBuiltInScalers)
    if (scaler.scalerId == scalerId) return &scaler;
  return nullptr;
}

}  // namespace vorlik::regdesk
