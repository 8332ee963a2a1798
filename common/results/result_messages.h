// Result codes as the user sees them: the message of each code and the status-bar text.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace vorlik::results {

struct ResultMessage {
  int32_t code;
  std::string_view text;
};

inline constexpr size_t kResultMessageCount = 1003;

// Sorted by code.
const std::array<ResultMessage, kResultMessageCount>& ResultMessageTable();

// The message of a code; empty when the code is unknown.
std::string_view LookupResultMessage(int32_t code);

// What the status bar shows for a result: "OK" for success, otherwise the message and the code
// as "%s ErrorCode:0x%X" (a negative code shows all eight hexadecimal digits).
std::string ResultStatusText(int32_t code);

}  // namespace vorlik::results
