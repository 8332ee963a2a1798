// Register information files, the input of the register checks: a 16-byte header (the record
// count at offset 8), then 40-byte check records (dummy, default and DDR checks) or 56-byte
// reserve records (reserve check), little-endian, sorted by address.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vorlik::regdesk {

// The four checks, in the order of the check window's radio buttons ("enumRegCheckType").
enum class CheckKind : int { kDummy = 0, kDefault = 1, kDdr = 2, kReserve = 3 };

inline constexpr size_t kInfoHeaderSize = 16;
inline constexpr size_t kCheckRecordSize = 40;
inline constexpr size_t kReserveRecordSize = 56;

struct CheckRecord {
  uint32_t address = 0;    // 16-bit register address; its page is address >> 8
  uint32_t sub1 = 0;       // port index, page * 256 + index, or entry address
  uint32_t sub2 = 0;       // entry byte
  uint32_t reference = 0;  // carried into the result: the IP's position in IPDB.bin
  uint32_t type = 0;       // 1 to 6
  uint32_t access = 0;     // 1 read-only, 2 write-only, 4 "RWD", anything else is tested
  uint8_t msb = 0;
  uint8_t lsb = 0;
  uint8_t defaultValue = 0;  // right-aligned
};

struct ReserveRecord {
  uint32_t type = 0;  // 1 plain, 2 port, 3 paged port, 4 OSD entry, 5 counted only, 6 window
  uint32_t osdByte = 0;  // OSD: 0 the whole entry, otherwise the byte at `sub2`
  uint32_t range = 0;    // 0 a single register, otherwise a range
  uint32_t ip = 0;       // position of the IP in IPDB.bin
  uint32_t address = 0;
  uint32_t sub1 = 0;
  uint32_t sub2 = 0;
  uint32_t lastAddress = 0;
  uint32_t lastSub = 0;
  uint32_t lastSub2 = 0;  // window ranges: last address modulo 16
  uint8_t lsb = 0;        // the reserved bits
  uint8_t msb = 0;
};

enum class InfoFileStatus { kOk, kMissing, kDamaged, kUnsorted };

// "This file is illegal!": the records are not sorted by address.
inline constexpr std::string_view kIllegalFileText = "This file is illegal!";

// The message the check window and the command line show for a status: the check's own text for a
// missing file ("Reg info path does't exist!", "Default reg file does't exist!"), "This file is
// illegal!" for unsorted records, and what is wrong for a damaged file (`detail`).
std::string InfoFileMessage(CheckKind kind, InfoFileStatus status, const std::string& detail);

// Reads the records of the file at `path`. kDamaged (with `detail` saying why) for a header cut
// short, a negative count, or fewer record bytes than the count asks for; kUnsorted for records
// out of order. The records are only kept when the file is whole and sorted.
InfoFileStatus LoadCheckRecords(const std::string& path, std::vector<CheckRecord>& records,
                                std::string& detail);
InfoFileStatus LoadReserveRecords(const std::string& path, std::vector<ReserveRecord>& records,
                                  std::string& detail);
// The same over the file's bytes.
InfoFileStatus ParseCheckRecords(std::string_view bytes, std::vector<CheckRecord>& records,
                                 std::string& detail);
InfoFileStatus ParseReserveRecords(std::string_view bytes, std::vector<ReserveRecord>& records,
                                   std::string& detail);

// The validation of the check window's file chooser for a kind: kOk, or why the file is refused.
InfoFileStatus ValidateInfoFile(CheckKind kind, const std::string& path, std::string& detail);

// The installed information file of a kind in a controller's folder (ending in "/").
std::string BuiltInInfoFile(const std::string& controllerFolder, CheckKind kind);

}  // namespace vorlik::regdesk
