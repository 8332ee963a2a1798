#include "plugins/scriptor/core/page_fields.h"

#include <charconv>

#include "plugins/scriptor/core/src/text_util.h"

namespace vorlik::scriptor {

// Parses a trimmed decimal int32 with an optional leading '+'. Empty text, trailing characters and
// overflow give no value: " +42 " gives 42, "42x" gives none.
std::optional<int32_t> FieldNumber(std::string_view text) {
  std::string_view digits = Trim(text);
  if (digits.starts_with('+')) digits.remove_prefix(1);
  int32_t value = 0;
  auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  if (digits.empty() || error != std::errc() || end != digits.data() + digits.size())
    return std::nullopt;
  return value;
}

}  // namespace vorlik::scriptor
