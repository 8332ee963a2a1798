// Numbers that the host, the plug-ins, the communication library and the command line must agree
// on: the comm type identifiers of SetCommByID / GetCommID, the debug modes of SetDebugMode /
// GetDebugMode, and the page whose addresses are the controller MCU's own registers.
#pragma once

#include <cstdint>
#include <string_view>

namespace vorlik::comm {

inline constexpr int kCommAux = 1;
inline constexpr int kCommNorvaneUsb = 3;      // Norvane USB bridge
inline constexpr int kCommFtdiUsb = 4;         // FTDI USB adapter
inline constexpr int kCommGfxI2c = 5;          // graphics card's I2C
inline constexpr int kCommUsbHubI2c = 6;       // USB hub's I2C
inline constexpr int kCommTypeCUsb = 8;        // USB Type-C
inline constexpr int kCommNewNorvaneUsb = 14;  // new Norvane USB bridge or ISP board

// Every comm type's name, in the order the library lists them (GetCommName).
struct CommTypeName {
  int id;
  std::string_view name;
};
inline constexpr CommTypeName kCommTypeNames[] = {
    {kCommAux, "AUX"},
    {kCommTypeCUsb, "TypeCUSB"},
    {kCommNorvaneUsb, "NorvaneUSB"},
    {kCommNewNorvaneUsb, "NewNorvaneUSB"},
    {kCommFtdiUsb, "FTDIUSB"},
    {kCommUsbHubI2c, "UsbHubI2C"},
    {kCommGfxI2c, "GFXI2C"},
};

inline constexpr int kDebugModeIsp = 2;
inline constexpr int kDebugModeXdata = 3;

// Addresses 0xFF00 .. 0xFFFF are reached through the MCU operations (ReadMcuReg, WriteMcuReg, ...)
// with the low byte as the offset.
inline constexpr uint8_t kMcuPage = 0xFF;

constexpr bool IsMcuAddress(uint32_t address) {
  return (address >> 8) == kMcuPage;
}

}  // namespace vorlik::comm
