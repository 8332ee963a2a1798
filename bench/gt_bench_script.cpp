/*
 * Builds GT script text for the benchmarks and cuts it into line-aligned pieces. A Numbers
 * generator with a fixed seed drives every choice, so GenerateGtScript gives the same text for the
 * same size. Each loop round appends one pseudo-statement from Statement and one register entry
 * from Entry, plus a comment line in rounds 0 and 8 of every 16. The size is checked only before a
 * round, so the script ends on a whole round and can run past `size`. SplitIntoPieces then cuts
 * such text after line ends.
 */
#include "bench/gt_bench_script.h"

#include <cstdint>
#include <cstdio>

namespace vorlik::bench {

namespace {

// A fixed linear congruential sequence: the same script on every machine.
class Numbers {
 public:
  uint32_t Next(uint32_t bound) {
    // Unsigned 64-bit arithmetic wraps modulo 2^64, so the sequence never overflows into undefined
    // behaviour.
    state_ = state_ * 6364136223846793005ull + 1442695040888963407ull;
    // Keeps the top 31 bits and reduces them by `bound`, which must not be 0.
    return static_cast<uint32_t>(state_ >> 33) % bound;
  }

 private:
  uint64_t state_ = 0x5EED;
};

std::string Line(const char* format, auto... values) {
  // Every format here stays well under 128 bytes, so snprintf never cuts a line.
  char text[128];
  std::snprintf(text, sizeof text, format, values...);
  return text;
}

// Statements are written at the start of their lines, as users write them.
std::string Statement(Numbers& n) {
  // Fourteen choices: cases 0 to 12 and the default for 13.
  switch (n.Next(14)) {
    case 0:
      // Adding 1 keeps every delay at least 1: here 1 to 99999.
      return Line("//DELAY(%u)\r\n", 1 + n.Next(99999));
    case 1:
      return Line("//DELAY(%u, 1)\r\n", 1 + n.Next(9999));
    case 2:
      return Line("//DELAY_XUS(%u)\r\n", 1 + n.Next(999));
    case 3:
      return Line("//READ(0x%02X),\r\n", n.Next(256));
    case 4:
      return Line("//AIREAD(%u, 0x%02X)\r\n", 1 + n.Next(64), n.Next(256));
    case 5:
      return Line("//NAREAD(%u, 0x%02X)\r\n", 1 + n.Next(64), n.Next(256));
    case 6:
      return Line("//AIREAD32(%u, 0x%08X)\r\n", 1 + n.Next(16), n.Next(0x7FFFFFFF));
    case 7:
      return Line("//NAREAD32(%u, 0x%08X)\r\n", 1 + n.Next(16), n.Next(0x7FFFFFFF));
    case 8:
      return Line("//IREAD(0x%02X, 1, 2, 3)\r\n", n.Next(256));
    case 9:
      return Line("//FREAD(0x%02X, 0x10, 0x20)\r\n", n.Next(256));
    case 10:
      return Line("//IREAD32(0x%08X, 1, 2)\r\n", n.Next(0x7FFFFFFF));
    case 11:
      return Line("//FREAD32(0x%08X, 7)\r\n", n.Next(0x7FFFFFFF));
    case 12:
      return Line("//POLLING(0x%04X, 0x%02X, 0x%02X),\r\n", n.Next(0x10000), n.Next(256),
                  n.Next(256));
    default:
      // The added 0x10000 keeps this address at 0x10000 or more, so it always needs eight digits,
      // unlike case 12.
      return Line("//POLLING(0x%08X, 0x%08X, 0x%08X),\r\n", 0x10000 + n.Next(0x7FFF0000),
                  n.Next(0x7FFFFFFF), n.Next(0x7FFFFFFF));
  }
}

std::string Entry(Numbers& n) {
  // The leading number equals the line's count of comma-separated fields, itself included: 4,
  // _AUTOINC, a, b makes four.
  switch (n.Next(4)) {
    case 0:
      return Line("4, _AUTOINC, 0x%02X, 0x%02X,\r\n", n.Next(256), n.Next(256));
    case 1:
      return Line("6, _NON_AUTOINC, 0x%02X, %u, %u, %u,\r\n", n.Next(256), n.Next(256), n.Next(256),
                  n.Next(256));
    case 2:
      return Line("4, _AUTOINC_32, 0x%08X, 0x%08X,\r\n", n.Next(0x7FFFFFFF), n.Next(0x7FFFFFFF));
    default:
      return Line("5, _NON_AUTOINC_BIT, 0x%02X, 0x%02X, 0x%02X,\r\n", n.Next(256), n.Next(256),
                  n.Next(256));
  }
}

}  // namespace

std::string GenerateGtScript(size_t size) {
  Numbers n;
  std::string script;
  // The loop stops only after passing `size`, so room beyond it is reserved.
  script.reserve(size + 128);
  for (uint32_t block = 0; script.size() < size; ++block) {
    // Line comments fall in blocks 0, 16, 32 and block comments in 8, 24, 40.
    if (block % 16 == 0) script += Line("// block %u: clock and PLL set-up\r\n", block);
    if (block % 16 == 8) script += Line("/* block %u: pads */\r\n", block);
    script += Statement(n);
    script += Entry(n);
  }
  return script;
}

std::vector<std::string> SplitIntoPieces(const std::string& script, size_t size) {
  std::vector<std::string> pieces;
  for (size_t start = 0; start < script.size();) {
    // Each piece runs to the first newline at or after `size` bytes in; past the end, find gives
    // npos and the rest becomes the last, shorter piece.
    size_t end = script.find('\n', start + size);
    // Keeping the '\n' in its piece means the pieces join back into the script exactly.
    end = end == std::string::npos ? script.size() : end + 1;
    pieces.push_back(script.substr(start, end - start));
    start = end;
  }
  return pieces;
}

}  // namespace vorlik::bench
