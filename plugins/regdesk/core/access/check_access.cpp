// The accesses of the register check and the MDIO window: byte writes into 32-bit words, windowed
// 24-bit addresses and the MDIO register set.
#include "plugins/regdesk/core/access/register_access.h"

namespace vorlik::regdesk {

namespace {

// The two MDIO register sets sit at fixed bases. Every MDIO register used below is an offset from
// the chosen base.
constexpr uint16_t MdioBase(bool secondSet) { return secondSet ? 0xDF54 : 0x7F54; }

}  // namespace

int32_t RegisterAccess::ReadModifyWrite32(uint32_t address, uint8_t value, uint8_t mask,
                                          uint8_t& readBack) const {
  // Aligns down to the 32-bit word. Address 0x1236 gives word 0x1234 and byte index 2.
  const uint32_t word = address & 0xFFFC;
  uint8_t bytes[4] = {};
  // The word is addressed once before its four bytes are read.
  if (int32_t result = comm_.ReadRegEx(word, &bytes[0])) return result;
  for (uint32_t i = 0; i < 4; ++i)
    if (int32_t result = comm_.ReadRegEx(word + i, &bytes[i])) return result;
  uint8_t& target = bytes[address & 3];
  // Mask bits keep the old bits, and value supplies the rest. Old 0x5A, mask 0xF0 and value 0x03
  // give 0x50 | 0x03 = 0x53.
  target = static_cast<uint8_t>(value | (mask & target));
  // All four bytes are written back in order, not only the changed one. The first failing call's
  // result is returned.
  for (uint32_t i = 0; i < 4; ++i)
    if (int32_t result = comm_.WriteRegEx(word + i, bytes[i])) return result;
  uint8_t first = 0;
  // The address is read once before ReadBack, and that value is not used. ReadBack's result is
  // what the method returns.
  if (int32_t result = comm_.ReadRegEx(address, &first)) return result;
  return ReadBack(static_cast<uint16_t>(address), value, mask, readBack);
}

int32_t RegisterAccess::WindowRead(uint32_t address24, uint16_t base, uint8_t& value) const {
  // The 24-bit address goes out low byte first, at base-1, then base-2, then base-3 through the
  // 0xF0 mask. For 0x123456 that is 0x56, 0x34, 0x12. Evaluation stops at the first nonzero
  // result.
  int32_t result = comm_.WriteRegEx(base - 1, address24 & 0xFF);
  if (result || (result = comm_.WriteRegEx(base - 2, (address24 >> 8) & 0xFF)) ||
      (result = comm_.WriteRegBitEx(base - 3, 0xF0, (address24 >> 16) & 0xFF)))
    return result;
  // The data byte is read at base itself once the address is set.
  return comm_.ReadRegEx(base, &value);
}

int32_t RegisterAccess::WindowWrite(uint32_t address24, uint16_t base, uint8_t value) const {
  // Sets the address exactly as WindowRead does, then writes the data byte at base.
  int32_t result = comm_.WriteRegEx(base - 1, address24 & 0xFF);
  if (result || (result = comm_.WriteRegEx(base - 2, (address24 >> 8) & 0xFF)) ||
      (result = comm_.WriteRegBitEx(base - 3, 0xF0, (address24 >> 16) & 0xFF)))
    return result;
  return comm_.WriteRegEx(base, value);
}

int32_t RegisterAccess::MdioRead(bool secondSet, uint16_t reg, uint16_t& value) const {
  const uint16_t base = MdioBase(secondSet);
  uint8_t low = 0, high = 0;
  // The register number goes to base+4 and base+5, and the control at base+10 is written 1 before
  // the value is read and 0 after. Each call runs only if the one before returned 0.
  int32_t result = comm_.WriteRegEx(base + 4, reg & 0xFF);
  if (result || (result = comm_.WriteRegEx(base + 5, reg >> 8)) ||
      (result = comm_.WriteRegBitEx(base + 10, 0xFC, 1)) ||
      (result = comm_.ReadRegEx(base + 8, &low)) || (result = comm_.ReadRegEx(base + 9, &high)) ||
      (result = comm_.WriteRegBitEx(base + 10, 0xFC, 0)))
    return result;
  // Joins the two bytes: low 0x34 and high 0x12 give 0x1234.
  value = static_cast<uint16_t>(low | (high << 8));
  return 0;
}

int32_t RegisterAccess::MdioWrite(bool secondSet, uint16_t reg, uint16_t value) const {
  const uint16_t base = MdioBase(secondSet);
  // The register number goes to base+4 and base+5, and the value to base+6 and base+7, each as low
  // then high byte, before the control at base+10 is written 3.
  int32_t result = comm_.WriteRegEx(base + 4, reg & 0xFF);
  if (result || (result = comm_.WriteRegEx(base + 5, reg >> 8)) ||
      (result = comm_.WriteRegEx(base + 6, value & 0xFF)) ||
      (result = comm_.WriteRegEx(base + 7, value >> 8)) ||
      (result = comm_.WriteRegBitEx(base + 10, 0xFC, 3)))
    return result;
  // The clock register is toggled three times to shift the frame out.
  for (uint8_t clock : {6, 7, 6, 7, 6, 7})
    if ((result = comm_.WriteRegEx(base, clock))) return result;
  // Control is set back to 0 after the clock writes, matching the end of MdioRead.
  return comm_.WriteRegBitEx(base + 10, 0xFC, 0);
}

}  // namespace vorlik::regdesk
