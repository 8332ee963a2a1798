/*
 * Encodes each register group of a controller as one record of a binary IP database, in the layout
 * the version asks for. Version 2 writes a table of string-heap offsets followed by the heap. Any
 * other version writes length-wrapped records with wide strings, and from version 4 also the
 * group's tags. RecordOf derives the record both layouts share from the group's registers.
 */
#include <algorithm>
#include <array>
#include <cstdio>
#include <string>

#include "tools/datagen/byte_writer.h"
#include "tools/datagen/writers.h"

namespace vorlik::datagen {

namespace {

constexpr uint32_t kHeapVersion = 2;
constexpr uint32_t kTagVersion = 4;

struct IpRecord {
  // name, then ipTextA to ipTextI
  std::array<std::string, 10> texts;
  std::array<uint32_t, 6> values;  // ipValueA to ipValueF
  const std::vector<std::string>* tags;
};

// Narrow groups print four hex digits and wide ones eight: 0x0240 or 0x00000240.
std::string Address(uint32_t address, bool wide) {
  char text[16];
  std::snprintf(text, sizeof text, wide ? "0x%08X" : "0x%04X", address);
  return text;
}

IpRecord RecordOf(const ControllerSource& c, size_t g) {
  const GroupSource& group = c.groups[g];
  const std::vector<RegisterSource>& registers = group.wide ? c.registers32 : c.registers;
  // An empty group leaves count at 0, and its first and last address texts are written empty.
  uint32_t first = 0xFFFFFFFF, last = 0, count = 0, fields = 0;
  for (const RegisterSource& reg : registers) {
    if (reg.group != g) continue;
    first = std::min(first, reg.address);
    last = std::max(last, reg.addressTo);
    ++count;
    fields += static_cast<uint32_t>(reg.fields.size());
  }
  IpRecord record;
  record.texts = {group.name,
                  group.title,
                  count ? Address(first, group.wide) : "",
                  count ? Address(last, group.wide) : "",
                  "CLK_SYS",
                  "RST_SYS",
                  "1.0",
                  group.tags.front(),
                  "",
                  ""};
  // The values are 1, the register count, the field count, 1 for a wide group, then two zeros.
  record.values = {1, count, fields, group.wide ? 1u : 0u, 0, 0};
  record.tags = &group.tags;
  return record;
}

std::string WriteWithHeap(const ControllerSource& c) {
  StringHeap heap;
  ByteWriter table;
  // The fixed record keeps its texts in this order of the ten.
  constexpr size_t kOrder[] = {0, 6, 1, 2, 3, 4, 5, 7, 9, 8};
  // Each group adds 14 32-bit words: ten heap offsets, the first three values and a trailing 0.
  for (size_t g = 0; g < c.groups.size(); ++g) {
    const IpRecord record = RecordOf(c, g);
    for (size_t text : kOrder) table.U32(heap.Add(record.texts[text]));
    for (size_t v = 0; v < 3; ++v) table.U32(record.values[v]);
    table.U32(0);
  }
  ByteWriter out;
  out.U32(kDatabaseMagic);
  out.U32(kHeapVersion);
  out.U32(static_cast<uint32_t>(table.Size()));
  out.Raw(table.Bytes());
  out.U32(static_cast<uint32_t>(heap.Bytes().size()));
  out.Raw(heap.Bytes());
  return out.Bytes();
}

std::string WriteSized(const ControllerSource& c, uint32_t version) {
  ByteWriter out;
  out.U32(kDatabaseMagic);
  out.U32(version);
  out.U32(0);
  for (size_t g = 0; g < c.groups.size(); ++g) {
    const IpRecord record = RecordOf(c, g);
    const size_t start = out.BeginSized();
    for (const std::string& text : record.texts) out.Wide(text);
    for (uint32_t value : record.values) out.U32(value);
    if (version >= kTagVersion) {
      out.U32(static_cast<uint32_t>(record.tags->size()));
      for (const std::string& tag : *record.tags) out.Wide(tag);
    }
    out.EndSized(start);
  }
  return out.Bytes();
}

}  // namespace

std::string WriteIpDb(const ControllerSource& controller, uint32_t version) {
  return version == kHeapVersion ? WriteWithHeap(controller) : WriteSized(controller, version);
}

}  // namespace vorlik::datagen
