// The page's number fields: Delay Time (6030) and the delay ratio (6031) take any whole number
// that fits 32 bits, negative and 0 included (the run engine refuses a ratio of 0 later).
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace vorlik::scriptor {

inline constexpr char kDelayTimeErrorMessage[] = "Error delay time!";
inline constexpr char kDelayRatioErrorMessage[] = "Error Delay/Sleep value!";

// A signed decimal number with blanks around it allowed. No value for an empty field, anything
// that is not a number ("abc", "12x", "0x10") and a number out of the 32-bit range.
std::optional<int32_t> FieldNumber(std::string_view text);

}  // namespace vorlik::scriptor
