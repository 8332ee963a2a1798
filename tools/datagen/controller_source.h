// The one source of every controller file the build generates: the description text, the 32-bit
// page table, the register, IP and combined-field databases and (through its own writer) the
// simulated monitor's chip model. Writers only read it; BuildController() is the only place that
// decides what a controller holds. tools/README.md walks through it.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vorlik::datagen {

// Type codes of a 16-bit address, as the description gives them.
enum Code : uint8_t {
  kCodeReserved = 0,
  kCodeRegister = 1,
  kCodePortIndex = 2,  // index, page-select or command register of a port, or a block's selector
  kCodePortData = 3,
  kCodePageSelect = 4,
  kCodePagedData = 5,
  kCodeOsdData = 6,
  kCodeUsbData = 7,
};

inline constexpr uint16_t kPageSelectOffset = 0x9F;
inline constexpr uint16_t kSoftResetAddress = 0x0001;  // bit 0 restores the reset values
inline constexpr uint16_t kOsdLaneSelect = 0x0094;     // bits 7..5 choose the OSD byte lanes
inline constexpr uint16_t kDdrFirst = 0xA000;          // the DDR controller's register window
inline constexpr uint16_t kDdrLast = 0xAFFF;

// How a register is reached; also its kind in the register database.
enum class Access {
  Plain,      // 8/16-bit address (kind 1)
  Port,       // data register of an indexed or command-selected port, 8-bit index (kind 2)
  PagedPort,  // data register of a paged port, index = page * 256 + offset (kind 3)
  OsdByte,    // OSD entry byte: index = entry address, page = byte lane (kind 4)
  UsbByte,    // USB entry byte: index = entry address, page = byte (kind 5)
  Wide32,     // register of the 32-bit address space (kind 1, is32Bit)
};

// A deliberate difference between the device and its description, so that the register checks
// find realistic faults. Only the chip model applies it; the databases describe the register as
// it should be.
enum class FaultKind {
  None,
  StuckBits,      // the bits of `mask` keep their reset value whatever is written
  WrongReset,     // after reset the bits of `mask` read inverted against the described value
  LeakyReserved,  // the reserved bits of `mask` can be written and read back
};

struct Fault {
  FaultKind kind = FaultKind::None;
  uint32_t mask = 0;
};

struct FieldSource {
  std::string name;  // "Reserved" for the reserved bits
  uint8_t bitLow = 0;
  uint8_t bitHigh = 0;
  int32_t combineLow = -1;  // bits of a combined value this field holds; -1: none
  int32_t combineHigh = -1;
};

struct RegisterSource {
  std::string name;
  Access access = Access::Plain;
  uint32_t address = 0;    // the register, or the port, OSD or USB data register
  uint32_t addressTo = 0;  // last address of a register wider than one address
  uint32_t index = 0;      // first port index or entry address (port and block accesses)
  uint32_t indexTo = 0;    // last one: a record may stand for a run of indexes alike
  uint32_t page = 0;       // byte lane of an OSD or USB entry
  size_t group = 0;        // position in ControllerSource::groups
  // Bit masks over the whole width (byte k of a multi-address register is bits 8k..8k+7 and lies
  // at address + k). Reset applies to every index of a run.
  uint32_t resetValue = 0;
  uint32_t readOnly = 0;
  uint32_t writeOnly = 0;  // read back as 0
  uint32_t reserved = 0;   // read as 0, ignore writes
  Fault fault;
  std::vector<FieldSource> fields;  // low bits first
  std::string note;
};

// A register group: a page name lists them, the databases call them IPs.
struct GroupSource {
  uint32_t id = 0;
  std::string name;   // "DISP"
  std::string title;  // "Display control"
  bool wide = false;  // a group of the 32-bit space
  std::vector<std::string> tags;
};

struct PageSource {
  std::string name;  // the page's groups, "A/B/C"
  bool reserved = true;
  uint32_t start = 0;
  uint32_t end = 0xFF;
  std::array<uint8_t, 256> codes{};  // by offset
};

struct PortPageSource {
  uint16_t length = 0;
  std::vector<uint8_t> codes;  // by index: 1 register, 0 reserved
};

