/*
 * Builds a chip's power-on state: registers are zero unless the model gives a reset value, ports
 * are zeroed at their model sizes, 32-bit registers take their reset values, and the EEPROM is
 * erased.
 */
#include "sim_state.h"

namespace vorlik::commlib::sim {

SimState ResetState(const ChipModel& model) {
  SimState state;
  state.registers.assign(kRegisterCount, 0);
  for (const RegisterModel& reg : model.registers) state.registers[reg.address] = reg.resetValue;
  for (const PortModel& port : model.ports) state.ports.emplace_back(port.Size(), 0);
  for (const Register32Model& reg : model.registers32)
    state.registers32[reg.address] = reg.resetValue;
  state.eeprom.fill(kEepromErased);
  return state;
}

}  // namespace vorlik::commlib::sim
