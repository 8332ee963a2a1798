// What the fuzz targets insist on besides not crashing: a broken promise stops the run at once.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#define VORLIK_FUZZ_CHECK(condition)    \
  do {                                  \
    if (!(condition)) __builtin_trap(); \
  } while (false)

namespace vorlik::commlib::fuzz {

// The IC types with a generated chip model, in the order of the built-in controller table. The
// first byte of a state-file input picks one of them (modulo their count), so seeds and
// findings keep naming the same chip.
inline constexpr std::array kModelIcTypes = {
#define VORLIK_BUILTIN_SCALER(scalerId, description, table32, pages32) scalerId,
#include "plugins/regdesk/core/description/builtin_scalers.inc"
#undef VORLIK_BUILTIN_SCALER
};

inline std::string_view AsText(const uint8_t* data, size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

}  // namespace vorlik::commlib::fuzz
