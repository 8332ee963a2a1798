/*
 * Checks that the page-table writer's output reads back into a ScalerInfo, and that damaged tables
 * are rejected. A fixture controller gets two 32-bit pages, one spanning the full offset range and
 * one only part of it. The round-trip test checks each page's name, bounds and one type code per
 * 4-byte register. The damage test patches single words or cuts the data short, and checks that
 * every failure leaves the description exactly as it was.
 */
#include <gtest/gtest.h>

#include "plugins/regdesk/core/description/scaler_description.h"
#include "plugins/regdesk/core/tests/fixture_bytes.h"
#include "tools/datagen/writers.h"

namespace vorlik::regdesk {
namespace {

using testing::Bytes;

// Page 0x1000 covers offsets 0x00 to 0xFC, which is 64 registers, with codes only at the ends.
// Page 0x1001 covers 0x40 to 0x7C: (0x7C - 0x40) / 4 + 1 = 16 registers, all with code 1.
datagen::ControllerSource Sample() {
  datagen::ControllerSource c = testing::Fixture({});
  datagen::Page32Source full{0x1000, "VPU0", 0x00, 0xFC, std::vector<uint32_t>(64, 0)};
  full.codes[0] = full.codes[63] = 1;
  datagen::Page32Source half{0x1001, "VPU0/AXI1", 0x40, 0x7C, std::vector<uint32_t>(16, 1)};
  c.pages32 = {full, half};
  return c;
}

// The table comes from the datagen writer, so this tests the reader against the writer's format
// rather than a hand-built byte string.
TEST(Page32Table, ReadsEveryPageWithOneCodePerRegister) {
  const std::string table = datagen::WritePage32Table(Sample());
  ScalerInfo info;
  ASSERT_TRUE(ReadPage32Table(Bytes(table), info));
  EXPECT_EQ(info.page32Count, 2u);
  ASSERT_EQ(info.pages32.size(), 2u);
  const Page32Info& full = info.pages32.at(0x1000);
  EXPECT_EQ(full.name, "VPU0");
  EXPECT_EQ(full.first, 0u);
  EXPECT_EQ(full.last, 252u);
  ASSERT_EQ(full.types.size(), 64u);  // 0 to 252 in steps of 4
  EXPECT_EQ(full.types[63], 1u);
  EXPECT_EQ(full.types[1], 0u);
  // The partial page keeps exactly its 16 codes, not a full page's 64.
  EXPECT_EQ(info.pages32.at(0x1001).types.size(), 16u);
  EXPECT_EQ(info.pages32.at(0x1001).name, "VPU0/AXI1");
}

TEST(Page32Table, DamagedTablesLeaveTheDescriptionUnchanged) {
  const std::string good = datagen::WritePage32Table(Sample());
  // The second page's record: id, name "VPU0/AXI1", first, last, reserved, codes.
  const size_t second = testing::FindWide(good, "VPU0/AXI1") - 4;
  // Counted from the record's id: 4 bytes of id, 20 bytes of name, then 4 bytes of first, so this
  // is the offset of the second page's last field.
  const size_t secondLast = second + 4 + 20 + 4;
  struct Case {
    const char* name;
    size_t offset;
    uint32_t value;
    size_t keep;
  };
  // Setting last to 0xFC asks for 64 codes where the record holds 16, so they run past the body.
  // Setting it to 0x3C puts it below first, which is 0x40. The "cut inside a name" case sets the
  // body size so the data ends 10 bytes into the second record, inside its name. The header cut
  // keeps only 15 bytes.
  const Case cases[] = {
      {"wrong magic", 0, 0x99552276, 0},
      {"version 2", 4, 2, 0},
      {"body past the data", 12, static_cast<uint32_t>(good.size()), 0},
      {"codes past the body", secondLast, 0xFC, 0},
      {"last before first", secondLast, 0x3C, 0},
      {"cut inside a name", 12, static_cast<uint32_t>(second + 10 - 16), 0},
      {"header cut", 4, 1, 15},
  };
  // page32Count starts at 7 so the test can tell whether a failed read changed it. Both it and
  // pages32 must come out untouched, so a read never half-fills the description.
  for (const Case& c : cases) {
    std::string data = good;
    testing::SetWord(data, c.offset, c.value);
    if (c.keep) data.resize(c.keep);
    ScalerInfo info;
    info.page32Count = 7;
    EXPECT_FALSE(ReadPage32Table(Bytes(data), info)) << c.name;
    EXPECT_EQ(info.page32Count, 7u) << c.name;
    EXPECT_TRUE(info.pages32.empty()) << c.name;
  }
}

}  // namespace
}  // namespace vorlik::regdesk
