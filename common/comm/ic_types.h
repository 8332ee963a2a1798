// The controller families the host recognises: how the two identification registers (0x0000 and
// 0x000F) name an IC type, whether the tools support it, and its model name. The model name is
// also the name under which the register tool's built-in descriptions are found.
#pragma once

#include <cstdint>
#include <string_view>

namespace vorlik::comm {

enum class IcSupport { Unknown = 0, Supported = 1, Unsupported = 2 };

struct IcTypeInfo {
  int icType;
  uint8_t id0;        // register 0x0000
  uint8_t id1Family;  // high four bits of register 0x000F; the low four are the revision
  std::string_view modelName;
  IcSupport support;
};

// IC type before the first identification.
inline constexpr int kInitialIcType = 42;

const IcTypeInfo* FindIcType(int icType);
// 0 when the two bytes name no known family.
int IdentifyIcType(uint8_t id0, uint8_t id1);
IcSupport SupportOf(int icType);
// Empty for an unknown IC type.
std::string_view ModelNameOf(int icType);

}  // namespace vorlik::comm
