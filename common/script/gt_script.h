// GT scripts: the register command-script text that every deliverable writes, keeps and runs, and
// its translation into a command table for RunCmdTable (cmd_table.h).
//
// A script is made of entries (length, mode, address, values: `4, _AUTOINC, 0x9F, 0x00,`),
// comments, and pseudo-statements written as line comments (`//DELAY(100)`, `//READ(0xAC)`,
// `//POLLING(0x12, 0x73, 0x05),` ...), which the translation rewrites into special entries
// (length 0) before it reads the values.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "platform/core/user_prompt.h"

namespace vorlik::script {

// Results of the translation; their messages are in the host's result table.
inline constexpr int32_t kGtCmdIllegal = 0x1600;       // "GT cmd is illegal!"
inline constexpr int32_t kGtNoCmd = 0x1601;            // "No cmd!"
inline constexpr int32_t kGtValuesNotEnough = 0x1602;  // "Values to write is not enough!"
inline constexpr int32_t kGtOutOfBuffer = 0x1605;      // "Out of buffer!"
inline constexpr int32_t kGtRegisterNotOneByte = 0x1607;  // "GT is illegal, register should be one byte!"

// The translation's working stream of values never grows beyond this.
inline constexpr size_t kGtStreamCapacity = 65536;
// ConvertGtToBytes takes at most this many values.
inline constexpr size_t kGtBytesCapacity = 256;

// Translates GT text (case-insensitive) into a command table. `delayRatio` divides the
// milliseconds of //DELAY(n) (a ratio of 0 is taken as 1). The table goes to `out`; bytes beyond
// its size are counted but not written. `outLength` receives the table's full size on success and
// with kGtOutOfBuffer, 0 otherwise. A pseudo-statement with bad parameters (a number beyond 32
// bits included) is reported to `prompt` with its message and left in the text as a comment,
// together with every later statement of the same keyword; the translation goes on. A number
// beyond 32 bits in an entry gives kGtCmdIllegal, a value above 0xFFFF in an entry that is not a
// 32-bit one kGtRegisterNotOneByte (a value up to 0xFFFF keeps its low byte).
int32_t ConvertGtToCmdTable(std::string_view text, int32_t delayRatio, std::span<uint8_t> out,
                            size_t& outLength, platform::UserPrompt& prompt);

// Reads the values of `text` into the GT byte stream (one byte per value, four bytes after the
// wide-value marker for wide values and 32-bit entries), for callers that walk entries
// themselves. No upper-casing and no pseudo-statements: mode symbols must be written in capitals.
// Returns the number of stream bytes, or 0 when the text holds no value, a number beyond 32 bits,
// or the stream would not fit into `stream`.
size_t TokenizeGt(std::string_view text, std::span<uint8_t> stream);

// Reads a plain comma-separated list of byte values (decimal or 0x-hexadecimal; other words are
// dropped) into `out`. Returns the number of values, at most kGtBytesCapacity (later values are
// ignored), or 0 when a value is above 255.
size_t ConvertGtToBytes(std::string_view text, std::span<uint8_t, kGtBytesCapacity> out);

}  // namespace vorlik::script
