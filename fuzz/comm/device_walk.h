// A short, fixed walk over what a simulated device holds: every block driven at the far end of
// its memory (last page, last index), the mailbox and the USB bridge asked to move a byte, the
// DDR window opened, 32-bit registers and the EEPROM written. The fuzz targets run it on devices
// built from decoded models and states; the seed writer runs it to get a state worth storing.
#pragma once

#include <algorithm>
#include <cstdint>

#include "libs/comm/simulator/sim_device.h"

namespace vorlik::commlib::fuzz {

namespace walk {

using sim::SimDevice;

inline void Put(SimDevice& device, uint32_t address, uint32_t value) {
  const uint8_t byte = static_cast<uint8_t>(value);
  device.Write(RegisterSpace::Wide, address & 0xFFFF, {&byte, 1}, false);
}

inline uint8_t Get(SimDevice& device, uint32_t address) {
  uint8_t byte = 0;
  device.Read(RegisterSpace::Wide, address & 0xFFFF, {&byte, 1}, false);
  return byte;
}

inline void Port(SimDevice& device, const sim::PortModel& port) {
  using sim::PortKind;
  const uint32_t lastIndex = port.PageLength() - 1;
  if (port.pageAddress) Put(device, port.pageAddress, (port.pages - 1u) << port.pageShift);
  switch (port.kind) {
    case PortKind::CommandSelected:
      Put(device, port.indexAddress, port.commandValue);
      break;
    case PortKind::Mdio:
      // Register number, then a value written to it and read back.
      Put(device, port.indexAddress, lastIndex);
      Put(device, port.indexAddress + 1, lastIndex >> 8);
      Put(device, port.indexAddress + 2, 0x34);
      Put(device, port.indexAddress + 3, 0x12);
      Put(device, port.indexAddress + 6, 3);
      Put(device, port.indexAddress + 6, 1);
      return;
    case PortKind::Mailbox:
      // Store a byte at offset 0xFF, then read it back.
      Put(device, port.DataAddress(), 0x5A);
      for (int nibble = 0; nibble < 2; ++nibble) {
        Put(device, port.indexAddress + 5, 0x3F);
        Put(device, port.controlAddress, 0x01);
      }
      Put(device, port.indexAddress + 3, 0xA4);
      Put(device, port.controlAddress, 0x02);
      Get(device, port.indexAddress + 4);
      return;
    case PortKind::Osd:
      Put(device, sim::kOsdLaneSelect, 0xE0);
      [[fallthrough]];
    default:
      Put(device, port.indexAddress, lastIndex << port.indexShift);
      if (port.wideIndex) Put(device, port.indexAddress + 1, lastIndex >> 8);
      break;
  }
  if (port.kind == PortKind::Usb && device.Model().usb) {
    const sim::UsbControl& usb = *device.Model().usb;
    Put(device, usb.enableAddress - 1, 0x03);
    Put(device, usb.enableAddress, 0x80);
    Put(device, port.DataAddress(), 0xC3);
    Put(device, usb.controlAddress, 0x01);
    Put(device, usb.controlAddress, 0x02);
    Get(device, usb.controlAddress);
    return;
  }
  // A few accesses, so that stepping ports wrap past their end.
  for (int i = 0; i < 2; ++i) {
    Get(device, port.DataAddress());
    Put(device, port.DataAddress(), 0xA5);
  }
}

}  // namespace walk

// At most this many ports are walked: a model may list thousands.
inline constexpr size_t kWalkedPorts = 64;

inline void WalkDevice(sim::SimDevice& device) {
  using walk::Get;
  using walk::Put;
  const sim::ChipModel& model = device.Model();
  // First, as one of them may be the soft reset, which would undo the rest.
  for (size_t r = 0; r < std::min<size_t>(model.registers.size(), 4); ++r)
    Put(device, model.registers[r].address, ~Get(device, model.registers[r].address));
  for (size_t p = 0; p < std::min(model.ports.size(), kWalkedPorts); ++p)
    walk::Port(device, model.ports[p]);
  if (model.ddrWindow) {
    for (uint32_t address = sim::kDdrWindowAddress; address < sim::kDdrWindowCommand; ++address)
      Put(device, address, 0);
    Put(device, sim::kDdrWindowCommand, 4);
    Put(device, sim::kDdrWindowCommand, 6);
    Put(device, sim::kDdrWindowFirst, 0x11);
  }
  if (model.domainLocks) {
    Put(device, 0xFE20, 0x40);
    Get(device, 0x8200);
    Put(device, 0xFE20, 0x00);
  }
  // A paged transfer that crosses the page-select register.
  uint8_t bytes[4] = {};
  device.Read(RegisterSpace::Paged, sim::kPageSelectOffset - 1, bytes, true);
  for (size_t r = 0; r < std::min<size_t>(model.registers32.size(), 4); ++r) {
    const uint32_t address = model.registers32[r].address & ~3u;
    uint32_t value = 0;
    device.Read32(address, {&value, 1});
    device.Write32Bits(address, 0, ~value);
  }
  const uint32_t last = 0xCAFEF00D;
  device.Write32(0xFFFFFFFC, {&last, 1});
  const uint8_t eeprom[] = {0xFE, 0x12, 0x34, 0x56};
  device.I2cWrite(sim::kEepromSlave, eeprom);
  uint8_t readBack[2] = {};
  device.I2cRead(sim::kEepromSlave, {eeprom, 1}, readBack);
}

}  // namespace vorlik::commlib::fuzz
