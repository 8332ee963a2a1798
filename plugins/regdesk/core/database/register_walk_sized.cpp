/*
 * Walks the register database of version 5 and later, where every group, register and field is a
 * record that begins with its own size word. The group count sits at offset 12 and the groups
 * follow from offset 16. They are read into a map by id, then registers are read in file order to
 * the end of the file. Each register record holds its fixed values and then its fields as nested
 * sized records, and KeepOrStop decides whether each register is kept and whether the walk ends.
 */
#include <map>

#include "plugins/regdesk/core/database/byte_reader.h"
#include "plugins/regdesk/core/database/register_walk.h"

namespace vorlik::regdesk {

namespace {

constexpr size_t kGroupCountOffset = 12;
constexpr size_t kFirstGroupOffset = 16;

// A sized record: its size word counts from the record's start and must cover what is read from
// it, so a size of 0 cannot hold the walk in place.
std::optional<ByteReader> NextRecord(const ByteReader& area, size_t offset, size_t& size) {
  const std::optional<uint32_t> word = area.U32At(offset);
  if (!word || *word < 4) return std::nullopt;
  size = *word;
  std::optional<ByteReader> record = area.Slice(offset, size);
  // The size covers the size word itself, so a record's content starts 4 bytes in.
  if (record) record->Skip(4);
  return record;
}

bool ReadGroups(const ByteReader& file, uint32_t count, size_t& offset,
                std::map<uint32_t, STRUCT_IP_FILE_INFO>& groups) {
  for (uint32_t g = 0; g < count; ++g) {
    size_t size = 0;
    std::optional<ByteReader> record = NextRecord(file, offset, size);
    STRUCT_IP_FILE_INFO group;
    if (!record || !record->U32(group.id) || !record->Wide(group.text1) ||
        !record->Wide(group.text2))
      return false;
    // A repeated id keeps the last group read.
    groups[group.id] = std::move(group);
    offset += size;
  }
  return true;
}

bool ReadField(ByteReader& record, size_t offset, size_t& size, CLxField& field) {
  std::optional<ByteReader> bytes = NextRecord(record, offset, size);
  uint32_t combineLow = 0, combineHigh = 0;
  if (!bytes || !bytes->Wide(field.name) || !bytes->U32(combineLow) || !bytes->U32(combineHigh) ||
      !bytes->U8(field.bitLow) || !bytes->U8(field.bitHigh) || !bytes->U32(field.attrA) ||
      !bytes->U32(field.attrB) || !bytes->U32(field.attrC) || !bytes->Wide(field.textA) ||
      !bytes->Wide(field.textB))
    return false;
  field.combineLow = static_cast<int32_t>(combineLow);
  field.combineHigh = static_cast<int32_t>(combineHigh);
  return true;
}

bool ReadRegister(ByteReader& record, const std::map<uint32_t, STRUCT_IP_FILE_INFO>& groups,
                  CLxReg& reg) {
  uint32_t groupId = 0, type = 0;
  uint8_t fieldCount = 0;
  if (!record.U32(groupId) || !record.Wide(reg.name) || !record.U32(reg.addrFrom) ||
      !record.U32(reg.addrTo) || !record.U32(reg.indexFrom) || !record.U32(reg.indexTo) ||
      !record.U32(reg.page) || !record.U32(type) || !record.U32(reg.is32Bit) ||
      !record.U32(reg.attrA) || !record.U8(fieldCount) || !record.Wide(reg.note) ||
      !record.U32(reg.attrB) || !record.U32(reg.attrC) || !record.U32(reg.attrD))
    return false;
  reg.type = static_cast<int32_t>(type);
  const auto group = groups.find(groupId);
  // A register that names an id absent from the groups fails the whole walk.
  if (group == groups.end()) return false;
  reg.ipName = group->second.text1;
  reg.ipText = group->second.text2;
  // Fields start where the fixed part ends, and each steps by its own size word, so any bytes a
  // field holds beyond what ReadField reads are skipped.
  size_t offset = record.Position();
  reg.fields.resize(fieldCount);
  for (CLxField& field : reg.fields) {
    size_t size = 0;
    if (!ReadField(record, offset, size, field)) return false;
    offset += size;
  }
  return true;
}

}  // namespace

bool WalkSizedRegisters(std::span<const uint8_t> data, const CLxReg* key,
                        std::vector<CLxReg>& list) {
  const ByteReader file(data);
  const std::optional<uint32_t> groupCount = file.U32At(kGroupCountOffset);
  std::map<uint32_t, STRUCT_IP_FILE_INFO> groups;
  size_t offset = kFirstGroupOffset;
  if (!groupCount || !ReadGroups(file, *groupCount, offset, groups)) return false;
  while (offset < file.Size()) {
    size_t size = 0;
    std::optional<ByteReader> record = NextRecord(file, offset, size);
    CLxReg reg;
    if (!record || !ReadRegister(*record, groups, reg)) return false;
    if (KeepOrStop(std::move(reg), key, list)) return true;
    // Stepping by the size word skips any bytes of the register record beyond its fields.
    offset += size;
  }
  return true;
}

}  // namespace vorlik::regdesk
