// Rewriting the pseudo-statements of upper-cased GT text into special entries.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/core/user_prompt.h"

namespace vorlik::script {

// Rewrites, keyword after keyword over the whole text: DELAY, DELAY_XUS, the READ family, then
// POLLING. A statement with bad parameters is reported to `prompt` and ends its keyword's rewrite.
// Each keyword takes one pass over the text, so the cost grows with the text's length only.
std::string RewritePseudoStatements(std::string_view text, int32_t delayRatio,
                                    platform::UserPrompt& prompt);

}  // namespace vorlik::script
