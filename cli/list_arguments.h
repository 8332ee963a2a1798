// Lists the command line takes as one argument: page lists and hexadecimal bytes.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vorlik::cli {

struct PageRange {
  int64_t first, last;
};

// A 32-bit page's first register is its ID * 256, so no page ID is larger.
inline constexpr int64_t kLastPageId = 0xFFFFFF;

// "0x10-0x1F,0xFF": numbers (ParseNumber) and FIRST-LAST ranges separated by commas; no value
// for an empty item, a range that runs backwards or a page beyond kLastPageId.
std::optional<std::vector<PageRange>> ParsePageList(std::string_view list);

// "05 AC", "05,AC", "0x05 0xAC" or "05AC": pairs of hexadecimal digits, a single digit alone
// being one byte; no value for anything else.
std::optional<std::vector<uint8_t>> ParseHexBytes(const std::vector<std::string>& words);

}  // namespace vorlik::cli
