// The byte layout of every command of a command table.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace vorlik::script {

struct CommandShape {
  size_t length;        // bytes of the command in the table
  bool reads;           // a reading command: it needs an output buffer
  size_t outputLength;  // bytes it appends to the output
};

// The shape of the command at the start of `commands`; no value when the opcode is unknown, the
// command is not wholly inside `commands`, or (I2CSlaveWriteBit) its length byte is not 1.
std::optional<CommandShape> ShapeOfCommand(std::span<const uint8_t> commands);

}  // namespace vorlik::script
