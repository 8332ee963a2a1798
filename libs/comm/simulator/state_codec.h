// The text of a state file: a header, then per chip a "chip N" line and one line per value that
// differs from the reset state, so a monitor that was hardly touched leaves a file of a few lines.
// The file is also a journal: each operation that changes something appends the lines of the
// places it changed (with a "chip N" line when another chip's lines come last), and a later line
// replaces what an earlier one said.
//   vorlik-sim-state 4
//   chip 65
//   r 1234 5A            register 0x1234 holds 0x5A
//   p 0040 0012 AB       byte 0x12 of the port whose index register is 0x0040 holds 0xAB
//   c 0360 0005          the port whose index register is 0x0360 counts 5 to itself
//   m 12 5 1 0           the mailbox received offset 0x12, then low nibble 5 (1: it has come);
//                        0: its data register was not written since
//   d 2                  the DDR window is open (0 closed, 1 half-way)
//   w 00001000 DEADBEEF  32-bit register 0x1000 holds 0xDEADBEEF
//   e 10 5A              EEPROM byte 0x10 holds 0x5A
//   a 11                 the EEPROM's current address is 0x11
//   z                    a soft reset: all but the EEPROM back at the reset values
// Versions 2 and 3 held one chip, named in the header ("vorlik-sim-state 3 chip 65"); they read
// as they were written.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "libs/comm/simulator/chip_model.h"
#include "libs/comm/simulator/sim_device.h"
#include "libs/comm/simulator/sim_state.h"

namespace vorlik::commlib::sim {

// The first line of a file this version writes.
std::string StateHeader();
// "chip N\n": the lines after it are chip N's.
std::string ChipLine(int icType);

// The lines of everything in `state` that differs from `reset` (no header, no chip line).
std::string StateLines(const ChipModel& model, const SimState& reset, const SimState& state);
// Appends to `out` the lines of the places an operation changed, with their values in `state`:
// one line per place, the last soft reset first when there was one.
void AppendChangeLines(std::string& out, const ChipModel& model, const SimState& state,
                       std::span<const StateChange> changes);

// A whole file holding `state` for `model`'s chip alone.
std::string EncodeState(const ChipModel& model, const SimState& reset, const SimState& state);
// `model`'s chip in a whole file; nullopt for text that is damaged or holds nothing of the chip.
std::optional<SimState> DecodeState(std::string_view text, const ChipModel& model,
                                    const SimState& reset);

// Where the reading of a file stands, so that it can go on when lines are appended.
struct StateReadPosition {
  bool headerSeen = false;
  bool currentVersion = false;  // the header is this version's: lines may be appended
  int chip = -1;                // whose lines come now; -1: none named yet
  bool chipSeen = false;        // `model`'s chip has lines in the file
  bool othersSeen = false;      // another chip has (or a chip line names another chip)
  size_t lines = 0;             // lines read
};

enum class StateReadStatus {
  kOk,
  kNotAStateFile,  // the first line is not a state file's header
  kNewerVersion,   // the header of a later version of this program
  kDamaged,        // a line that no version writes (position.lines + 1 is its number)
};

// Reads the whole lines of `text` (anything after its last '\n' is left). Lines of `model`'s
// chip change `state`; other chips' lines are only checked.
StateReadStatus ReadStateLines(std::string_view text, StateReadPosition& position,
                               const ChipModel& model, const SimState& reset, SimState& state);

// The lines of every chip but `icType` in a file that reads, each chip's reduced to the last
// line per place after its last soft reset, each chip's behind its chip line.
std::string OtherChipsLines(std::string_view text, int icType);

}  // namespace vorlik::commlib::sim
