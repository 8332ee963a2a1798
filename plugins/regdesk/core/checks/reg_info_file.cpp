/*
 * Reads register information files: a header whose 32-bit little-endian word at offset 8 counts
 * the fixed-size records that follow, decoded into check or reserve records. Load rejects a path
 * that is not a regular file, reads the whole file and hands the bytes to Parse. Parse checks that
 * the counted records fit in the file and that their addresses never fall. InfoFileMessage turns
 * the resulting status and detail into the text shown to the user.
 */
#include "plugins/regdesk/core/checks/reg_info_file.h"

#include <filesystem>
#include <optional>

#include "platform/core/atomic_file.h"

namespace vorlik::regdesk {

namespace {

constexpr size_t kCountOffset = 8;

// Assembles the value little-endian; the caller must have at + 4 bytes available. Example: bytes
// 01 02 00 00 give 0x201.
uint32_t U32At(std::string_view bytes, size_t at) {
  uint32_t value = 0;
  for (size_t k = 0; k < 4; ++k) value |= uint32_t{static_cast<uint8_t>(bytes[at + k])} << (8 * k);
  return value;
}

// The record bytes the header announces; no value (and `detail` set) when they are not all there.
std::optional<std::string_view> RecordBytes(std::string_view bytes, size_t recordSize,
                                            std::string& detail) {
  // The header size is checked before the count is read out of it.
  if (bytes.size() < kInfoHeaderSize) {
    detail = "the file holds " + std::to_string(bytes.size()) + " bytes, less than its " +
             std::to_string(kInfoHeaderSize) + "-byte header";
    return std::nullopt;
  }
  // The count is read as signed, so a word with its top bit set is rejected as negative. Trailing
  // bytes short of a whole record are not counted. Example: 100 body bytes with 32-byte records
  // give 3 available, and a count of 4 is reported as damaged.
  const int32_t count = static_cast<int32_t>(U32At(bytes, kCountOffset));
  const size_t available = (bytes.size() - kInfoHeaderSize) / recordSize;
  if (count < 0 || static_cast<size_t>(count) > available) {
    detail = "the header names " + std::to_string(count) + " records of " +
             std::to_string(recordSize) + " bytes but the file holds " + std::to_string(available);
    return std::nullopt;
  }
  // Exactly count records are taken; any whole records after them are ignored.
  return bytes.substr(kInfoHeaderSize, static_cast<size_t>(count) * recordSize);
}

template <typename Record, typename Decode>
InfoFileStatus Parse(std::string_view bytes, size_t recordSize, Decode decode,
                     std::vector<Record>& records, std::string& detail) {
  // Cleared first, so any failure leaves records empty. They are filled only on success, at the
  // move.
  records.clear();
  const std::optional<std::string_view> body = RecordBytes(bytes, recordSize, detail);
  if (!body) return InfoFileStatus::kDamaged;
  std::vector<Record> read;
  read.reserve(body->size() / recordSize);
  for (size_t at = 0; at < body->size(); at += recordSize) {
    read.push_back(decode(body->substr(at, recordSize)));
    // Equal addresses are allowed. The detail names the record that falls by its zero-based
    // position: addresses 5 then 3 give "record 1".
    if (read.size() > 1 && read[read.size() - 2].address > read.back().address) {
      detail = "record " + std::to_string(read.size() - 1) + " lies below the one before it";
      return InfoFileStatus::kUnsorted;
    }
  }
  records = std::move(read);
  return InfoFileStatus::kOk;
}

// Fields sit at fixed byte offsets, and bytes 26, 27 and 29 onward are not read. The record size
// must be at least 29 for r[28].
CheckRecord DecodeCheck(std::string_view r) {
  CheckRecord record;
  record.address = U32At(r, 0);
  record.sub1 = U32At(r, 4);
  record.sub2 = U32At(r, 8);
  record.reference = U32At(r, 12);
  record.type = U32At(r, 16);
  record.access = U32At(r, 20);
  record.msb = static_cast<uint8_t>(r[24]);
  record.lsb = static_cast<uint8_t>(r[25]);
  record.defaultValue = static_cast<uint8_t>(r[28]);
  return record;
}

// Here lsb comes before msb, the reverse of a check record. Bytes 12 to 15 and 44 to 51 are not
// read, and a record must hold at least 54 bytes.
ReserveRecord DecodeReserve(std::string_view r) {
  ReserveRecord record;
  record.type = U32At(r, 0);
  record.osdByte = U32At(r, 4);
  record.range = U32At(r, 8);
  record.ip = U32At(r, 16);
  record.address = U32At(r, 20);
  record.sub1 = U32At(r, 24);
  record.sub2 = U32At(r, 28);
  record.lastAddress = U32At(r, 32);
  record.lastSub = U32At(r, 36);
  record.lastSub2 = U32At(r, 40);
  record.lsb = static_cast<uint8_t>(r[52]);
  record.msb = static_cast<uint8_t>(r[53]);
  return record;
}

template <typename Record, typename ParseBytes>
InfoFileStatus Load(const std::string& path, std::vector<Record>& records, std::string& detail,
                    ParseBytes parse) {
  records.clear();
  std::error_code error;
  // A directory, or a path whose status cannot be read, counts as missing; the error code is not
  // reported.
  if (!std::filesystem::is_regular_file(path, error)) return InfoFileStatus::kMissing;
  platform::ReadError readError;
  const std::optional<std::string> bytes = platform::ReadWholeFile(path, &readError);
  if (!bytes) {
    detail = readError.text;
    return InfoFileStatus::kDamaged;
  }
  return parse(*bytes, records, detail);
}

}  // namespace

std::string InfoFileMessage(CheckKind kind, InfoFileStatus status, const std::string& detail) {
  switch (status) {
    case InfoFileStatus::kOk: return {};
    case InfoFileStatus::kMissing:
      // The missing-file text depends only on whether the kind is the default check.
      return kind == CheckKind::kDefault ? "Default reg file does't exist!"
                                         : "Reg info path does't exist!";
    case InfoFileStatus::kUnsorted: return std::string(kIllegalFileText);
    case InfoFileStatus::kDamaged: return "The register information file is damaged: " + detail;
  }
  return {};
}

InfoFileStatus ParseCheckRecords(std::string_view bytes, std::vector<CheckRecord>& records,
                                 std::string& detail) {
  return Parse(bytes, kCheckRecordSize, DecodeCheck, records, detail);
}

InfoFileStatus ParseReserveRecords(std::string_view bytes, std::vector<ReserveRecord>& records,
                                   std::string& detail) {
  return Parse(bytes, kReserveRecordSize, DecodeReserve, records, detail);
}

InfoFileStatus LoadCheckRecords(const std::string& path, std::vector<CheckRecord>& records,
                                std::string& detail) {
  return Load(path, records, detail, ParseCheckRecords);
}

InfoFileStatus LoadReserveRecords(const std::string& path, std::vector<ReserveRecord>& records,
                                  std::string& detail) {
  return Load(path, records, detail, ParseReserveRecords);
}

// The records are decoded into a local vector and discarded; only the status and detail are kept.
InfoFileStatus ValidateInfoFile(CheckKind kind, const std::string& path, std::string& detail) {
  if (kind == CheckKind::kReserve) {
    std::vector<ReserveRecord> records;
    return LoadReserveRecords(path, records, detail);
  }
  std::vector<CheckRecord> records;
  return LoadCheckRecords(path, records, detail);
}

// The name is appended directly, so controllerFolder must already end with a path separator.
std::string BuiltInInfoFile(const std::string& controllerFolder, CheckKind kind) {
  switch (kind) {
    case CheckKind::kDummy: return controllerFolder + "DummyRegInfo.bin";
    case CheckKind::kDefault: return controllerFolder + "DefaultRegInfo.bin";
    case CheckKind::kDdr: return controllerFolder + "DDRRegInfo.bin";
    case CheckKind::kReserve: return controllerFolder + "ReserveRegInfo.bin";
  }
  return {};
}

}  // namespace vorlik::regdesk
