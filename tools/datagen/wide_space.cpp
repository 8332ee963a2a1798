// The 32-bit address space of the controllers that have one: runs of pages in a few regions,
// each page with a few clusters of registers.
#include <algorithm>

#include "tools/datagen/controller_builder.h"
#include "tools/datagen/name_tables.h"

namespace vorlik::datagen {

namespace {

// Builds the controller's 32-bit map in regions until row_.page32Count pages exist. Each region
// draws a group word and a run of 8 to 64 consecutive page ids, starting at 0x1000 plus 0x100 per
// region, with the last run cut to the pages that remain. Each page covers words from offset 0x00
// or 0x40 up to 0x7C or 0xFC, marks one to three clusters of one to five words, and gets a random
// 32-bit register for each marked word. AddWideCombinedField then joins two neighbouring registers
// into a 40-bit counter.
constexpr uint32_t kFirstRegion = 0x1000;  // page id of the first region
// A run holds at most 64 pages, so regions 0x100 page ids apart never overlap.
constexpr uint32_t kRegionStep = 0x100;    // page ids between regions

}  // namespace

void ControllerBuilder::AddWideSpace() {
  const auto words = WideBlockWords();
  uint32_t made = 0;
  for (uint32_t region = 0; made < row_.page32Count; ++region) {
    const GroupWord& word = rng_.Pick(words);
    const size_t group =
        Group(std::string(word.name) + std::to_string(region), word.title, word.tag, true);
    // The run is cut so that made stops exactly at page32Count.
    const uint32_t run = std::min(row_.page32Count - made, rng_.Between(8, 64));
    for (uint32_t k = 0; k < run; ++k, ++made) {
      Page32Source page;
      page.pageId = kFirstRegion + region * kRegionStep + k;
      page.name = c_.groups[group].name;
      const uint32_t shape = rng_.Between(0, 99);
      page.first = shape < 10 ? 0x40 : 0x00;
      page.last = shape >= 10 && shape < 25 ? 0x7C : 0xFC;
      // One code per word: offsets 0x00 to 0xFC give 64 words, 0x00 to 0x7C give 32, and 0x40 to
      // 0xFC give 48.
      page.codes.assign((page.last - page.first) / 4 + 1, 0);
      const uint32_t clusters = rng_.Between(1, 3);
      for (uint32_t cluster = 0; cluster < clusters; ++cluster) {
        const uint32_t count = rng_.Between(1, 5);
        const uint32_t at = rng_.Between(0, static_cast<uint32_t>(page.codes.size()) - 1);
        // A cluster that would pass the page's end is clipped there. Overlapping clusters mark the
        // same words once.
        for (uint32_t i = at; i < std::min<size_t>(at + count, page.codes.size()); ++i)
          page.codes[i] = 1;
      }
      for (uint32_t i = 0; i < page.codes.size(); ++i) {
        if (page.codes[i] == 0) continue;
        RegisterSource reg = RandomRegister(rng_, RegisterName(group), 32);
        reg.access = Access::Wide32;
        // Page 0x1003 with first 0x40 puts word 2 at 0x100300 + 0x40 + 8 = 0x100348.
        reg.address = reg.addressTo = page.pageId * 256 + page.first + 4 * i;
        reg.group = group;
        // Pages and words are visited in rising order, so registers32 is sorted by address, which
        // the neighbour scan below relies on.
        c_.registers32.push_back(std::move(reg));
      }
      c_.pages32.push_back(std::move(page));
    }
  }
  AddWideCombinedField();
}

void ControllerBuilder::AddWideCombinedField() {
  // A 40-bit counter kept in two neighbouring 32-bit registers.
  for (size_t r = 0; r + 1 < c_.registers32.size(); ++r) {
    RegisterSource& low = c_.registers32[r];
    RegisterSource& high = c_.registers32[r + 1];
    // Words four bytes apart in the same group qualify. Offset 0xFC of one page and offset 0x00 of
    // the next also count, since the next page starts at that address.
    if (high.address != low.address + 4 || high.group != low.group) continue;
    CombinedFieldSource combined;
    combined.group = low.group;
    combined.fieldName = "EVENT_COUNT";
    combined.valueHigh = 39;
    // Counter bits 0 to 31 are all of the low register; bits 32 to 39 are bits 0 to 7 of the high
    // one.
    combined.parts = {{0, 31, low.address, 0, 31}, {32, 39, high.address, 0, 7}};
    ShapeAsPart(low,
                DescribedRegister(low.name, {{"EVENT_COUNT", 0, 31, FieldAccess::ReadOnly}}, 0, 32),
                combined.fieldName, 0, 31);
    ShapeAsPart(high,
                DescribedRegister(high.name,
                                  {{"EVENT_COUNT", 0, 7, FieldAccess::ReadOnly},
                                   {"CLEAR", 8, 8, FieldAccess::WriteOnly}},
                                  0, 32),
                combined.fieldName, 32, 39);
    c_.combinedFields.push_back(std::move(combined));
    // Only the first qualifying pair becomes the counter; without one, no combined field is added.
    return;
  }
}

}  // namespace vorlik::datagen
