// What the simulated monitor knows of the controller it plays: reset values, bit masks, ports
// and the 32-bit register map. Plain data, so that a generator can write models of whole chips.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace vorlik::commlib::sim {

// Offset of the page-select register: the same register at this offset of every page.
inline constexpr uint8_t kPageSelectOffset = 0x9F;
// The page of the 16-bit register map that is the MCU's own register space.
inline constexpr uint8_t kMcuPage = 0xFF;
inline constexpr uint16_t kId0Address = 0x0000;
inline constexpr uint16_t kId1Address = 0x000F;

// An 8-bit register that is not simply read-write with reset value 0. Write-only bits read as 0;
// reserved bits read as 0 and ignore writes; read-only bits keep their reset value.
struct RegisterModel {
  uint16_t address;
  uint8_t resetValue = 0;
  uint8_t readOnly = 0;
  uint8_t writeOnly = 0;
  uint8_t reserved = 0;
};

// An indexed port: the index register selects one byte of the port's own memory, which the data
// register then reads and writes. An 8-bit index sits at `indexAddress` with the data register
// after it; a 16-bit index takes two registers (low byte first) and the data register follows.
struct PortModel {
  uint16_t indexAddress;
  bool wideIndex = false;
  bool autoIncrement = false;  // the index steps on after each data access

  uint16_t DataAddress() const { return static_cast<uint16_t>(indexAddress + (wideIndex ? 2 : 1)); }
  uint32_t Size() const { return wideIndex ? 0x10000 : 0x100; }
};

struct Register32Model {
  uint32_t address;
  uint32_t resetValue = 0;
  uint32_t readOnly = 0;
};

struct ChipModel {
  int icType = 0;
  std::vector<RegisterModel> registers;
  std::vector<PortModel> ports;
  bool hasRegister32Map = false;
  std::vector<Register32Model> registers32;
};

// The model of an IC type of the identification table; nullopt for one the table does not know.
std::optional<ChipModel> BuiltInChipModel(int icType);

}  // namespace vorlik::commlib::sim
