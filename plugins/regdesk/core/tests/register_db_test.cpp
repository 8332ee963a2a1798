/*
 * Checks the register database reader `CLxDBReg` and the `CLxReg::Compare` ordering against files
 * built by `datagen::WriteRegisterDb` from small fixtures. Most tests run the same steps: build a
 * `ControllerSource`, write it in each layout version (2 to 5), hand the bytes and a lookup key to
 * `LoadData`, then compare the names of the matched records. Other tests corrupt single words at
 * known offsets, or cut the file short, to show that a bad file ends the load with false. The
 * matches found before the fault stay in the list. The last test reads the version word through
 * `ReadVersion` and loads from a file on disk.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "plugins/regdesk/core/database/register_db.h"
#include "plugins/regdesk/core/tests/fixture_bytes.h"
#include "tools/datagen/writers.h"

namespace vorlik::regdesk {
namespace {

using datagen::Access;
using datagen::AddressSpace;
using testing::Bytes;
using testing::Field;
using testing::Reg;

// Builds a point key: from and to are equal for both the address and the index, so `Compare` sees
// a single address and index. The flag is stored as 0 or 1.
CLxReg Key(int32_t type, uint32_t address, uint32_t index = 0, uint32_t page = 0,
           bool is32Bit = false) {
  CLxReg key;
  key.type = type;
  key.addrFrom = key.addrTo = address;
  key.indexFrom = key.indexTo = index;
  key.page = page;
  key.is32Bit = is32Bit ? 1 : 0;
  return key;
}

// Starts from `Key` so the type and page are shared, then widens the address and index ranges;
// with the defaults the index range is 0..0.
CLxReg Record(int32_t type, uint32_t from, uint32_t to, uint32_t indexFrom = 0,
              uint32_t indexTo = 0, uint32_t page = 0) {
  CLxReg reg = Key(type, from, indexFrom, page);
  reg.addrTo = to;
  reg.indexTo = indexTo;
  return reg;
}

// `Compare` gives 1 when the record sorts after the key, -1 when before, and 0 when the key falls
// inside it. For example, the record 0x0F..0x11 contains the key 0x10, giving 0. 0x80000000
// against 1 gives 1, which only holds if addresses compare unsigned.
TEST(RegisterCompare, FollowsTheOrderingRules) {
  struct Case {
    const char* name;
    CLxReg record;
    CLxReg key;
    int expected;
  };
  const Case cases[] = {
      {"record after the key", Record(1, 0x20, 0x21), Key(1, 0x10), 1},
      {"record before the key", Record(1, 0x05, 0x0F), Key(1, 0x10), -1},
      {"range overlapping a plain key", Record(1, 0x0F, 0x11), Key(1, 0x10), 0},
      {"addresses compare unsigned", Record(1, 0x80000000, 0x80000000), Key(1, 1), 1},
      {"plain record before a port key", Record(1, 0x10, 0x10), Key(2, 0x10, 3), -1},
      {"port record after a plain key", Record(3, 0x10, 0x10, 0, 0xFF), Key(1, 0x10), 1},
      {"different port kinds match whatever the index", Record(3, 0x10, 0x10, 0x80, 0x90),
       Key(2, 0x10, 0x05), 0},
      {"kind 2 index after", Record(2, 0x10, 0x10, 10, 20), Key(2, 0x10, 5), 1},
      {"kind 2 index before", Record(2, 0x10, 0x10, 1, 4), Key(2, 0x10, 5), -1},
      {"kind 3 index inside", Record(3, 0x10, 0x10, 0x100, 0x10F), Key(3, 0x10, 0x105), 0},
      {"kind 4 page greater", Record(4, 0x10, 0x10, 0, 7, 2), Key(4, 0x10, 3, 1), 1},
      {"kind 5 page smaller", Record(5, 0x10, 0x10, 0, 7, 0), Key(5, 0x10, 3, 1), -1},
      {"kind 6 page equal", Record(6, 0x10, 0x10, 0, 7, 1), Key(6, 0x10, 3, 1), 0},
      {"kind 6 index decides before the page", Record(6, 0x10, 0x10, 9, 9, 0), Key(6, 0x10, 3, 5),
       1},
      {"an unknown kind always follows", Record(9, 0x10, 0x10), Key(9, 0x10), 1},
  };
  // The case name is streamed into the failure message so a broken rule is named.
  for (const Case& c : cases) EXPECT_EQ(c.record.Compare(c.key), c.expected) << c.name;
}

// DISP registers at 0x1210 (two fields), 0x1211 (two addresses), 0x1220; a port at 0x1230 with
// two index runs; an OSD block byte; a paged port run; the next page's register.
datagen::ControllerSource Sample() {
  return testing::Fixture({
      Reg("DISP_CTRL0", Access::Plain, 0x1210, 0, {Field("EN", 0, 0), Field("MODE", 1, 7)}),
      [] {
        // The lambda sets fields that `Reg`'s arguments don't cover: the address range
        // 0x1211..0x1212 and the note.
        auto reg = Reg("DISP_SIZE", Access::Plain, 0x1211, 0, {Field("WIDTH", 0, 11)});
        reg.addressTo = 0x1212;
        reg.note = "low byte first";
        return reg;
      }(),
      Reg("DISP_CTRL1", Access::Plain, 0x1220, 0, {Field("GAIN", 0, 7)}),
      Reg("PORT_TBL0", Access::Port, 0x1230, 1, {Field("VALUE", 0, 7)}, 0x00, 0x0F),
      Reg("PORT_TBL1", Access::Port, 0x1230, 1, {Field("VALUE", 0, 7)}, 0x20, 0x2F),
      Reg("PORT_PG1", Access::PagedPort, 0x1240, 1, {Field("LEVEL", 0, 3)}, 0x100, 0x10F),
      Reg("OSD_ATTR0", Access::OsdByte, 0x1250, 1, {Field("COLOR", 0, 7)}, 0x10, 0x17, 2),
      Reg("NEXT_PAGE", Access::Plain, 0x1305, 0, {Field("EN", 0, 0)}),
  });
}

// Keeps the matched records' order, so the expected lists also check the order in which `LoadData`
// appends.
std::vector<std::string> Names(const std::vector<CLxReg>& list) {
  std::vector<std::string> names;
  for (const CLxReg& reg : list) names.push_back(reg.name);
  return names;
}

struct WalkCase {
  const char* name;
  CLxReg key;
  std::vector<std::string> expected;
};

// Key(1, 0x1212) lies inside DISP_SIZE's range 0x1211..0x1212. A plain key at the port address
// 0x1230 matches neither port record. Key(2, 0x1240, 0) finds PORT_PG1 although index 0 lies
// outside 0x100..0x10F, because port kinds that differ match whatever the index. The OSD key
// matches only with page 2, the lane the record was written with.
const WalkCase kWalks[] = {
    {"plain key inside a wide register", Key(1, 0x1212), {"DISP_SIZE"}},
    {"plain key on a port data register", Key(1, 0x1230), {}},
    {"port key", Key(2, 0x1230, 0x25), {"PORT_TBL1"}},
    {"port key on a reserved index", Key(2, 0x1230, 0x15), {}},
    {"port key meets another port kind", Key(2, 0x1240, 0x00), {"PORT_PG1"}},
    {"16-bit index key", Key(3, 0x1240, 0x105), {"PORT_PG1"}},
    {"OSD key with its lane", Key(4, 0x1250, 0x12, 2), {"OSD_ATTR0"}},
    {"OSD key with another lane", Key(4, 0x1250, 0x12, 1), {}},
    {"key before every record", Key(1, 0x0001), {}},
    {"key after every record", Key(1, 0x2000), {}},
    {"key on the next page", Key(1, 0x1305), {"NEXT_PAGE"}},
};

// A fresh reader per lookup keeps state from one load out of the next. `version` reports which
// layout was actually read.
TEST(RegisterDb, EveryLayoutFindsTheSameRecords) {
  const datagen::ControllerSource sample = Sample();
  for (uint32_t version : {2u, 3u, 4u, 5u}) {
    const std::string data = datagen::WriteRegisterDb(sample, AddressSpace::Narrow, version);
    for (const WalkCase& walk : kWalks) {
      CLxDBReg reader;
      std::vector<CLxReg> list;
      ASSERT_TRUE(reader.LoadData(Bytes(data), walk.key, list)) << walk.name << " v" << version;
      EXPECT_EQ(reader.version, version);
      EXPECT_EQ(Names(list), walk.expected) << walk.name << " v" << version;
    }
  }
}

// The note appears only from version 4 on. Versions 2 and 5 bracket it, so both the empty and the
// filled cases are checked.
TEST(RegisterDb, RecordsCarryTheirFieldsGroupAndNote) {
  const datagen::ControllerSource sample = Sample();
  for (uint32_t version : {2u, 4u, 5u}) {
    const std::string data = datagen::WriteRegisterDb(sample, AddressSpace::Narrow, version);
    CLxDBReg reader;
    std::vector<CLxReg> list;
    ASSERT_TRUE(reader.LoadData(Bytes(data), Key(1, 0x1211), list));
    ASSERT_EQ(list.size(), 1u);
    const CLxReg& reg = list[0];
    EXPECT_EQ(reg.type, 1);
    EXPECT_EQ(reg.addrFrom, 0x1211u);
    EXPECT_EQ(reg.addrTo, 0x1212u);
    EXPECT_EQ(reg.ipName, "DISP");
    EXPECT_EQ(reg.ipText, "Display control");
    EXPECT_EQ(reg.note, version >= 4 ? "low byte first" : "");
    ASSERT_EQ(reg.fields.size(), 1u);
    EXPECT_EQ(reg.fields[0].name, "WIDTH");
    EXPECT_EQ(reg.fields[0].bitLow, 0);
    EXPECT_EQ(reg.fields[0].bitHigh, 11);
    EXPECT_EQ(reg.fields[0].combineLow, -1);
    EXPECT_EQ(reg.fields[0].textA, "RW");
  }
}

TEST(RegisterDb, ThirtyTwoBitKeysStartAtTheirPage) {
  const datagen::ControllerSource sample = testing::Fixture({
      Reg("VPU_CTRL0", Access::Wide32, 0x101000, 0, {Field("EN", 0, 0)}),
      Reg("VPU_CTRL1", Access::Wide32, 0x101004, 0, {Field("COUNT", 0, 31)}),
      Reg("VPU_CTRL2", Access::Wide32, 0x102010, 0, {Field("EN", 0, 0)}),
  });
  // The older layouts' page index ends with the last page it has records for: keys beyond it
  // get the same answer from every layout.
  const WalkCase walks[] = {
      {"first page", Key(1, 0x101004, 0, 0, true), {"VPU_CTRL1"}},
      {"last indexed page", Key(1, 0x102010, 0, 0, true), {"VPU_CTRL2"}},
      {"last indexed page, no record", Key(1, 0x1020FC, 0, 0, true), {}},
      {"next page beyond the index", Key(1, 0x103000, 0, 0, true), {}},
      {"far beyond the index", Key(1, 0x200000, 0, 0, true), {}},
      {"before the first page", Key(1, 0x000100, 0, 0, true), {}},
  };
  for (uint32_t version : {2u, 3u, 4u, 5u}) {
    const std::string data = datagen::WriteRegisterDb(sample, AddressSpace::Wide32, version);
    for (const WalkCase& walk : walks) {
      CLxDBReg reader;
      std::vector<CLxReg> list;
      ASSERT_TRUE(reader.LoadData(Bytes(data), walk.key, list)) << walk.name << " v" << version;
      EXPECT_EQ(Names(list), walk.expected) << walk.name << " v" << version;
      // Records found with a 32-bit key come back flagged as 32-bit in every layout.
      for (const CLxReg& reg : list) EXPECT_EQ(reg.is32Bit, 1u);
    }
  }
}

// The magic is the word at offset 0 and the version the word at offset 4. The list starts with one
// entry to show that a refused load empties it.
TEST(RegisterDb, RefusesWrongMagicAndOldVersions) {
  const std::string good = datagen::WriteRegisterDb(Sample(), AddressSpace::Narrow, 5);
  struct Case {
    const char* name;
    size_t offset;
    uint32_t value;
  };
  const Case cases[] = {{"magic", 0, 0x99552278}, {"version 0", 4, 0}, {"version 1", 4, 1}};
  for (const Case& c : cases) {
    std::string data = good;
    testing::SetWord(data, c.offset, c.value);
    CLxDBReg reader;
    std::vector<CLxReg> list(1);
    EXPECT_FALSE(reader.LoadData(Bytes(data), Key(1, 0x1210), list)) << c.name;
    EXPECT_TRUE(list.empty()) << c.name;
  }
}

// Cut anywhere, a file gives false or a list of whole records; never a half-read one.
TEST(RegisterDb, TruncatedFilesKeepOnlyWholeRecords) {
  // The full result for the port key is the reference that each shortened file is measured
  // against.
  for (uint32_t version : {2u, 4u, 5u}) {
    const std::string data = datagen::WriteRegisterDb(Sample(), AddressSpace::Narrow, version);
    CLxDBReg reader;
    std::vector<CLxReg> full;
    const CLxReg key = Key(2, 0x1230, 0x25);
    ASSERT_TRUE(reader.LoadData(Bytes(data), key, full));
    size_t refused = 0;
    // Tries every proper prefix of the file, from empty up to one byte short.
    for (size_t length = 0; length < data.size(); ++length) {
      std::vector<CLxReg> list;
      if (!reader.LoadData(Bytes(data).first(length), key, list)) ++refused;
      // Whatever a cut file returns must be a prefix of the full result, with each record whole
      // down to its field count.
      ASSERT_LE(list.size(), full.size());
      for (size_t i = 0; i < list.size(); ++i) {
        EXPECT_EQ(list[i].name, full[i].name) << "v" << version << " cut at " << length;
        EXPECT_EQ(list[i].fields.size(), full[i].fields.size());
      }
    }
    // More than half of all cut lengths must be refused outright rather than yielding a shorter
    // list.
    EXPECT_GT(refused, data.size() / 2) << "v" << version;
  }
}

TEST(RegisterDb, SizedRecordFaultsEndTheLoad) {
  const std::string good = datagen::WriteRegisterDb(Sample(), AddressSpace::Narrow, 5);
  // The record of DISP_CTRL1 begins with its size, then its group id, then its name.
  const size_t record = testing::FindWide(good, "DISP_CTRL1") - 8;
  struct Case {
    const char* name;
    size_t offset;
    uint32_t value;
  };
  // Each case rewrites one word. The group count at offset 12 is pushed past what the file holds.
  const Case cases[] = {
      {"unknown group id", record + 4, 99},
      {"size of 0", record, 0},
      {"size shorter than its contents", record, 12},
      {"size past the end of the file", record, 0x10000},
      {"group count past the end", 12, 1000},
  };
  for (const Case& c : cases) {
    std::string data = good;
    testing::SetWord(data, c.offset, c.value);
    CLxDBReg reader;
    std::vector<CLxReg> list;
    EXPECT_FALSE(reader.LoadData(Bytes(data), Key(1, 0x1220), list)) << c.name;
    // The records matched before the fault stay; here none matched.
    EXPECT_TRUE(list.empty()) << c.name;
  }
  // Records matched before a fault stay in the list.
  std::string data = good;
  // Only DISP_CTRL1's group id is broken. The key range 0x1210..0x1220 matches DISP_CTRL0 and
  // DISP_SIZE before the reader reaches it, so those two stay while the load still fails.
  testing::SetWord(data, record + 4, 99);
  CLxDBReg reader;
  std::vector<CLxReg> list;
  CLxReg wide = Key(1, 0x1210);
  wide.addrTo = 0x1220;
  EXPECT_FALSE(reader.LoadData(Bytes(data), wide, list));
  EXPECT_EQ(Names(list), (std::vector<std::string>{"DISP_CTRL0", "DISP_SIZE"}));
}

TEST(RegisterDb, StringWithoutTerminatorEndsTheLoad) {
  // The last field text of the last record runs into the end of the file.
  std::string data = datagen::WriteRegisterDb(Sample(), AddressSpace::Narrow, 5);
  // Drops the last two bytes of the file.
  data.resize(data.size() - 2);
  const size_t record = testing::FindWide(data, "NEXT_PAGE") - 8;
  // Shrinks the last record's size word so that the record ends exactly at the new end of the
  // file. The size check then passes, and only the unterminated string can fail the load.
  testing::SetWord(data, record, static_cast<uint32_t>(data.size() - record));
  CLxDBReg reader;
  std::vector<CLxReg> list;
  EXPECT_FALSE(reader.LoadData(Bytes(data), Key(1, 0x1305), list));
  EXPECT_TRUE(list.empty());
}

// Offsets of the older layout's parts: page index at 12, record area after its size word.
struct HeapLayout {
  // Derives the older layout's offsets from its size words. The word at 8 is the page index size
  // and the index follows it. The record area's size word sits at 12+indexSize, and the records
  // begin 4 bytes later. The heap size word follows the records, and the heap starts 4 bytes after
  // it. For example, indexSize 0x100 puts the record size word at 0x10C and the records at 0x110.
  explicit HeapLayout(const std::string& data)
      : indexSize(testing::WordAt(data, 8)),
        records(16 + indexSize),
        recordSize(testing::WordAt(data, 12 + indexSize)),
        heap(records + recordSize + 4),
        heapSize(testing::WordAt(data, records + recordSize)) {}
  uint32_t indexSize;
  size_t records;
  uint32_t recordSize;
  size_t heap;
  uint32_t heapSize;
};

TEST(RegisterDb, HeapLayoutFaultsEndTheLoad) {
  const std::string good = datagen::WriteRegisterDb(Sample(), AddressSpace::Narrow, 4);
  const HeapLayout layout(good);
  struct Case {
    const char* name;
    size_t offset;
    uint32_t value;
  };
  // The page-entry case points the 4-byte entry 0x12 of the page index one byte past the record
  // area. Each of the other cases moves a single size or offset beyond what the file holds.
  const Case cases[] = {
      {"unknown group number", layout.records, 5},
      {"name beyond the heap", layout.records + 4, layout.heapSize},
      {"note beyond the heap", layout.records + 44, 0xFFFFFFF0},
      {"page entry beyond the records", 12 + 4 * 0x12, layout.recordSize + 1},
      {"page index size past the end", 8, 0x100000},
      {"record area size past the end", 12 + layout.indexSize, 0x100000},
  };
  for (const Case& c : cases) {
    std::string data = good;
    testing::SetWord(data, c.offset, c.value);
    CLxDBReg reader;
    std::vector<CLxReg> list;
    EXPECT_FALSE(reader.LoadData(Bytes(data), Key(1, 0x1210), list)) << c.name;
  }
  // The heap's last string loses its terminator.
  std::string data = good;
  // Overwrites the heap's final byte, so its last string has no terminator inside the heap.
  data[layout.heap + layout.heapSize - 1] = 'X';
  CLxDBReg reader;
  std::vector<CLxReg> list;
  EXPECT_FALSE(reader.LoadData(Bytes(data), Key(1, 0x1210), list));
}

// `ReadVersion` needs only the first 8 bytes and takes the version from offset 4 without checking
// the magic, so 8 bytes succeed and 7 fail.
TEST(RegisterDb, ReadVersionNeedsTheVersionWord) {
  const auto folder = std::filesystem::temp_directory_path() / "vorlik-regdb-version";
  std::filesystem::create_directories(folder);
  const std::string path = (folder / "DB.bin").string();
  std::string data = datagen::WriteRegisterDb(Sample(), AddressSpace::Narrow, 5);
  testing::SetWord(data, 0, 0x12345678);  // not checked by ReadVersion
  for (const auto& [bytes, expected] : {std::pair{data, true}, std::pair{data.substr(0, 8), true},
                                        std::pair{data.substr(0, 7), false}}) {
    // Removing the file first makes each pass write a new file of exactly `bytes`.
    std::filesystem::remove(path);
    { std::ofstream(path, std::ios::binary) << bytes; }
    uint32_t version = 0;
    EXPECT_EQ(CLxDBReg::ReadVersion(path, version), expected) << bytes.size();
    if (expected) {
      EXPECT_EQ(version, 5u);
    }
  }
  // Once the folder is gone, both `ReadVersion` and `Load` fail, and `Load` empties the two-entry
  // list.
  std::filesystem::remove_all(folder);
  uint32_t version = 0;
  EXPECT_FALSE(CLxDBReg::ReadVersion(path, version));
  CLxDBReg reader;
  std::vector<CLxReg> list(2);
  EXPECT_FALSE(reader.Load(path, Key(1, 0x1210), list));
  EXPECT_TRUE(list.empty());
}

}  // namespace
}  // namespace vorlik::regdesk
