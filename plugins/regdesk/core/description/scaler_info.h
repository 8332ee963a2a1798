// The loaded description of one controller: its 16-bit pages with a type code per address, its
// ports, its OSD and USB blocks and, for controllers that have one, its 32-bit register map.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace vorlik::regdesk {

// What an address of a 16-bit page is.
enum TypeCode : int32_t {
  kTypeReserved = 0,
  kTypeRegister = 1,
  kTypePortIndex = 2,  // index register of a port, accessed as a plain register
  kTypePortData = 3,   // data register of an indexed port
  kTypePageSelect = 4,
  kTypePagedData = 5,  // data register of a command-selected or paged port
  kTypeOsdData = 6,
  kTypeUsbData = 7,
};

// Port types of a port section.
enum PortType : int32_t {
  kPortIndexed = 0,
  kPortPaged = 1,
  kPortCommand = 2,
  kPortPagedStream = 5,  // paged, and a page is read as a stream from the data register
};

inline constexpr int kPageCount = 256;
inline constexpr uint32_t kLastOffset = 0xFF;

struct PageInfo {
  uint16_t page = 0;
  std::string name;  // the register groups of the page, separated by "/"
  uint32_t start = 0;
  uint32_t end = 0;  // never beyond the page's last offset
  int32_t reserved = 0;
  std::vector<int32_t> types{};  // code of offset start + i
};

struct PortPageInfo {
  uint16_t index = 0;
  uint16_t length = 0;
  std::vector<int32_t> types;
};

struct PortInfo {
  uint16_t dataAddress = 0;
  uint16_t indexAddress = 0;  // 0 for a command-selected port
  uint16_t length = 0;
  std::vector<uint8_t> cmd;  // command table run before the port is accessed
  uint8_t moveLeftBit = 0;
  uint8_t andMask = 0;  // bits of the index register an index write keeps
  int32_t portType = kPortIndexed;
  std::vector<int32_t> types;  // types 0 and 2: one code per index, 1 register, 0 reserved
  uint16_t pageCount = 0;
  uint16_t pageSelect = 0;
  uint8_t pageMoveLeftBit = 0;
  uint8_t pageAnd = 0;
  std::vector<uint8_t> pageCmd;
  std::map<uint16_t, PortPageInfo> portPages;
};

struct OsdInfo {
  uint16_t address = 0;  // the OSD data register
  uint16_t count = 0;
  uint16_t addrM = 0;
  uint8_t moveM = 0;
  uint8_t andM = 0;
  uint16_t addrL = 0;
  uint8_t moveL = 0;
  uint8_t andL = 0;
  std::vector<uint8_t> cmd;
  std::map<uint16_t, std::array<uint8_t, 3>> entries;  // entry address -> code per byte lane
};

struct UsbInfo {
  std::array<uint16_t, 4> dataAddr{};  // dataAddr[0] is the block's key address
  uint16_t count = 0;
  uint16_t addrM = 0;
  uint8_t moveM = 0;
  uint8_t andM = 0;
  uint16_t addrL = 0;
  uint8_t moveL = 0;
  uint8_t andL = 0;
  std::vector<uint8_t> cmd;
  std::map<uint16_t, std::array<uint8_t, 4>> entries;
};

struct Page32Info {
  uint32_t pageId = 0;
  std::string name;
  uint32_t first = 0;
  uint32_t last = 0;
  uint32_t reserved = 0;
  std::vector<uint32_t>
      types;  // one per 32-bit register from first to last: 1 register, 0 reserved
};

struct ScalerInfo {
  int32_t scalerId = 0;
  std::string scalerName;
  int32_t icType = 0;
  uint16_t pageSelect = 0;
  uint16_t pageCount = 0;
  uint32_t page32Count = 0;  // 0 when the controller has no 32-bit map
  std::map<uint16_t, PageInfo> pages;
  std::map<uint16_t, PortInfo> ports;
  std::map<uint32_t, Page32Info> pages32;
  OsdInfo osd;
  UsbInfo usb;
};

}  // namespace vorlik::regdesk
