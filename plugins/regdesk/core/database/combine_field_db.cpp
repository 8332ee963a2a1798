/*
 * Reads the combined-field database from a file or from bytes in memory: a 16-byte magic, a uint32
 * version at offset 16, then records from offset 20. Each record starts with its own size word,
 * followed by two UTF-16 names, two bytes, two uint32 values, a part count and 20-byte parts.
 * LoadData parses the bytes, Load reads the file first, and LoadCombineFieldFile works out
 * afterwards why a load failed. FindInList and FindCombineField return the first field whose two
 * names match, ignoring case.
 */
#include "plugins/regdesk/core/database/combine_field_db.h"

#include <algorithm>
#include <array>
#include <cwctype>
#include <filesystem>
#include <optional>

#include "platform/core/atomic_file.h"
#include "platform/core/code_page.h"
#include "plugins/regdesk/core/database/byte_reader.h"

namespace vorlik::regdesk {

namespace {

constexpr std::array<uint8_t, 16> kCombineMagic = {0x43, 0x00, 0x4F, 0x00, 0x20, 0x4D, 0x42, 0x00,
                                                   0x49, 0x00, 0x4E, 0x00, 0x45, 0x00, 0x46, 0x20};
constexpr uint32_t kCombineVersion = 1;
constexpr size_t kCombineHeaderSize = 20;
// One part is 1+1+4+4+4+4+1+1 = 20 bytes, as ReadPart reads it.
constexpr size_t kPartSize = 20;

bool ReadPart(ByteReader& record, CLxCombineFieldUint& part) {
  return record.U8(part.valueLow) && record.U8(part.valueHigh) && record.U32(part.address) &&
         record.U32(part.attrA) && record.U32(part.attrB) && record.U32(part.attrC) &&
         record.U8(part.regBitLow) && record.U8(part.regBitHigh);
}

bool ReadField(ByteReader& record, CLxCombineField& field) {
  uint32_t partCount = 0;
  if (!record.Wide(field.name1) || !record.Wide(field.name2) || !record.U8(field.valueLow) ||
      !record.U8(field.valueHigh) || !record.U32(field.attrA) || !record.U32(field.attrB) ||
      !record.U32(partCount) || partCount > record.Remaining() / kPartSize)
    return false;
  field.parts.resize(partCount);
  // The count was held against the bytes left, so every part reads.
  for (CLxCombineFieldUint& part : field.parts) ReadPart(record, part);
  return true;
}

bool SameTextIgnoringCase(std::string_view left, std::string_view right) {
  const std::wstring a = platform::Utf8ToWide(left), b = platform::Utf8ToWide(right);
  // Strings of different lengths never compare equal here, since ranges::equal also compares
  // lengths.
  return std::ranges::equal(a, b, [](wchar_t x, wchar_t y) {
    return std::towlower(static_cast<wint_t>(x)) == std::towlower(static_cast<wint_t>(y));
  });
}

}  // namespace

bool CLxDBCombineField::Load(const std::string& path, std::vector<CLxCombineField>& list) {
  list.clear();
  const std::optional<std::string> data = platform::ReadWholeFile(path);
  return data && LoadData(AsBytes(*data), list);
}

bool CLxDBCombineField::LoadData(std::span<const uint8_t> data,
                                 std::vector<CLxCombineField>& list) {
  list.clear();
  const ByteReader file(data);
  // The order of the tests matters: U32At fails on data shorter than 20 bytes, and that failure
  // short-circuits before data.first takes 16 bytes.
  const std::optional<uint32_t> fileVersion = file.U32At(kCombineMagic.size());
  if (!fileVersion || !std::ranges::equal(data.first(kCombineMagic.size()), kCombineMagic))
    return false;
  // The version is stored before it is checked, so LoadCombineFieldFile can report a wrong one.
  version = *fileVersion;
  if (version != kCombineVersion) return false;
  // A version read at offset 16 proves the data holds at least 20 bytes, so this subspan stays in
  // range.
  const ByteReader body(data.subspan(kCombineHeaderSize));
  for (size_t offset = 0; offset < body.Size();) {
    // A size word is at least itself; one beyond the body ends the load.
    const std::optional<uint32_t> size = body.U32At(offset);
    std::optional<ByteReader> record =
        size && *size >= 4 ? body.Slice(offset, *size) : std::nullopt;
    CLxCombineField field;
    if (!record || !record->Skip(4) || !ReadField(*record, field)) return false;
    list.push_back(std::move(field));
    // The offset moves by the record's declared size, so any bytes a record holds beyond the
    // fields read are skipped.
    offset += *size;
  }
  return true;
}

bool LoadCombineFieldFile(const std::string& path, std::vector<CLxCombineField>& list,
                          std::string& problem) {
  list.clear();
  std::error_code error;
  const std::filesystem::file_status status = std::filesystem::status(path, error);
  if (!std::filesystem::exists(status)) {
    problem = "does not exist";
    return false;
  }
  if (std::filesystem::is_directory(status)) {
    problem = "is a folder";
    return false;
  }
  platform::ReadError readError;
  const std::optional<std::string> data = platform::ReadWholeFile(path, &readError);
  if (!data) {
    problem = "cannot be read: " + readError.reason;
    return false;
  }
  // A reader of its own is needed so that its version member can be read after a failed LoadData.
  CLxDBCombineField reader;
  if (reader.LoadData(AsBytes(*data), list)) return true;
  const std::span<const uint8_t> bytes = AsBytes(*data);
  // The data is checked again only to name the cause; the order of the tests mirrors the checks in
  // LoadData.
  if (bytes.size() < kCombineHeaderSize ||
      !std::ranges::equal(bytes.first(kCombineMagic.size()), kCombineMagic))
    problem = "is not a combined-field database";
  else if (reader.version != kCombineVersion)
    problem = "is version " + std::to_string(reader.version) + " (only version " +
              std::to_string(kCombineVersion) + " is read)";
  else
    problem = "is damaged (a record runs past the end of the file after " +
              std::to_string(list.size()) + " whole records)";
  return false;
}

bool FindInList(const std::vector<CLxCombineField>& list, std::string_view ipName,
                std::string_view fieldName, CLxCombineField& found) {
  // The first match in file order wins; later duplicates are never returned.
  const auto match = std::ranges::find_if(list, [&](const CLxCombineField& field) {
    return SameTextIgnoringCase(field.name1, ipName) &&
           SameTextIgnoringCase(field.name2, fieldName);
  });
  if (match == list.end()) return false;
  found = *match;
  return true;
}

bool FindCombineField(const std::string& path, std::string_view ipName, std::string_view fieldName,
                      CLxCombineField& found) {
  std::vector<CLxCombineField> list;
  CLxDBCombineField reader;
  // A damaged file gives false even when the wanted field was among the records read before the
  // fault.
  return reader.Load(path, list) && FindInList(list, ipName, fieldName, found);
}

}  // namespace vorlik::regdesk
