// A step's result text and its check against the expected bit pattern written in the step:
// `8'b0101XXXX` for one byte read, `32'b00000000_00000000_00000000_1010XXXX` for one 32-bit
// value read by Read32BitRegsEx; `X` accepts either bit.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace vorlik::scriptor {

inline constexpr int32_t kCheckReadValueFail = 0x1608;  // "Check Read Value Fail!"

struct ReadOutcome {
  std::string text;  // "OK", "0x5A,", "0x00A1B2C3" ...
  bool checkFailed = false;
};

// `checking`: "Check Read Result" or "Stop When Read Result Check Fail" is set; without it only
// an exact pattern gives "OK" and nothing fails.
ReadOutcome EvaluateReadResult(std::string_view step, uint8_t firstOpcode,
                               std::span<const uint8_t> bytes, bool checking);

// Every byte as "0x%02X,".
std::string PerByteText(std::span<const uint8_t> bytes);

// The opcodes whose result the step's result row shows.
bool IsReadingOpcode(uint8_t opcode);

}  // namespace vorlik::scriptor
