/*
 * Builds one controller description from a built-in row. Build() runs its steps in a fixed order:
 * the fixed blocks claim their addresses first, FillPages places random groups on free addresses,
 * and NamePages adds each used page's page-select register and name. After that AddFaults and
 * AddCombinedFields choose among registers already placed, and SortRegisters puts the vectors into
 * database order. The steps share the claimed_ bitset, pageGroups_ and the generator seeded from
 * the scaler ID, so reordering them changes what later steps can place or pick.
 */
#include "tools/datagen/controller_builder.h"

#include <algorithm>
#include <map>
#include <tuple>

#include "common/comm/ic_types.h"
#include "tools/datagen/name_tables.h"

namespace vorlik::datagen {

namespace {

// Each macro entry of the included list becomes one BuiltInRow, and BuildControllers walks them in
// this order.
constexpr BuiltInRow kBuiltInRows[] = {
#define VORLIK_BUILTIN_SCALER(id, text, table32, pages32) {id, text, table32, pages32},
#include "plugins/regdesk/core/description/builtin_scalers.inc"
#undef VORLIK_BUILTIN_SCALER
};

// Percentage handed to rng_.Chance for pages no fixed block used; when it hits, FillPages skips
// the page and it stays reserved.
constexpr uint32_t kReservedPagePercent = 35;
// Upper bound per fault kind; fewer are made when the candidate list runs out.
constexpr size_t kFaultsPerKind = 2;

// The database's kind of an access, which orders the records at one address.
int KindOf(Access access) {
  switch (access) {
    case Access::Plain:
    case Access::Wide32:
      return 1;
    case Access::Port:
      return 2;
    case Access::PagedPort:
      return 3;
    case Access::OsdByte:
      return 4;
    case Access::UsbByte:
      return 5;
  }
  return 0;
}

// Keeps only the lowest set bit through two's complement: 0x2C gives 0x04, and 0 gives 0.
uint32_t LowestBit(uint32_t mask) {
  return mask & (0u - mask);
}

// Orders by address, then kind, index and page; callers use stable sorts, so records with equal
// keys keep their insertion order.
bool ByDatabaseOrder(const RegisterSource& a, const RegisterSource& b) {
  return std::make_tuple(a.address, KindOf(a.access), a.index, a.page) <
         std::make_tuple(b.address, KindOf(b.access), b.index, b.page);
}

}  // namespace

// The page-select offset is claimed on all 256 pages, reserved ones included, so no random
// register can land there.
ControllerBuilder::ControllerBuilder(const BuiltInRow& row, std::string_view modelName, uint8_t id0,
                                     uint8_t id1)
    : row_(row), rng_(0x5EED0000u + static_cast<uint64_t>(row.scalerId)), pageGroups_(256) {
  c_.scalerId = row.scalerId;
  c_.scalerName = std::string(modelName);
  // icType is id1's high nibble: id1 0x31 gives 3.
  c_.icType = id1 >> 4;
  c_.id0 = id0;
  c_.id1 = id1;
  c_.textResource = row.textResource;
  c_.table32Resource = row.table32Resource;
  // Every used page has its page-select register at the same offset; nothing else goes there.
  for (uint32_t page = 0; page < 256; ++page) claimed_.set(page * 256 + kPageSelectOffset);
}

// A name already present returns the existing group and ignores the other arguments. Ids are
// positions plus one, and nameCounts_ grows alongside so RegisterName can index it by group.
size_t ControllerBuilder::Group(std::string_view name, std::string_view title, std::string_view tag,
                                bool wide) {
  for (size_t g = 0; g < c_.groups.size(); ++g)
    if (c_.groups[g].name == name) return g;
  GroupSource group;
  group.id = static_cast<uint32_t>(c_.groups.size()) + 1;
  group.name = std::string(name);
  group.title = std::string(title);
  group.wide = wide;
  group.tags = {std::string(tag)};
  if (!wide) group.tags.push_back("page");
  c_.groups.push_back(std::move(group));
  nameCounts_.push_back(0);
  return c_.groups.size() - 1;
}

void ControllerBuilder::Claim(uint32_t address, uint8_t code) {
  // High byte selects the page, low byte the offset: 0x1234 is offset 0x34 of page 0x12.
  PageSource& page = c_.pages[address >> 8];
  page.reserved = false;
  page.codes[address & 0xFF] = code;
  claimed_.set(address);
}

RegisterSource& ControllerBuilder::Place(uint32_t address, size_t group, RegisterSource reg,
                                         uint8_t code) {
  uint32_t highest = 0;
  // Width comes from the highest field bit: a top bit of 15 gives addressTo = address + 1, and a
  // register with no fields spans one address.
  for (const FieldSource& field : reg.fields) highest = std::max<uint32_t>(highest, field.bitHigh);
  reg.address = address;
  reg.addressTo = address + highest / 8;
  reg.index = reg.indexTo = 0;
  reg.group = group;
  reg.access = Access::Plain;
  for (uint32_t a = reg.address; a <= reg.addressTo; ++a) Claim(a, code);
  // The group is recorded only under the first address's page.
  std::vector<size_t>& groups = pageGroups_[address >> 8];
  if (std::ranges::find(groups, group) == groups.end()) groups.push_back(group);
  c_.registers.push_back(std::move(reg));
  // The reference is valid only until the next register is added, since push_back may reallocate.
  return c_.registers.back();
}

// Unlike Place, claims nothing and records no page group; it is used for entries reached through a
// data register.
RegisterSource& ControllerBuilder::AddEntry(RegisterSource reg, size_t group, Access access,
                                            uint32_t address, uint32_t index, uint32_t indexTo,
                                            uint32_t page) {
  reg.access = access;
  reg.address = reg.addressTo = address;
  reg.index = index;
  reg.indexTo = indexTo;
  reg.page = page;
  reg.group = group;
  c_.registers.push_back(std::move(reg));
  return c_.registers.back();
}

std::string ControllerBuilder::RegisterName(size_t group) {
  // Group "DISP" with count 3 gives "DISP_" plus a picked word plus "3"; the per-group counter
  // advances on each call.
  return c_.groups[group].name + "_" + std::string(rng_.Pick(RegisterWords())) +
         std::to_string(nameCounts_[group]++);
}

void ControllerBuilder::AddGroupOnPage(unsigned page, size_t group) {
  const uint32_t count = rng_.Between(4, 16);
  // The start lies on a 16-byte boundary, so a pick of 5 starts at offset 0x50.
  uint32_t offset = rng_.Between(0, 13) * 0x10;
  // Claimed addresses are skipped and the loop stops at the page's end, so fewer than count
  // registers may be placed.
  for (uint32_t placed = 0; placed < count && offset < 256; ++offset) {
    const uint32_t address = page * 256 + offset;
    if (!Free(address)) continue;
    // Now and then a register two addresses wide, never across the page's end.
    const bool wide = offset < 0xFF && Free(address + 1) && rng_.Chance(12);
    Place(address, group, RandomRegister(rng_, RegisterName(group), wide ? 16 : 8));
    // Together with the loop's increment this steps past the second address of a wide register.
    offset += wide ? 1 : 0;
    ++placed;
  }
}

void ControllerBuilder::FillPages() {
  const auto words = BlockWords();
  for (unsigned page = 0; page < 256; ++page) {
    const bool used = !c_.pages[page].reserved;
    if (!used && rng_.Chance(kReservedPagePercent)) continue;
    // Pages used by fixed blocks get at most one extra group; other pages that were not skipped
    // get one to three. A word picked again reuses its group, so one group can span several pages.
    const uint32_t groups = used ? rng_.Between(0, 1) : rng_.Between(1, 3);
    for (uint32_t g = 0; g < groups; ++g) {
      const GroupWord& word = rng_.Pick(words);
      AddGroupOnPage(page, Group(word.name, word.title, word.tag));
    }
  }
}

// Must run after FillPages, because page names come from pageGroups_. The page-select register is
// pushed directly rather than placed, since its address was claimed in the constructor.
void ControllerBuilder::NamePages() {
  const size_t system = Group("SYS", "System control", "system");
  for (unsigned number = 0; number < 256; ++number) {
    PageSource& page = c_.pages[number];
    if (page.reserved) continue;
    // Groups are joined in placing order, for example "DISP/SCL".
    for (size_t group : pageGroups_[number])
      page.name += (page.name.empty() ? "" : "/") + c_.groups[group].name;
    // The page-select register is one device register seen on every page.
    RegisterSource select = DescribedRegister("PAGE_SEL", {{"PAGE", 0, 7}});
    select.access = Access::Plain;
    select.address = select.addressTo = number * 256 + kPageSelectOffset;
    select.group = system;
    c_.registers.push_back(std::move(select));
    page.codes[kPageSelectOffset] = kCodePageSelect;

    // The page-select code guarantees at least one used offset, so first is at most 0x9F and last
    // at least 0x9F.
    size_t last = 0, first = 256;
    for (size_t offset = 0; offset < 256; ++offset) {
      if (page.codes[offset] == kCodeReserved) continue;
      last = offset;
      first = std::min(first, offset);
    }
    // Some pages describe only the part of the page that is used.
    if (rng_.Chance(15)) page.end = static_cast<uint32_t>(last | 0x0F);
    // Offsets are rounded to 16-byte boundaries: last 0xB3 gives end 0xBF, and first 0x47 gives
    // start 0x40; start moves only when first is at least 0x20.
    if (first >= 0x20 && rng_.Chance(30)) page.start = static_cast<uint32_t>(first & 0xF0);
  }
}

void ControllerBuilder::AddFaults() {
  // Faults go to ordinary registers of ordinary pages, where the checks meet them.
  std::vector<size_t> candidates;
  for (size_t r = 0; r < c_.registers.size(); ++r) {
    const RegisterSource& reg = c_.registers[r];
    const uint32_t page = reg.address >> 8;
    const bool ordinary = page >= 0x04 && page < 0xA0 && page != 0x61 && page != 0x7F;
    if (reg.access == Access::Plain && ordinary && reg.addressTo == reg.address &&
        (reg.address & 0xFF) != kPageSelectOffset)
      candidates.push_back(r);
  }
  const FaultKind kinds[] = {FaultKind::StuckBits, FaultKind::WrongReset, FaultKind::LeakyReserved};
  // The cursor is shared by all kinds, so each kind continues past the registers taken by the one
  // before.
  size_t next = rng_.Between(0, 40);
  for (FaultKind kind : kinds) {
    for (size_t made = 0; made < kFaultsPerKind && next < candidates.size(); ++next) {
      RegisterSource& reg = c_.registers[candidates[next]];
      // Example: readOnly 0x0F and reserved 0x30 leave writable 0xC0, giving mask 0xC0 for
      // StuckBits, 0x40 for WrongReset and 0x10 for LeakyReserved.
      const uint32_t writable = 0xFF & ~(reg.readOnly | reg.writeOnly | reg.reserved);
      const uint32_t mask = kind == FaultKind::StuckBits    ? writable
                            : kind == FaultKind::WrongReset ? LowestBit(writable)
                                                            : LowestBit(reg.reserved);
      // Registers already faulted, or with no bits for this kind, are passed over without
      // counting.
      if (mask == 0 || reg.fault.kind != FaultKind::None) continue;
      reg.fault = {kind, mask};
      ++made;
      next += rng_.Between(20, 60);
    }
  }
}

void ControllerBuilder::AddCombinedFields() {
  // Two or three neighbouring one-address registers of one group hold a value together.
  std::map<uint32_t, size_t> eligible;
  for (size_t r = 0; r < c_.registers.size(); ++r) {
    const RegisterSource& reg = c_.registers[r];
    const uint32_t page = reg.address >> 8;
    if (reg.access == Access::Plain && reg.addressTo == reg.address && page >= 0x04 &&
        page < 0xA0 && reg.fault.kind == FaultKind::None && reg.name != "PAGE_SEL")
      eligible[reg.address] = r;
  }
  const auto neighbour = [&](const RegisterSource& reg, uint32_t step) -> RegisterSource* {
    const auto it = eligible.find(reg.address + step);
    if (it == eligible.end() || c_.registers[it->second].group != reg.group) return nullptr;
    return &c_.registers[it->second];
  };
  std::vector<bool> groupUsed(c_.groups.size(), false);
  const auto words = CombinedWords();
  for (size_t r = rng_.Between(0, 30); r < c_.registers.size(); r += rng_.Between(30, 90)) {
    RegisterSource& first = c_.registers[r];
    // The index check keeps only the register the map recorded for that address, and groupUsed
    // limits each group to one combined field.
    if (!eligible.contains(first.address) || eligible[first.address] != r || groupUsed[first.group])
      continue;
    RegisterSource* second = neighbour(first, 1);
    if (!second) continue;
    RegisterSource* third = neighbour(first, 2);
    groupUsed[first.group] = true;

    CombinedFieldSource combined;
    combined.group = first.group;
    combined.fieldName = std::string(rng_.Pick(words));
    const std::string& name = combined.fieldName;
    // Value bits 0..7 sit in bits 0..7 of the first register and bits 8..11 in bits 0..3 of the
    // second, with bit 12 optionally in bit 1 of a third, so valueHigh ends at 11 or 12.
    combined.parts = {{0, 7, first.address, 0, 7}, {8, 11, second->address, 0, 3}};
    ShapeAsPart(first, DescribedRegister(first.name, {{name, 0, 7}}, first.resetValue), name, 0, 7);
    ShapeAsPart(*second,
                DescribedRegister(second->name, {{name, 0, 3}, {"MODE", 4, 5}}, second->resetValue),
                name, 8, 11);
    if (third) {
      combined.parts.push_back({12, 12, third->address, 1, 1});
      ShapeAsPart(*third,
                  DescribedRegister(third->name, {{"EN", 0, 0}, {name, 1, 1}}, third->resetValue),
                  name, 12, 12);
    }
    combined.valueHigh = combined.parts.back().valueHigh;
    c_.combinedFields.push_back(std::move(combined));
  }
}

// Runs last, because earlier steps refer to registers by position in the vector.
void ControllerBuilder::SortRegisters() {
  std::ranges::stable_sort(c_.registers, ByDatabaseOrder);
  std::ranges::stable_sort(c_.registers32, ByDatabaseOrder);
  std::ranges::sort(c_.ports, {}, &PortSource::dataAddress);
}

// Returns c_ by move, so a builder gives one result.
ControllerSource ControllerBuilder::Build() {
  AddSystemRegisters();
  AddPorts();
  AddOsd();
  AddUsb();
  AddMailbox();
  AddMdioAndDomains();
  AddDdrAndMcuPages();
  FillPages();
  NamePages();
  AddFaults();
  AddCombinedFields();
  AddWideSpace();
  SortRegisters();
  return std::move(c_);
}

// An ID missing from the table, or one whose IC type is not found, returns a source with only
// scalerId set. id1 is the family with bit 0 set: family 0x30 gives 0x31.
ControllerSource BuildController(int32_t scalerId) {
  for (const BuiltInRow& row : kBuiltInRows) {
    if (row.scalerId != scalerId) continue;
    const comm::IcTypeInfo* ic = comm::FindIcType(scalerId);
    if (!ic) break;
    return ControllerBuilder(row, ic->modelName, ic->id0,
                             static_cast<uint8_t>(ic->id1Family | 0x01))
        .Build();
  }
  ControllerSource unknown;  // no model name: the caller reports it
  unknown.scalerId = scalerId;
  return unknown;
}

std::vector<ControllerSource> BuildControllers() {
  std::vector<ControllerSource> controllers;
  // Builds one controller per row in table order, including the bare form for rows whose IC type
  // is unknown.
  for (const BuiltInRow& row : kBuiltInRows) controllers.push_back(BuildController(row.scalerId));
  return controllers;
}

}  // namespace vorlik::datagen
