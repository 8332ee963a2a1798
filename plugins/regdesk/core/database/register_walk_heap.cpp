/*
 * Walks the register database of versions 2 to 4. After the magic and version words, the file
 * holds four size-prefixed tables in order: a page index, the record area, a string heap and the
 * group table. ReadTables slices all four and resolves the group texts first, so each record can
 * copy its group's texts as it is read. WalkHeapRegisters then takes the record offset for the
 * key's page from the page index, seeks there, and reads records with their inline field entries
 * until the key order stops it or the area ends.
 */
#include <algorithm>
#include <optional>
#include <string>

#include "plugins/regdesk/core/database/byte_reader.h"
#include "plugins/regdesk/core/database/register_walk.h"

namespace vorlik::regdesk {

namespace {

constexpr uint32_t kNoteVersion = 4;
constexpr size_t kRecordSize = 44;
constexpr size_t kRecordSizeWithNote = 48;
constexpr size_t kGroupEntrySize = 24;

struct Tables {
  ByteReader pageIndex{{}};
  ByteReader records{{}};
  std::span<const uint8_t> heap;
  std::vector<STRUCT_IP_FILE_INFO> groups;  // by group number
};

// A table of the file: its byte size word, then that many bytes.
std::optional<ByteReader> NextTable(const ByteReader& file, size_t& offset) {
  const std::optional<uint32_t> size = file.U32At(offset);
  if (!size) return std::nullopt;
  std::optional<ByteReader> table = file.Slice(offset + 4, *size);
  // The offset moves only on success, past the size word and the table.
  if (table) offset += 4 + size_t{*size};
  return table;
}

bool ReadGroups(ByteReader table, std::span<const uint8_t> heap,
                std::vector<STRUCT_IP_FILE_INFO>& groups) {
  while (table.Remaining() > 0) {
    uint32_t text1 = 0, text2 = 0, count = 0;
    STRUCT_IP_FILE_INFO group;
    // A group's number is its position in the table, which is what the group word of a record
    // indexes.
    group.id = static_cast<uint32_t>(groups.size());
    // An entry is 24 fixed bytes (two text offsets, 12 skipped bytes and a count), followed by
    // count 4-byte words that are skipped. Bounding count by the bytes left keeps count * 4 within
    // the table.
    if (table.Remaining() < kGroupEntrySize || !table.U32(text1) || !table.U32(text2) ||
        !table.Skip(12) || !table.U32(count) || count > table.Remaining() / 4 ||
        !table.Skip(size_t{count} * 4) || !HeapText(heap, text1, group.text1) ||
        !HeapText(heap, text2, group.text2))
      return false;
    groups.push_back(std::move(group));
  }
  return true;
}

std::optional<Tables> ReadTables(std::span<const uint8_t> data) {
  const ByteReader file(data);
  size_t offset = 8;
  Tables tables;
  std::optional<ByteReader> pageIndex = NextTable(file, offset);
  std::optional<ByteReader> records = pageIndex ? NextTable(file, offset) : std::nullopt;
  std::optional<ByteReader> heap = records ? NextTable(file, offset) : std::nullopt;
  std::optional<ByteReader> groups = heap ? NextTable(file, offset) : std::nullopt;
  if (!groups) return std::nullopt;
  tables.pageIndex = *pageIndex;
  tables.records = *records;
  tables.heap = heap->Data();
  if (!ReadGroups(*groups, tables.heap, tables.groups)) return std::nullopt;
  return tables;
}

bool ReadField(ByteReader& entry, std::span<const uint8_t> heap, CLxField& field) {
  uint32_t name = 0, combineLow = 0, combineHigh = 0, textA = 0, textB = 0;
  // A field entry is 40 bytes: three words, two bit bytes and 2 padding bytes, three attributes,
  // two text offsets and 4 skipped bytes. All three texts are resolved from the heap.
  if (!entry.U32(name) || !entry.U32(combineLow) || !entry.U32(combineHigh) ||
      !entry.U8(field.bitLow) || !entry.U8(field.bitHigh) || !entry.Skip(2) ||
      !entry.U32(field.attrA) || !entry.U32(field.attrB) || !entry.U32(field.attrC) ||
      !entry.U32(textA) || !entry.U32(textB) || !entry.Skip(4) ||
      !HeapText(heap, name, field.name) || !HeapText(heap, textA, field.textA) ||
      !HeapText(heap, textB, field.textB))
    return false;
  field.combineLow = static_cast<int32_t>(combineLow);
  field.combineHigh = static_cast<int32_t>(combineHigh);
  return true;
}

// Reads the record at the area's position and moves past it and its field entries.
bool ReadRegister(ByteReader& area, const Tables& tables, uint32_t version, CLxReg& reg) {
  uint32_t group = 0, name = 0, type = 0, note = 0;
  uint8_t fieldCount = 0;
  // The fixed part is ten words plus the field count and 3 padding bytes, 44 bytes in all; version
  // 4 adds a note offset, making 48.
  const size_t headerSize = version >= kNoteVersion ? kRecordSizeWithNote : kRecordSize;
  if (area.Remaining() < headerSize || !area.U32(group) || !area.U32(name) ||
      !area.U32(reg.addrFrom) || !area.U32(reg.addrTo) || !area.U32(reg.indexFrom) ||
      !area.U32(reg.indexTo) || !area.U32(reg.page) || !area.U32(type) || !area.U32(reg.is32Bit) ||
      !area.U32(reg.attrA) || !area.U8(fieldCount) || !area.Skip(3) ||
      (version >= kNoteVersion && !area.U32(note)) || group >= tables.groups.size() ||
      !HeapText(tables.heap, name, reg.name) ||
      (version >= kNoteVersion && !HeapText(tables.heap, note, reg.note)))
    return false;
  reg.type = static_cast<int32_t>(type);
  reg.ipName = tables.groups[group].text1;
  reg.ipText = tables.groups[group].text2;
  // Field entries follow the record directly in the area, so reading them leaves the area at the
  // next record. attrB to attrD stay 0, since this layout has none.
  reg.fields.resize(fieldCount);
  for (CLxField& field : reg.fields)
    if (!ReadField(area, tables.heap, field)) return false;
  return true;
}

}  // namespace

bool WalkHeapRegisters(std::span<const uint8_t> data, uint32_t version, const CLxReg* key,
                       std::vector<CLxReg>& list) {
  std::optional<Tables> tables = ReadTables(data);
  if (!tables) return false;
  // For example, the 16-bit address 0x1234 lies on page 0x12 and the 32-bit address 0x12345 on
  // page 0x123. Without a key the walk starts from the first index entry.
  const uint32_t page = !key         ? 0
                        : key->is32Bit ? key->addrTo / 256
                                       : (key->addrTo >> 8) & 0xFF;
  // The index ends with the last page that has records: a page beyond it starts the walk at
  // that last page, so the answer is the sized layout's ("no match"), not a damaged file.
  const size_t entries = tables->pageIndex.Data().size() / 4;
  const size_t entry = std::min<size_t>(page, entries == 0 ? 0 : entries - 1);
  // Each index entry is a 4-byte offset into the record area; an empty index starts the walk at
  // the beginning of the area.
  const std::optional<uint32_t> start =
      entries == 0 ? std::optional<uint32_t>(0) : tables->pageIndex.U32At(entry * 4);
  // An entry beyond the records means a damaged file.
  if (!start || !tables->records.Seek(*start)) return false;
  while (tables->records.Remaining() > 0) {
    CLxReg reg;
    if (!ReadRegister(tables->records, *tables, version, reg)) return false;
    if (KeepOrStop(std::move(reg), key, list)) return true;
  }
  return true;
}

}  // namespace vorlik::regdesk
