/*
 * Builds IP database files of versions 2, 3 and 4 from a two-group fixture controller with the
 * generator's writer and loads them through CLxDBIP::LoadData. The first test checks each record's
 * name, texts, counts and tags per version. The second overwrites one 32-bit word of a good file,
 * sometimes cutting the file short, and expects LoadData to fail while keeping the records it read
 * before the damaged one.
 */
#include <gtest/gtest.h>

#include "plugins/regdesk/core/database/ip_db.h"
#include "plugins/regdesk/core/tests/fixture_bytes.h"
#include "tools/datagen/writers.h"

namespace vorlik::regdesk {
namespace {

using datagen::Access;
using testing::Bytes;
using testing::Field;
using testing::Reg;

// Group 0 (DISP) gets one plain register with two fields, and group 1 (PORTS) one port register
// with index range 0x00..0x0F; the register and field counts checked below come from this.
datagen::ControllerSource Sample() {
  return testing::Fixture({
      Reg("DISP_CTRL0", Access::Plain, 0x1210, 0, {Field("EN", 0, 0), Field("MODE", 1, 7)}),
      Reg("PORT_TBL0", Access::Port, 0x1230, 1, {Field("VALUE", 0, 7)}, 0x00, 0x0F),
  });
}

TEST(IpDb, EveryVersionListsTheIpsInFileOrder) {
  for (uint32_t version : {2u, 3u, 4u}) {
    const std::string data = datagen::WriteIpDb(Sample(), version);
    CLxDBIP reader;
    std::vector<CLxIp> list;
    ASSERT_TRUE(reader.LoadData(Bytes(data), list)) << version;
    EXPECT_EQ(reader.version, version);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].name, "DISP");
    EXPECT_EQ(list[1].name, "PORTS");
    // What the spreadsheet report shows comes from these: the title and the address range.
    EXPECT_EQ(list[0].ipTextA, "Display control");
    EXPECT_EQ(list[0].ipTextB, "0x1210");
    EXPECT_EQ(list[0].ipTextC, "0x1210");
    EXPECT_EQ(list[1].ipTextF, "1.0");
    EXPECT_EQ(list[1].ipTextG, "io");
    EXPECT_EQ(list[0].ipValueA, 1u);
    EXPECT_EQ(list[0].ipValueB, 1u);  // registers
    EXPECT_EQ(list[0].ipValueC, 2u);  // fields
    // Tags are read from version 4 on; versions 2 and 3 give an empty list.
    EXPECT_EQ(list[1].ipTags,
              version >= 4 ? (std::vector<std::string>{"io", "page"}) : std::vector<std::string>{});
  }
}

TEST(IpDb, RefusedAndDamagedFilesGiveFalse) {
  const std::string v2 = datagen::WriteIpDb(Sample(), 2);
  const std::string v4 = datagen::WriteIpDb(Sample(), 4);
  const uint32_t tableSize = testing::WordAt(v2, 8);
  // Four bytes before the wide name of the second record is the word the cases below overwrite as
  // that record's size, so the first record still loads.
  const size_t secondRecord = testing::FindWide(v4, "PORTS") - 4;
  struct Case {
    const char* name;
    const std::string& base;
    size_t offset;
    uint32_t value;
    size_t keep;  // bytes kept of the file; 0: all
    // Records LoadData has put into the list before it gives up: 1 when only the PORTS record or a
    // later part is damaged.
    size_t expectedKept;
  };
  const Case cases[] = {
      {"wrong magic", v4, 0, 0x11111111, 0, 0},
      {"version 0", v4, 4, 0, 0, 0},
      {"version 1", v4, 4, 1, 0, 0},
      {"version 3 without records", v4, 4, 3, 12, 0},
      {"header cut", v4, 4, 4, 11, 0},
      {"record size of 0", v4, secondRecord, 0, 0, 1},
      {"record size past the end", v4, secondRecord, 0x1000, 0, 1},
      // The last record ends with the tag count and the tags "io" and "page".
      {"tag count past the record", v4, v4.size() - 20, 0x40000000, 0, 1},
      {"version 2 table not whole records", v2, 8, tableSize - 4, 0, 1},
      {"version 2 table past the end", v2, 8, 0x10000, 0, 0},
      {"version 2 name beyond the heap", v2, 12 + 56, 0x8000, 0, 1},
  };
  for (const Case& c : cases) {
    std::string data = c.base;
    testing::SetWord(data, c.offset, c.value);
    if (c.keep) data.resize(c.keep);
    CLxDBIP reader;
    std::vector<CLxIp> list;
    EXPECT_FALSE(reader.LoadData(Bytes(data), list)) << c.name;
    EXPECT_EQ(list.size(), c.expectedKept) << c.name;
  }
  // The heap's last string without its terminator.
  std::string data = v2;
  data.back() = 'X';
  CLxDBIP reader;
  std::vector<CLxIp> list;
  EXPECT_FALSE(reader.LoadData(Bytes(data), list));
}

}  // namespace
}  // namespace vorlik::regdesk
