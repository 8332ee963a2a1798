#include "common/results/result_messages.h"

#include <algorithm>
#include <cstdio>

namespace vorlik::results {

std::string_view LookupResultMessage(int32_t code) {
  const auto& table = ResultMessageTable();
  auto it = std::lower_bound(table.begin(), table.end(), code,
                             [](const ResultMessage& entry, int32_t c) { return entry.code < c; });
  return it != table.end() && it->code == code ? it->text : std::string_view{};
}

std::string ResultStatusText(int32_t code) {
  if (code == 0) return "OK";
  char number[16];
  std::snprintf(number, sizeof number, "%X", static_cast<uint32_t>(code));
  std::string text(LookupResultMessage(code));
  return text + " ErrorCode:0x" + number;
}

}  // namespace vorlik::results
