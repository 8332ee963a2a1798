// Compare by bit field: the differing rows of a compare decoded into the fields and combined
// fields whose values differ, on a small controller with one-bit, multi-bit, multi-address,
// reserved, port and 32-bit registers.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "plugins/regdesk/core/compare/compare_fields.h"
#include "plugins/regdesk/core/tests/fixture_bytes.h"
#include "tools/datagen/writers.h"

namespace vorlik::regdesk {
namespace {

using datagen::Access;
using testing::Bytes;
using testing::Field;
using testing::Reg;

// Passed to FieldDatabase as its OSD address; no register or row of this fixture uses it.
constexpr uint16_t kOsdAddress = 0x1250;

datagen::ControllerSource Controller() {
  datagen::ControllerSource c = testing::Fixture({
      Reg("DISP_CTRL0", Access::Plain, 0x1210, 0, {Field("EN", 0, 0), Field("MODE", 1, 7)}),
      [] {
        auto reg = Reg("DISP_SIZE", Access::Plain, 0x1211, 0,
                       {Field("WIDTH", 0, 11), Field("Reserved", 12, 15)});
        reg.addressTo = 0x1212;
        return reg;
      }(),
      Reg("DISP_BARE", Access::Plain, 0x1220, 0, {}),
      Reg("PORT_TBL0", Access::Port, 0x1230, 1, {Field("VALUE", 0, 7)}, 0x00, 0x0F),
      Reg("WIN_POS", Access::Wide32, 0x00A00010, 0, {Field("X", 0, 15), Field("Y", 16, 31)}),
  });
  c.combinedFields = {
      {0, "H_TOTAL", 0, 11, {{0, 7, 0x1210, 0, 7}, {8, 11, 0x1211, 0, 3}}},
  };
  return c;
}

// The combined fields are built by reading back the writer's bytes, so the comparison sees them as
// a loaded file would. The register database is written for the narrow or the 32-bit address space
// to match is32Bit.
FieldDatabase Database(bool is32Bit) {
  const datagen::ControllerSource c = Controller();
  std::vector<CLxCombineField> combined;
  CLxDBCombineField reader;
  EXPECT_TRUE(reader.LoadData(Bytes(datagen::WriteCombineFieldDb(c)), combined));
  return FieldDatabase(
      datagen::WriteRegisterDb(c, is32Bit ? datagen::AddressSpace::Wide32
                                          : datagen::AddressSpace::Narrow, 5),
      combined, is32Bit, kOsdAddress);
}

// An absent value prints as "?", which is how a byte missing from one side of a row shows.
std::string Hex(const std::optional<uint64_t>& value) {
  if (!value) return "?";
  char text[24];
  std::snprintf(text, sizeof text, "%llX", static_cast<unsigned long long>(*value));
  return text;
}

// "KEY[+KEY] NAME CUR>BAK" per register and "  FIELD BITS CUR>BAK [reserved]" per field, then
// "combined TITLE CUR>BAK".
std::vector<std::string> Lines(const FieldComparison& comparison) {
  // Register keys join with "+", a register the database lacks shows "-" as its name, and the w
  // suffix is the register's width in bits.
  std::vector<std::string> lines;
  for (const RegisterChange& change : comparison.registers) {
    std::string keys;
    for (const std::string& key : change.keys) keys += (keys.empty() ? "" : "+") + key;
    lines.push_back(keys + " " + (change.name.empty() ? "-" : change.name) + " " +
                    Hex(change.current) + ">" + Hex(change.backup) + " w" +
                    std::to_string(change.bits));
    for (const FieldChange& field : change.fields)
      lines.push_back("  " + field.name + " " + field.bits + " " + Hex(field.current) + ">" +
                      Hex(field.backup) + (field.reserved ? " reserved" : ""));
  }
  for (const CombinedChange& field : comparison.combined)
    lines.push_back("combined " + field.title + " " + Hex(field.current) + ">" +
                    Hex(field.backup));
  return lines;
}

TEST(CompareFields, DecodesEachDifferingRegisterIntoItsDifferingFields) {
  struct Case {
    const char* name;
    std::vector<CompareRow> rows;
    std::vector<std::string> expected;
  };
  // In the first case H_TOTAL is (0x1211 & 0xF) << 8 | 0x1210, so 0x05 with 0x00 and with 0x01
  // gives 0x500 and 0x501. In the second, 0x02 splits into EN 0 and MODE 1, and 0x05 into EN 1 and
  // MODE 2. In the fourth, 0x1234 against 0xF234 leaves WIDTH equal at 0x234, so only the reserved
  // nibble is listed. A missing byte leaves the backup unknown, so no fields are decoded for that
  // register.
  const Case cases[] = {
      {"one-bit field, and the combined field it is part of",
       {{"0x1210", "00", "01"}, {"0x1211", "05", "05"}, {"0x1212", "00", "00"}},
       {"0x1210 DISP_CTRL0 0>1 w8", "  EN 0 0>1", "combined H_TOTAL[11:0] 500>501"}},
      {"several fields of one register",
       {{"0x1210", "02", "05"}},
       {"0x1210 DISP_CTRL0 2>5 w8", "  EN 0 0>1", "  MODE 7:1 1>2"}},
      {"equal fields of a differing register are left out",
       {{"0x1210", "02", "03"}},
       {"0x1210 DISP_CTRL0 2>3 w8", "  EN 0 0>1"}},
      {"a register of two addresses, whole, its reserved field marked",
       {{"0x1211", "34", "34"}, {"0x1212", "12", "F2"}},
       {"0x1211+0x1212 DISP_SIZE 1234>F234 w16", "  Reserved 15:12 1>F reserved"}},
      {"both bytes differing list the register once, a field across them as one number",
       {{"0x1211", "FF", "00"}, {"0x1212", "0F", "00"}},
       {"0x1211+0x1212 DISP_SIZE FFF>0 w16", "  WIDTH 11:0 FFF>0"}},
      {"a byte missing from the backup: the register without fields",
       {{"0x1211", "34", ""}, {"0x1212", "12", "12"}},
       {"0x1211+0x1212 DISP_SIZE 1234>? w16"}},
      {"a register the database lacks, and one without fields, as they are",
       {{"0x1240", "1F", "00"}, {"0x1220", "01", "02"}},
       {"0x1240 - 1F>0 w8", "0x1220 DISP_BARE 1>2 w8"}},
      {"a port index", {{"0x1230_03", "10", "20"}}, {"0x1230_03 PORT_TBL0 10>20 w8", "  VALUE 7:0 10>20"}},
      {"equal rows give nothing", {{"0x1210", "05", "05"}, {"0x1230_03", "10", "10"}}, {}},
  };
  const FieldDatabase database = Database(false);
  for (const Case& c : cases)
    EXPECT_EQ(Lines(CompareFields(c.rows, database)), c.expected) << c.name;
}

TEST(CompareFields, DecodesThirtyTwoBitWordsWithTheThirtyTwoBitDatabase) {
  // The 32-bit database keys registers by full 32-bit addresses, and its rows hold 8-digit words.
  // WIN_POS's X is 0x0010 on both sides, so only Y differs, 0x20 against 0x30. The row at
  // 0x00A00014 matches no register and is kept unnamed.
  const FieldDatabase database = Database(true);
  const std::vector<CompareRow> rows = {{"0x00A00010", "00200010", "00300010"},
                                        {"0x00A00014", "00000001", "00000000"}};
  EXPECT_EQ(Lines(CompareFields(rows, database)),
            (std::vector<std::string>{"0x00A00010 WIN_POS 200010>300010 w32", "  Y 31:16 20>30",
                                      "0x00A00014 - 1>0 w32"}));
}

TEST(CompareFields, FindsTheRegisterOfEveryKeyOfARegisterOfSeveralAddresses) {
  // Only the second byte differs, yet the whole register is found and listed once.
  const std::vector<CompareRow> rows = {{"0x1211", "00", "00"}, {"0x1212", "00", "10"}};
  const FieldComparison comparison = CompareFields(rows, Database(false));
  ASSERT_EQ(comparison.registers.size(), 1u);
  // Of answers for any key of a listed register, and returns nullptr for a key with no change
  // listed.
  EXPECT_EQ(comparison.Of("0x1211"), &comparison.registers[0]);
  EXPECT_EQ(comparison.Of("0x1212"), &comparison.registers[0]);
  EXPECT_EQ(comparison.Of("0x1210"), nullptr);
}

TEST(CompareFields, AnUnreadableDatabaseListsTheRegistersWithoutFields) {
  // A folder that does not exist gives a database that reports itself unreadable instead of
  // failing. The comparison still runs and only loses names and fields.
  const FieldDatabase missing = FieldDatabase::Load("/nonexistent-vorlik-folder/", false, 0);
  EXPECT_FALSE(missing.Readable());
  EXPECT_EQ(Lines(CompareFields({{"0x1210", "00", "01"}}, missing)),
            (std::vector<std::string>{"0x1210 - 0>1 w8"}));
}

TEST(CompareFields, TextShowsTheChosenRegisterOrEveryDifference) {
  const std::vector<CompareRow> rows = {{"0x1210", "02", "05"},
                                        {"0x1211", "05", "05"},
                                        {"0x1212", "10", "F0"},
                                        {"0x1240", "1F", "00"}};
  const FieldComparison comparison = CompareFields(rows, Database(false));
  struct Case {
    const char* key;
    std::string expected;
  };
  // FieldComparisonText pads values to the register width and drops the width column. It heads a
  // multi-address register by its first key only, whichever of its keys is chosen. A key with no
  // change gives empty text, and an empty key gives every register, then the combined fields. For
  // example, 0x1210 at 02 and 05, with 0x1211's low nibble 5 on both sides, gives H_TOTAL 0x502
  // against 0x505.
  const Case cases[] = {
      {"0x1210", "0x1210 DISP_CTRL0 02 05\n  EN 0 0 1\n  MODE 7:1 1 2\n"},
      {"0x1212", "0x1211 DISP_SIZE 1005 F005\n  Reserved 15:12 1 F reserved\n"},
      {"0x1211", "0x1211 DISP_SIZE 1005 F005\n  Reserved 15:12 1 F reserved\n"},
      {"0x1230_03", ""},
      {"",
       "0x1210 DISP_CTRL0 02 05\n  EN 0 0 1\n  MODE 7:1 1 2\n"
       "0x1211 DISP_SIZE 1005 F005\n  Reserved 15:12 1 F reserved\n"
       "0x1240 - 1F 00\n"
       "combined H_TOTAL[11:0] 502 505\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(FieldComparisonText(comparison, c.key), c.expected) << c.key;
}

}  // namespace
}  // namespace vorlik::regdesk
