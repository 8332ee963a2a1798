// The read-back lines Insert adds after a write: for every register a command table writes, a
// delay and a read of that register checked against what the write left in it.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace vorlik::scriptor {

// The delay and read-back lines ("\r\n" ends) for the writes of `table`:
// - WriteReg and WriteRegs: `//READ(0xAA, 8'b...)` per register written (only the last byte when
//   the address does not step on);
// - WriteRegBit: the register with the bits the masks set and clear, the others `X`;
// - the 32-bit writes: `//NAREAD32(1, 0xAAAAAAAA) 32'b...` in the same way, registers 4 apart.
// A bit write that changes no bit, and every other command, gets none.
std::string ReadBackLines(std::span<const uint8_t> table, int32_t delayTime);

}  // namespace vorlik::scriptor
