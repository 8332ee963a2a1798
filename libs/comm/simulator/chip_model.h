// What the simulated monitor knows of the controller it plays: reset values, bit masks, the
// blocks reached through registers (ports, OSD, USB, MDIO, mailbox), the DDR window and the
// 32-bit register map. Plain data: the controller-data generator writes the models of the
// built-in chips (chip_model_codec.h), so that the device answers as the chip's description says.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "common/comm/comm_ids.h"

namespace vorlik::commlib::sim {

// Offset of the page-select register: the same register at this offset of every page.
inline constexpr uint8_t kPageSelectOffset = 0x9F;
using ::vorlik::comm::kMcuPage;
inline constexpr uint16_t kId0Address = 0x0000;
inline constexpr uint16_t kId1Address = 0x000F;
// Writing bit 0 of this register brings every register back to its reset value.
inline constexpr uint16_t kSoftResetAddress = 0x0001;
// Bits 7..5 choose which of an OSD entry's three byte lanes the data register steps through.
inline constexpr uint16_t kOsdLaneSelect = 0x0094;
// The DDR controller's registers from kDdrWindowFirst up to the window's own registers answer only
// while the window is open: writing 4 and then 6 to kDdrWindowCommand, each time with the three
// registers before it at 0, opens it; a soft reset closes it.
inline constexpr uint16_t kDdrWindowFirst = 0xA000;
inline constexpr uint16_t kDdrWindowCommand = 0xAFFF;
inline constexpr uint16_t kDdrWindowAddress = 0xAFFC;  // the three registers before the command

// Reset value and masks of one byte, a register's or one behind a port. Write-only bits read as
// 0; reserved bits read as 0 and ignore writes; read-only bits keep their reset value.
struct ByteModel {
  uint8_t resetValue = 0;
  uint8_t readOnly = 0;
  uint8_t writeOnly = 0;
  uint8_t reserved = 0;

  uint8_t Fixed() const { return readOnly | reserved; }
  uint8_t Hidden() const { return writeOnly | reserved; }
  bool operator==(const ByteModel&) const = default;
};

// An 8-bit register that is not simply read-write with reset value 0.
struct RegisterModel {
  uint16_t address;
  uint8_t resetValue = 0;
  uint8_t readOnly = 0;
  uint8_t writeOnly = 0;
  uint8_t reserved = 0;

