// The straightforward way to translate GT text: every pseudo-statement found is rewritten by a
// search and replace over the whole text, as the rewrite rules were first written down. Each
// statement costs a pass over the text, so a script's cost grows with its size times its number
// of statements. Kept here only as the benchmark's reference: the library's single-pass rewrite
// must give the same bytes on well-formed scripts, at a cost that grows with the size alone.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "platform/core/user_prompt.h"

namespace vorlik::bench {

int32_t NaiveConvertGtToCmdTable(std::string_view text, int32_t delayRatio, std::span<uint8_t> out,
                                 size_t& outLength, platform::UserPrompt& prompt);

}  // namespace vorlik::bench
