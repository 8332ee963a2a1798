// The Read All keys that name a register in dumps, compare, checks and write-by-key:
// "0x%04X" a plain register, "0x%04X_%02X" a port index, "0x%04X_%04X" a paged port's page and
// index, "0x%04X_%04X_%X" a byte of an OSD or USB entry.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vorlik::regdesk {

enum class KeyForm { kPlain, kPortIndex, kPagedPortIndex, kEntryByte };

struct RegisterKey {
  KeyForm form = KeyForm::kPlain;
  uint16_t address = 0;  // the register, the port's data register, or the block's key address
  uint16_t index = 0;    // port index, page * 256 + index, or the entry address
  uint8_t byte = 0;      // byte of an OSD or USB entry
};

// The key after trimming blanks; no value for any other length or a character out of place.
std::optional<RegisterKey> ParseRegisterKey(std::string_view text);

// "0x%04X": the key of the plain register at `address`.
std::string PlainRegisterKey(uint32_t address);

}  // namespace vorlik::regdesk
