// Data built into a program or plug-in and looked up by (type, number). The tables are generated
// at build time by vorlik_embed_resources() (cmake/EmbedResources.cmake).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace vorlik::platform {

struct EmbeddedResource {
  const char* type;
  int number;
  const unsigned char* data;
  size_t size;
};

// The bytes of the first entry of `type` (compared without case) and `number`.
std::optional<std::span<const uint8_t>> FindEmbeddedResource(
    std::span<const EmbeddedResource> table, std::string_view type, int number);

}  // namespace vorlik::platform
