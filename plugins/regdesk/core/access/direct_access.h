// Register accesses that need no description: a 16-bit address read or written as it is (the MCU
// page through the MCU operations), and a register of the 32-bit map written and read back.
#pragma once

#include <cstdint>

#include "common/comm/lx_comm.h"

namespace vorlik::regdesk {

// ReadMcuReg(address AND 0xFF) for the MCU page, ReadRegEx(address) for every other page.
int32_t ReadRegister(CLxComm& comm, uint16_t address, uint8_t& value);

// A raw write, nothing read back. Bits set in `keepMask` keep their device value: the bit-write
// operations then get the mask and the other bits of `value`.
int32_t WriteRegister(CLxComm& comm, uint16_t address, uint8_t value, uint8_t keepMask);

// Bits set in `keepMask` keep their device value (read first); the word is then read back into
// `readBack` and the other bits compared, as every byte write by key is: kResultNotWritable when
// they differ.
int32_t WriteWord32(CLxComm& comm, uint32_t address, uint32_t value, uint32_t keepMask,
                    uint32_t& readBack);

}  // namespace vorlik::regdesk
