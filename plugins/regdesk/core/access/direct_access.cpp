/*
 * Routes single-byte reads and writes either to the MCU operations, which get only the low address
 * byte, or to the extended register operations, as comm::IsMcuAddress decides. It also writes
 * 32-bit words with a read-back. Masked byte writes rely on the device's bit-write calls. The word
 * write merges the kept bits itself from a prior read, then compares only the unmasked bits.
 */
#include "plugins/regdesk/core/access/direct_access.h"

#include "common/comm/comm_ids.h"
#include "plugins/regdesk/core/access/register_access.h"

namespace vorlik::regdesk {

int32_t ReadRegister(CLxComm& comm, uint16_t address, uint8_t& value) {
  return comm::IsMcuAddress(address) ? comm.ReadMcuReg(address & 0xFF, &value)
                                     : comm.ReadRegEx(address, &value);
}

int32_t WriteRegister(CLxComm& comm, uint16_t address, uint8_t value, uint8_t keepMask) {
  const bool mcu = comm::IsMcuAddress(address);
  if (keepMask == 0)
    return mcu ? comm.WriteMcuReg(address & 0xFF, value) : comm.WriteRegEx(address, value);
  // Kept bits are cleared from the value, so the bit-write only sets bits outside the mask: value
  // 0xAB with keepMask 0xF0 gives 0x0B.
  const uint8_t setBits = value & ~keepMask;
  return mcu ? comm.WriteMcuRegBit(address & 0xFF, keepMask, setBits)
             : comm.WriteRegBitEx(address, keepMask, setBits);
}

int32_t WriteWord32(CLxComm& comm, uint32_t address, uint32_t value, uint32_t keepMask,
                    uint32_t& readBack) {
  uint32_t current = 0;
  if (keepMask != 0)
    if (int32_t result = comm.Read32BitRegEx(address, &current)) return result;
  if (int32_t result = comm.Write32BitRegEx(address, (current & keepMask) | (value & ~keepMask)))
    return result;
  if (int32_t result = comm.Read32BitRegEx(address, &readBack)) return result;
  // With keepMask 0xFF, value 0x12345600 and readBack 0x12345678 differ only in 0x78, which the
  // mask hides, so the result is 0.
  return ((readBack ^ value) & ~keepMask) == 0 ? 0 : kResultNotWritable;
}

}  // namespace vorlik::regdesk
