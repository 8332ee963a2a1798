// Which controllers have a built-in description, and under which resource numbers it is
// embedded. The rows are in builtin_scalers.inc, shared with the data generator and the build.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace vorlik::regdesk {

inline constexpr std::string_view kDescriptionResourceType = "READALLDATA";
inline constexpr std::string_view kTable32ResourceType = "READALLDATA_32BIT";

struct BuiltInScaler {
  int32_t scalerId;
  int textResource;
  int table32Resource;  // 0: the controller has no 32-bit map
  uint32_t page32Count;
};

std::span<const BuiltInScaler> BuiltInScalers();
const BuiltInScaler* FindBuiltInScaler(int32_t scalerId);

}  // namespace vorlik::regdesk
