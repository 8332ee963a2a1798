// The text of a state file: a header naming the chip, then one line per value that differs from
// the reset state, so a monitor that was hardly touched leaves a file of a few lines.
//   vorlik-sim-state 3 chip 65
//   r 1234 5A            register 0x1234 holds 0x5A
//   p 0040 0012 AB       byte 0x12 of the port whose index register is 0x0040 holds 0xAB
//   c 0360 0005          the port whose index register is 0x0360 counts 5 to itself
//   m 12 5 1 0           the mailbox received offset 0x12, then low nibble 5 (1: it has come);
//                        0: its data register was not written since
//   d 2                  the DDR window is open (0 closed, 1 half-way)
//   w 00001000 DEADBEEF  32-bit register 0x1000 holds 0xDEADBEEF
//   e 10 5A              EEPROM byte 0x10 holds 0x5A
//   a 11                 the EEPROM's current address is 0x11
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "chip_model.h"
#include "sim_state.h"

namespace vorlik::commlib::sim {

std::string EncodeState(const ChipModel& model, const SimState& reset, const SimState& state);

// nullopt for text that is damaged or belongs to another chip: such a file is not ours to read.
// Version 2 files, which had no mailbox or DDR window lines, read as they were written.
std::optional<SimState> DecodeState(std::string_view text, const ChipModel& model,
                                    const SimState& reset);

}  // namespace vorlik::commlib::sim
