// Numbers as the tool writes them for people and files: upper-case hexadecimal, zero-padded.
#pragma once

#include <cstdint>
#include <string>

namespace vorlik::platform {

// `value` in at least `digits` upper-case hexadecimal digits, without a prefix:
// HexDigits(0x2A, 4) is "002A", HexDigits(0x12345, 2) is "12345", HexDigits(0) is "0".
std::string HexDigits(uint64_t value, int digits = 1);

}  // namespace vorlik::platform