  ByteModel Byte() const { return {resetValue, readOnly, writeOnly, reserved}; }
  bool operator==(const RegisterModel&) const = default;
};

// Bytes first..last of a port's memory that share a reset value and masks.
struct CellRun {
  uint32_t first = 0;
  uint32_t last = 0;
  ByteModel byte;
  bool operator==(const CellRun&) const = default;
};

// Addresses (or port memory bytes) first..last that the controller has. A model without any
// has them all: the bare models of chips without a description answer everywhere.
struct LiveRun {
  uint32_t first = 0;
  uint32_t last = 0;
  bool operator==(const LiveRun&) const = default;
};

enum class PortKind : uint8_t {
  // The index register selects the byte behind the data register.
  Indexed,
  // Writing commandValue to the index register's address restarts the port at byte 0; every
  // data access steps on.
  CommandSelected,
  // A page register and an index register; every data access steps the index register on.
  // Writing the page register, or the register of the port's page command (restartAddress),
  // starts the stream over at index 0 of the page.
  Paged,
  // OSD entries: the page register holds the entry's high byte, the index register its low byte;
  // data accesses step through the lanes chosen by bits 7..5 of kOsdLaneSelect.
  Osd,
  // USB entries, selected as OSD entries; the four data registers are latches that the request
  // bits of UsbControl::controlAddress fill from the entry or store into it.
  Usb,
  // An MDIO register set: index register = the set's +4/+5 (register number), data = +8/+9 (value
  // read), +6/+7 the value to write, bits 1..0 of +10 start a read (1) or a write (3).
  Mdio,
  // The microcontroller's mailbox, registers from indexAddress: +2 restarts the offset receiver,
  // +3 command (0xA4 asks for a read), +4 a read's answer, +5 offset nibbles; the data register
  // holds a byte to store. Requests on controlAddress move them (sim_device_mailbox.cpp). Pages of
  // 256 offsets that do not decode bit 5; offset 0xD4 of any page is the one page register, whose
  // bits 6..5 select the page.
  Mailbox,
};

// A block of memory behind registers. Byte (page, index, lane) of the memory is
// (page * PageLength() + index) * lanes + lane.
struct PortModel {
  uint16_t indexAddress;       // command-selected port: its command register; mailbox: its base
  bool wideIndex = false;      // a 16-bit index in two registers, low byte first
  bool autoIncrement = false;  // the index register steps on after each data access
  PortKind kind = PortKind::Indexed;
  uint16_t dataAddress = 0;  // 0: the register after the index register(s)
  uint8_t indexShift = 0;    // the index is written as (index << shift) with indexKeep's bits kept
  uint8_t indexKeep = 0;
  uint16_t pageAddress = 0;  // paged ports, OSD and USB: the register holding the page
  uint8_t pageShift = 0;
  uint8_t pageKeep = 0;
  uint8_t commandValue = 0;
  uint16_t pages = 1;
  uint32_t pageLength = 0;  // indexes per page; 0: all an index register can hold
  uint8_t lanes = 1;
  uint16_t controlAddress = 0;      // mailbox: the handshake register
  uint16_t restartAddress = 0;      // paged port: its page command's register; 0: none
  std::vector<CellRun> cells = {};  // bytes not read-write with reset value 0
  // The bytes the description has; the others read 0 and ignore writes. Empty: all of them.
  std::vector<LiveRun> live = {};

  uint16_t DataAddress() const {
    return dataAddress ? dataAddress : static_cast<uint16_t>(indexAddress + (wideIndex ? 2 : 1));
  }
  uint32_t PageLength() const { return pageLength ? pageLength : (wideIndex ? 0x10000 : 0x100); }
  uint32_t Size() const { return uint32_t{pages} * PageLength() * lanes; }
  bool operator==(const PortModel&) const = default;
};

// The USB block's handshake: bit 7 of enableAddress and bits 1..0 of the register before it
// switch the bridge on; bit 1 of controlAddress requests a read, bit 0 a write, bit 2 is busy for
// busyPolls reads of the control register.
struct UsbControl {
  uint16_t enableAddress = 0;
  uint16_t controlAddress = 0;
  uint8_t busyPolls = 0;
  bool operator==(const UsbControl&) const = default;
};

struct Register32Model {
  uint32_t address;
  uint32_t resetValue = 0;
  uint32_t readOnly = 0;
  uint32_t writeOnly = 0;
  uint32_t reserved = 0;
  bool operator==(const Register32Model&) const = default;
};

struct ChipModel {
  int icType = 0;
  std::vector<RegisterModel> registers;
  std::vector<PortModel> ports;
  std::optional<UsbControl> usb;
  // Bit 6 of 0xFE20 locks pages 0x82..0xDF, bit 6 of 0xFE22 pages 0x22..0x7F: they then read 0
  // and ignore writes.
  bool domainLocks = false;
  bool ddrWindow = false;  // the DDR registers are behind the window (kDdrWindowFirst)
  bool hasRegister32Map = false;
  std::vector<Register32Model> registers32;
  // The 16-bit registers and the 32-bit words (step 4) the description has; the others read 0
  // and ignore writes. Empty: all of them.
  std::vector<LiveRun> liveRegisters;
  std::vector<LiveRun> liveWords;
  bool operator==(const ChipModel&) const = default;
};

// The model of an IC type of the identification table: the generated model of a chip with a
// built-in description, the identification registers alone for any other; nullopt for an IC
// type the table does not know.
std::optional<ChipModel> BuiltInChipModel(int icType);

}  // namespace vorlik::commlib::sim
