/*
 * Writes one address space's register database in one of two layouts, chosen by version. Version 5
 * and later write self-sized records with their strings inline. Earlier versions write a page
 * index, fixed records that point into a string heap, the heap itself and a group table. Both
 * layouts list only the groups that the space's registers use, in group-index order. Both take
 * each record's kind-dependent words from ViewOf, and each field's access from the register's
 * masks at the field's lowest bit.
 */
#include <algorithm>
#include <map>
#include <vector>

#include "tools/datagen/byte_writer.h"
#include "tools/datagen/writers.h"

namespace vorlik::datagen {

namespace {

constexpr uint32_t kFirstSizedVersion = 5;
constexpr uint32_t kNoteVersion = 4;

// What the databases carry in their kept members, so that a reader can check them.
enum FieldAttribute : uint32_t { kReadWrite = 0, kReadOnly = 1, kWriteOnly = 2, kReserved = 3 };

// The kind-dependent words of a record. Plain and Wide32 registers have no index range and no
// page, so those words are written as zero.
struct RecordView {
  int32_t type;
  uint32_t is32Bit;
  uint32_t indexFrom;
  uint32_t indexTo;
  uint32_t page;
};

RecordView ViewOf(const RegisterSource& reg) {
  switch (reg.access) {
    case Access::Plain:
      return {1, 0, 0, 0, 0};
    case Access::Wide32:
      return {1, 1, 0, 0, 0};
    case Access::Port:
      return {2, 0, reg.index, reg.indexTo, 0};
    case Access::PagedPort:
      return {3, 0, reg.index, reg.indexTo, 0};
    case Access::OsdByte:
      return {4, 0, reg.index, reg.indexTo, reg.page};
    case Access::UsbByte:
      return {5, 0, reg.index, reg.indexTo, reg.page};
  }
  // Reached only for an access value outside the cases above, which gives an all-zero view.
  return {};
}

// Only the field's lowest bit is tested, and reserved wins over read-only, which wins over
// write-only. For example, with reserved 0x0C a field at bits 2..3 tests 0x04 and is kReserved.
uint32_t FieldAccessOf(const RegisterSource& reg, const FieldSource& field) {
  const uint32_t bit = 1u << field.bitLow;
  if (reg.reserved & bit) return kReserved;
  if (reg.readOnly & bit) return kReadOnly;
  if (reg.writeOnly & bit) return kWriteOnly;
  return kReadWrite;
}

const char* AccessText(uint32_t access) {
  switch (access) {
    case kReadOnly:
      return "RO";
    case kWriteOnly:
      return "WO";
    case kReserved:
      // Reserved fields get an empty access text; read-write is the fallthrough for every other
      // value.
      return "";
  }
  return "RW";
}

uint32_t FieldReset(const RegisterSource& reg, const FieldSource& field) {
  // Example: bits 4..6 give width 3 and mask 7, so a reset of 0xA5 gives (0xA5 >> 4) & 7 = 2. The
  // width-32 case avoids shifting by 32.
  const uint32_t width = field.bitHigh - field.bitLow + 1u;
  const uint32_t mask = width >= 32 ? 0xFFFFFFFFu : (1u << width) - 1;
  return (reg.resetValue >> field.bitLow) & mask;
}

const std::vector<RegisterSource>& RegistersOf(const ControllerSource& c, AddressSpace space) {
  return space == AddressSpace::Wide32 ? c.registers32 : c.registers;
}

// The groups a space's registers use, in id order.
std::vector<size_t> GroupsOf(const ControllerSource& c, AddressSpace space) {
  // Indexes into c.groups, sorted and with duplicates removed, so registers in groups 3, 1, 3 give
  // {1, 3}.
  std::vector<size_t> groups;
  for (const RegisterSource& reg : RegistersOf(c, space)) groups.push_back(reg.group);
  std::ranges::sort(groups);
  groups.erase(std::unique(groups.begin(), groups.end()), groups.end());
  return groups;
}

void WriteSizedField(ByteWriter& out, const RegisterSource& reg, const FieldSource& field) {
  // The field's words go between BeginSized and EndSized, which share this start position. Their
  // order follows the heap layout's field, but with the strings inline.
  const size_t start = out.BeginSized();
  const uint32_t access = FieldAccessOf(reg, field);
  out.Wide(field.name);
  out.U32(static_cast<uint32_t>(field.combineLow));
  out.U32(static_cast<uint32_t>(field.combineHigh));
  out.U8(field.bitLow);
  out.U8(field.bitHigh);
  out.U32(access);
  out.U32(FieldReset(reg, field));
  out.U32(0);
  out.Wide(AccessText(access));
  out.Wide("");
  out.EndSized(start);
}

std::string WriteSized(const ControllerSource& c, AddressSpace space, uint32_t version) {
  ByteWriter out;
  out.U32(kDatabaseMagic);
  out.U32(version);
  // This word is zero in the sized layout; the heap layout puts its page-index size here.
  out.U32(0);
  const std::vector<size_t> groups = GroupsOf(c, space);
  out.U32(static_cast<uint32_t>(groups.size()));
  for (size_t g : groups) {
    const size_t start = out.BeginSized();
    out.U32(c.groups[g].id);
    out.Wide(c.groups[g].name);
    out.Wide(c.groups[g].title);
    out.EndSized(start);
  }
  for (const RegisterSource& reg : RegistersOf(c, space)) {
    const RecordView view = ViewOf(reg);
    const size_t start = out.BeginSized();
    // Sized records name their group by its id, while heap records use its position in the sorted
    // group list.
    out.U32(c.groups[reg.group].id);
    out.Wide(reg.name);
    for (uint32_t value : {reg.address, reg.addressTo, view.indexFrom, view.indexTo, view.page})
      out.U32(value);
    out.U32(static_cast<uint32_t>(view.type));
    out.U32(view.is32Bit);
    out.U32(reg.resetValue);
    out.U8(static_cast<uint8_t>(reg.fields.size()));
    out.Wide(reg.note);
    // The three whole-register masks are stored as well, in addition to each field's access.
    out.U32(reg.readOnly);
    out.U32(reg.writeOnly);
    out.U32(reg.reserved);
    for (const FieldSource& field : reg.fields) WriteSizedField(out, reg, field);
    out.EndSized(start);
  }
  return out.Bytes();
}

// For 16-bit addresses the page is the high byte, so 0x1234 is page 0x12. For Wide32 it is the
// address divided by 256, so 0x12345 is page 0x123.
uint32_t PageOf(const RegisterSource& reg, AddressSpace space) {
  return space == AddressSpace::Wide32 ? reg.address / 256 : (reg.address >> 8) & 0xFF;
}

std::string WriteWithHeap(const ControllerSource& c, AddressSpace space, uint32_t version) {
  const std::vector<RegisterSource>& registers = RegistersOf(c, space);
  const std::vector<size_t> groups = GroupsOf(c, space);
  std::map<size_t, uint32_t> groupNumber;
  // Maps a group index to its position in the sorted list, which is the number heap records carry.
  for (size_t n = 0; n < groups.size(); ++n) groupNumber[groups[n]] = static_cast<uint32_t>(n);

  StringHeap heap;
  ByteWriter records;
  // The narrow index always has 256 entries. The wide index has one entry per page up to the
  // highest page used, and none when there are no registers.
  uint32_t pages = space == AddressSpace::Wide32 ? 0 : 256;
  for (const RegisterSource& reg : registers) pages = std::max(pages, PageOf(reg, space) + 1);
  // Entry p: where the first record of page p or a later page begins.
  std::vector<uint32_t> pageIndex(pages, 0xFFFFFFFF);
  for (const RegisterSource& reg : registers) {
    uint32_t& entry = pageIndex[PageOf(reg, space)];
    // An entry takes the offset of the first record met for its page; later records of the same
    // page leave it unchanged.
    if (entry == 0xFFFFFFFF) entry = static_cast<uint32_t>(records.Size());
    const RecordView view = ViewOf(reg);
    records.U32(groupNumber[reg.group]);
    records.U32(heap.Add(reg.name));
    for (uint32_t value : {reg.address, reg.addressTo, view.indexFrom, view.indexTo, view.page})
      records.U32(value);
    records.U32(static_cast<uint32_t>(view.type));
    records.U32(view.is32Bit);
    records.U32(reg.resetValue);
    records.U8(static_cast<uint8_t>(reg.fields.size()));
    // Three zero bytes pad the count byte out to a whole word, so each register record is 44 bytes
    // before its note and fields.
    for (int pad = 0; pad < 3; ++pad) records.U8(0);
    // The note offset is written only from version 4 on, so version 2 and 3 records are one word
    // shorter.
    if (version >= kNoteVersion) records.U32(heap.Add(reg.note));
    for (const FieldSource& field : reg.fields) {
      const uint32_t access = FieldAccessOf(reg, field);
      records.U32(heap.Add(field.name));
      records.U32(static_cast<uint32_t>(field.combineLow));
      records.U32(static_cast<uint32_t>(field.combineHigh));
      records.U8(field.bitLow);
      records.U8(field.bitHigh);
      // Two zero bytes pad the two bit bytes out to a word.
      records.U8(0);
      records.U8(0);
      records.U32(access);
      records.U32(FieldReset(reg, field));
      records.U32(0);
      records.U32(heap.Add(AccessText(access)));
      records.U32(heap.Add(""));
      records.U32(0);
    }
  }
  // Fills empty entries back to front: an empty page takes the offset of the next page that has
  // records, and trailing empty pages take the records' total size. Example: {0, empty, 88, empty}
  // with 200 bytes of records becomes {0, 88, 88, 200}.
  uint32_t next = static_cast<uint32_t>(records.Size());
  for (auto entry = pageIndex.rbegin(); entry != pageIndex.rend(); ++entry) {
    if (*entry == 0xFFFFFFFF) *entry = next;
    next = *entry;
  }

  ByteWriter groupTable;
  for (size_t g : groups) {
    groupTable.U32(heap.Add(c.groups[g].name));
    groupTable.U32(heap.Add(c.groups[g].title));
    for (int unused = 0; unused < 3; ++unused) groupTable.U32(0);
    groupTable.U32(1);  // one word follows, which readers skip
    groupTable.U32(c.groups[g].id);
  }

  ByteWriter out;
  out.U32(kDatabaseMagic);
  out.U32(version);
  // The index size is given in bytes, four per entry. The records, heap and group table that
  // follow are each preceded by their own byte size.
  out.U32(static_cast<uint32_t>(pageIndex.size() * 4));
  for (uint32_t entry : pageIndex) out.U32(entry);
  out.U32(static_cast<uint32_t>(records.Size()));
  out.Raw(records.Bytes());
  out.U32(static_cast<uint32_t>(heap.Bytes().size()));
  out.Raw(heap.Bytes());
  out.U32(static_cast<uint32_t>(groupTable.Size()));
  out.Raw(groupTable.Bytes());
  return out.Bytes();
}

}  // namespace

std::string WriteRegisterDb(const ControllerSource& controller, AddressSpace space,
                            uint32_t version) {
  // Versions 2, 3 and 4 use the heap layout; 5 and later use the sized one.
  return version >= kFirstSizedVersion ? WriteSized(controller, space, version)
                                       : WriteWithHeap(controller, space, version);
}

}  // namespace vorlik::datagen
