// What the fuzz targets insist on besides not crashing: a broken promise stops the run at once.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#define VORLIK_FUZZ_CHECK(condition)    \
  do {                                  \
    if (!(condition)) __builtin_trap(); \
  } while (false)

namespace vorlik::regdesk::fuzz {

inline std::string_view AsText(const uint8_t* data, size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

}  // namespace vorlik::regdesk::fuzz