struct PortSource {
  uint16_t dataAddress = 0;
  int32_t type = 0;            // 0 indexed, 1 paged, 2 command-selected, 5 paged stream
  uint16_t indexAddress = 0;   // 0 for a command-selected port
  uint16_t length = 0;         // indexes (types 0 and 2)
  uint8_t moveLeftBit = 0;     // index written as (index << moveLeftBit) & 0xFF
  uint8_t andMask = 0;         // bits of the index register that an index write keeps
  std::vector<uint8_t> cmd;    // command table run before each access
  std::vector<uint8_t> codes;  // types 0 and 2
  // A command-selected port: writing commandValue to commandAddress (what cmd does) resets its
  // index; each data access then advances it.
  uint16_t commandAddress = 0;
  uint8_t commandValue = 0;
  // Paged ports (types 1 and 5).
  uint16_t pageSelect = 0;
  uint8_t pageMoveLeftBit = 0;
  uint8_t pageAnd = 0;
  std::vector<uint8_t> pageCmd;
  uint16_t pageCommandAddress = 0;  // the register pageCmd writes; 0: no page command
  std::vector<PortPageSource> pages;
  bool mailbox = false;  // reached through the mailbox registers (MailboxSource)
};

// How an OSD or USB entry is selected: the entry address's high byte goes to addrM, its low byte
// to addrL, each as (byte << move) & 0xFF with the and-mask's bits kept.
struct EntrySelect {
  uint16_t addrM = 0;
  uint8_t moveM = 0;
  uint8_t andM = 0;
  uint16_t addrL = 0;
  uint8_t moveL = 0;
  uint8_t andL = 0;
  std::vector<uint8_t> cmd;
};

template <size_t kLanes>
struct EntrySource {
  uint16_t address = 0;
  std::array<uint8_t, kLanes> codes{};  // 1 register, 0 reserved
};

struct OsdSource {
  uint16_t dataAddress = 0;
  EntrySelect select;
  std::vector<EntrySource<3>> entries;
};

struct UsbSource {
  std::array<uint16_t, 4> dataAddr{};
  EntrySelect select;
  std::vector<EntrySource<4>> entries;
  uint16_t enableAddress = 0;   // bit 7 enables; bits 1 and 0 of the register before it toggle
  uint16_t controlAddress = 0;  // bit 1 read request, bit 0 write request, bit 2 busy
  uint8_t busyPolls = 3;        // reads of the control register before busy clears
};

// The mailbox of a paged port: registers base+2 (control) to base+7 and base+0x62 (data), and
// the handshake's control register.
struct MailboxSource {
  uint16_t portAddress = 0;
  uint16_t registerBase = 0;
  uint16_t controlAddress = 0;
  uint16_t commandAddress = 0;  // 0xA4 written here starts a read; the byte appears after it
};

// An MDIO register set, registers first .. first + 10: +0 clock, +4/+5 register number, +6/+7
// value to write, +8/+9 value read, bits 1..0 of +10 start a read (1) or a write (3).
struct MdioSource {
  uint16_t first = 0;
};

struct Page32Source {
  uint32_t pageId = 0;  // the page's registers are at pageId * 256 + offset
  std::string name;
  uint32_t first = 0;
  uint32_t last = 0xFC;
  std::vector<uint32_t> codes;  // one per register from first to last: 1 register, 0 reserved
};

struct CombinedPartSource {
  uint8_t valueLow = 0;
  uint8_t valueHigh = 0;
  uint32_t address = 0;
  uint8_t regBitLow = 0;
  uint8_t regBitHigh = 0;
};

struct CombinedFieldSource {
  size_t group = 0;       // its IP
  std::string fieldName;  // also the name of the fields that hold its parts
  uint8_t valueLow = 0;
  uint8_t valueHigh = 0;
  std::vector<CombinedPartSource> parts;  // low bits first
};

struct ControllerSource {
  int32_t scalerId = 0;
  std::string scalerName;  // the host's model name of the IC type
  int32_t icType = 0;      // one digit: the family of identification register 0x000F
  uint8_t id0 = 0;         // reset values of the identification registers 0x0000 and 0x000F
  uint8_t id1 = 0;
  int textResource = 0;
  int table32Resource = 0;

  std::array<PageSource, 256> pages;
  std::vector<GroupSource> groups;
  std::vector<RegisterSource> registers;    // 8/16-bit space, in database order
  std::vector<RegisterSource> registers32;  // 32-bit space, in database order
  std::vector<PortSource> ports;            // by data address
  std::optional<OsdSource> osd;
  std::optional<UsbSource> usb;
  std::optional<MailboxSource> mailbox;
  std::vector<MdioSource> mdio;
  // Bit 6 of 0xFE20 locks pages 0x82..0xDF, bit 6 of 0xFE22 pages 0x22..0x7F.
  bool domainRegisters = false;
  std::vector<Page32Source> pages32;
  std::vector<CombinedFieldSource> combinedFields;
};

// Every controller with a built-in description, in the order of builtin_scalers.inc. The same
// ID always gives the same controller.
std::vector<ControllerSource> BuildControllers();
ControllerSource BuildController(int32_t scalerId);

}  // namespace vorlik::datagen
