/*
 * Parses the IP database into a list of CLxIp entries. It first checks the magic word at offset 0
 * and takes the version word at offset 4. Version 2 files hold a table of 56-byte fixed records
 * whose ten texts are offsets into a string heap that follows the table. Version 3 and later hold
 * size-prefixed records of wide strings and numbers, with a tag list added from version 4. Load
 * reads the whole file and hands the bytes to LoadData, which picks the reader by version.
 */
#include "plugins/regdesk/core/database/ip_db.h"

#include <algorithm>
#include <optional>

#include "platform/core/atomic_file.h"
#include "plugins/regdesk/core/database/byte_reader.h"

namespace vorlik::regdesk {

namespace {

constexpr uint32_t kHeapVersion = 2;
constexpr uint32_t kTagVersion = 4;
constexpr size_t kIpHeaderSize = 12;
constexpr size_t kHeapRecordSize = 56;

// Version 2: fixed records over the table's S bytes, texts in the heap after it.
bool ReadHeapIps(const ByteReader& file, std::vector<CLxIp>& list) {
  const std::optional<uint32_t> tableSize = file.U32At(8);
  // Four bytes lie between the table and the heap, which runs to the end of the file.
  const size_t heapStart = kIpHeaderSize + 4 + size_t{tableSize.value_or(0)};
  // A missing size word counts as 0 only so that the sum can be formed before this test, which
  // rejects both cases together.
  if (!tableSize || heapStart > file.Size()) return false;
  std::optional<ByteReader> table = file.Slice(kIpHeaderSize, *tableSize);
  const std::span<const uint8_t> heap = file.Data().subspan(heapStart);
  while (table->Remaining() > 0) {
    uint32_t texts[10] = {};
    CLxIp ip;
    if (table->Remaining() < kHeapRecordSize) return false;
    for (uint32_t& text : texts) table->U32(text);
    table->U32(ip.ipValueA);
    table->U32(ip.ipValueB);
    table->U32(ip.ipValueC);
    table->Skip(4);
    // The ten heap offsets fill the fields in this order, which differs from the field order of
    // the sized layout.
    std::string* targets[10] = {&ip.name,    &ip.ipTextF, &ip.ipTextA, &ip.ipTextB, &ip.ipTextC,
                                &ip.ipTextD, &ip.ipTextE, &ip.ipTextG, &ip.ipTextI, &ip.ipTextH};
    for (int i = 0; i < 10; ++i)
      if (!HeapText(heap, texts[i], *targets[i])) return false;
    list.push_back(std::move(ip));
  }
  return true;
}

bool ReadSizedIp(ByteReader& record, uint32_t version, CLxIp& ip) {
  for (std::string* text : {&ip.name, &ip.ipTextA, &ip.ipTextB, &ip.ipTextC, &ip.ipTextD,
                            &ip.ipTextE, &ip.ipTextF, &ip.ipTextG, &ip.ipTextH, &ip.ipTextI})
    if (!record.Wide(*text)) return false;
  for (uint32_t* value :
       {&ip.ipValueA, &ip.ipValueB, &ip.ipValueC, &ip.ipValueD, &ip.ipValueE, &ip.ipValueF})
    if (!record.U32(*value)) return false;
  if (version < kTagVersion) return true;
  uint32_t tagCount = 0;
  // Each tag takes at least its terminator, which bounds the count by the bytes left.
  if (!record.U32(tagCount) || tagCount > record.Remaining() / 2) return false;
  // The bound above limits this resize: for example, 10 bytes left allow at most 5 tags.
  ip.ipTags.resize(tagCount);
  for (std::string& tag : ip.ipTags)
    if (!record.Wide(tag)) return false;
  return true;
}

// Version 3 and later: sized records from the header to the end of the file.
bool ReadSizedIps(const ByteReader& file, uint32_t version, std::vector<CLxIp>& list) {
  if (file.Size() <= kIpHeaderSize) return false;
  for (size_t offset = kIpHeaderSize; offset < file.Size();) {
    const std::optional<uint32_t> size = file.U32At(offset);
    std::optional<ByteReader> record =
        size && *size >= 4 ? file.Slice(offset, *size) : std::nullopt;
    CLxIp ip;
    if (!record || !record->Skip(4) || !ReadSizedIp(*record, version, ip)) return false;
    list.push_back(std::move(ip));
    offset += *size;
  }
  return true;
}

}  // namespace

bool CLxDBIP::Load(const std::string& path, std::vector<CLxIp>& list) {
  list.clear();
  const std::optional<std::string> data = platform::ReadWholeFile(path);
  return data && LoadData(AsBytes(*data), list);
}

bool CLxDBIP::LoadData(std::span<const uint8_t> data, std::vector<CLxIp>& list) {
  list.clear();
  const ByteReader file(data);
  const std::optional<uint32_t> magic = file.U32At(0), fileVersion = file.U32At(4);
  if (!magic || !fileVersion || *magic != GetMagic()) return false;
  // The version is stored before it is tested, so it also records a rejected version 0 or 1 file.
  version = *fileVersion;
  if (version < kHeapVersion) return false;
  if (version == kHeapVersion) return ReadHeapIps(file, list);
  return ReadSizedIps(file, version, list);
}

}  // namespace vorlik::regdesk
