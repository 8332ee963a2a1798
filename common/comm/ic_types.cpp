/*
 * Looks up the recognised IC families in one table, either by type number or by the two
 * identification bytes; from the second byte only the high nibble counts. A type or byte pair that
 * is not in the table yields a null pointer, 0, Unknown or an empty name.
 */
#include "common/comm/ic_types.h"

namespace vorlik::comm {

namespace {

using enum IcSupport;

// Families with a 32-bit register map carry 0x3 in the high nibble of register 0x000F.
constexpr IcTypeInfo kIcTypes[] = {
    {12, 0x1C, 0x10, "TLD1012", Unsupported},
    {30, 0x2E, 0x10, "TLD1830", Unsupported},
    {42, 0x4A, 0x20, "TLD2542", Supported},
    {44, 0x4C, 0x20, "TLD2644", Supported},
    {45, 0x4D, 0x20, "TLD2645", Supported},
    {47, 0x4F, 0x20, "TLD2747", Supported},
    {49, 0x51, 0x20, "TLD2849", Supported},
    {50, 0x52, 0x20, "TLD2850", Supported},
    {51, 0x53, 0x20, "TLD2851", Supported},
    {52, 0x54, 0x20, "TLD2952", Supported},
    {54, 0x56, 0x20, "TLD2954", Unsupported},
    {55, 0x57, 0x30, "TLD3155", Supported},
    {58, 0x5A, 0x30, "TLD3258", Supported},
    {60, 0x5C, 0x30, "TLD3360", Supported},
    {65, 0x61, 0x30, "TLD3565", Supported},
    {71, 0x67, 0x30, "TLD3771", Supported},
    {73, 0x69, 0x20, "TLD3873", Supported},
    {74, 0x6A, 0x30, "TLD3974", Unsupported},
};

}  // namespace

// Linear scan; the table is small and each icType appears in it once.
const IcTypeInfo* FindIcType(int icType) {
  for (const auto& info : kIcTypes)
    if (info.icType == icType) return &info;
  return nullptr;
}

int IdentifyIcType(uint8_t id0, uint8_t id1) {
  for (const auto& info : kIcTypes)
    if (info.id0 == id0 && info.id1Family == (id1 & 0xF0)) return info.icType;
  return 0;
}

IcSupport SupportOf(int icType) {
  const IcTypeInfo* info = FindIcType(icType);
  // A type missing from the table reads as Unknown, which is not the same as Unsupported:
  // Unsupported is reserved for listed families marked so.
  return info ? info->support : Unknown;
}

std::string_view ModelNameOf(int icType) {
  const IcTypeInfo* info = FindIcType(icType);
  return info ? info->modelName : std::string_view{};
}

}  // namespace vorlik::comm
