// Reading a controller description: the text of sections and keys, and the binary 32-bit page
// table that goes with it. Used for the built-in descriptions and for a description file that
// someone maintaining descriptions wants to check.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "platform/core/user_prompt.h"
#include "plugins/regdesk/core/description/scaler_info.h"

namespace vorlik::regdesk {

inline constexpr std::string_view kMessageLoadDataFail = "Load data fail!";
inline constexpr std::string_view kMessageSameScalerName =
    "More than one scaler txt has same scaler name. Ignore it.";
inline constexpr std::string_view kMessageTwoPageSelects =
    "More than one page select register has found!!!!";

// Parses `text` (in the locale's code set, lines ending in CR LF). No value when its ScalerID
// reads 0. A page with two page-select registers is reported to `prompt`; missing keys read as 0
// or empty, missing sections add nothing.
std::optional<ScalerInfo> ParseScalerDescription(std::string_view text,
                                                 platform::UserPrompt& prompt);

// Reads a 32-bit page table into `info.pages32` and its page count word into `info.page32Count`.
// False, with `info` unchanged, for a wrong magic or version, or a body, page name or code list
// running past the data.
bool ReadPage32Table(std::span<const uint8_t> table, ScalerInfo& info);

}  // namespace vorlik::regdesk
