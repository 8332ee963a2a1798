/*
 * Builds a chip's power-on state from its model, and the state a soft reset leaves: the given
 * reset state with the current EEPROM bytes and address pointer kept.
 */
#include "libs/comm/simulator/sim_state.h"

#include <algorithm>

namespace vorlik::commlib::sim {

SimState ResetState(const ChipModel& model) {
  SimState state;
  state.registers.assign(kRegisterCount, 0);
  for (const RegisterModel& reg : model.registers) state.registers[reg.address] = reg.resetValue;
  for (const PortModel& port : model.ports) {
    std::vector<uint8_t>& memory = state.ports.emplace_back(port.Size(), 0);
    // Runs cover first through last inclusive, hence the +1; cells outside every run stay 0.
    for (const CellRun& run : port.cells)
      std::fill(memory.begin() + run.first, memory.begin() + run.last + 1, run.byte.resetValue);
  }
  state.cursors.assign(model.ports.size(), 0);
  state.eeprom.fill(kEepromErased);
  return state;
}

SimState SoftResetOf(const SimState& state, const SimState& reset) {
  SimState next = reset;
  next.eeprom = state.eeprom;
  next.eepromPointer = state.eepromPointer;
  return next;
}

}  // namespace vorlik::commlib::sim
