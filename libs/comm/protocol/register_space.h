// The ways a register address reaches a display controller, shared by every controller protocol
// and by the simulated controller that answers one.
#pragma once

namespace vorlik::commlib {

// An 8-bit offset in the page chosen by the page-select register, a 16-bit address, or one of the
// 256 registers of the controller's MCU.
enum class RegisterSpace { Paged, Wide, Mcu };

// The adapter's own I2C bus, or the controller's I2C master reaching devices behind it.
enum class I2cPath { HostBus, ControllerMaster };

}  // namespace vorlik::commlib
