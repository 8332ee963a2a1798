/*
 * Finds a code's message by binary search over the sorted table and formats the status-bar text
 * from it.
 */
#include "common/results/result_messages.h"

#include <algorithm>

#include "platform/core/text_format.h"

namespace vorlik::results {

std::string_view LookupResultMessage(int32_t code) {
  const auto& table = ResultMessageTable();
  auto it = std::lower_bound(table.begin(), table.end(), code,
                             [](const ResultMessage& entry, int32_t c) { return entry.code < c; });
  return it != table.end() && it->code == code ? it->text : std::string_view{};
}

std::string ResultStatusText(int32_t code) {
  if (code == 0) return "OK";
  std::string text(LookupResultMessage(code));
  // Casting to unsigned prints -2 as FFFFFFFE; an unknown code's empty message makes the text
  // start with a space.
  return text + " ErrorCode:0x" + platform::HexDigits(static_cast<uint32_t>(code));
}

}  // namespace vorlik::results
