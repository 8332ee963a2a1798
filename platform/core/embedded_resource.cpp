/*
 * Looks resources up in a caller's table by number and type name, comparing type names without
 * regard to letter case.
 */
#include "platform/core/embedded_resource.h"

#include <algorithm>
#include <cctype>

namespace vorlik::platform {
namespace {

bool SameType(std::string_view left, std::string_view right) {
  return std::ranges::equal(left, right, [](char a, char b) {
    return std::tolower(static_cast<unsigned char>(a)) ==
           std::tolower(static_cast<unsigned char>(b));
  });
}

}  // namespace

std::optional<std::span<const uint8_t>> FindEmbeddedResource(
    std::span<const EmbeddedResource> table, std::string_view type, int number) {
  for (const EmbeddedResource& entry : table) {
    // Entries with a null type are skipped; the first match wins, so a later entry with the same
    // number and type is never returned.
    if (entry.number == number && entry.type && SameType(entry.type, type)) {
      return std::span<const uint8_t>(entry.data, entry.size);
    }
  }
  return std::nullopt;
}

}  // namespace vorlik::platform
