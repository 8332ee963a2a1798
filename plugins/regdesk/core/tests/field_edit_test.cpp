// The field edit window's rules: field values at every position and width, edits refused with
// their messages, the register looked up with its width and combined fields, combined fields
// read and written as one number, and the name search.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "plugins/regdesk/core/fields/combined_value.h"
#include "plugins/regdesk/core/fields/field_register.h"
#include "plugins/regdesk/core/fields/field_value.h"
#include "plugins/regdesk/core/fields/register_search.h"
#include "plugins/regdesk/core/tests/fixture_bytes.h"
#include "plugins/regdesk/core/tests/register_device.h"
#include "plugins/regdesk/core/tests/small_scaler.h"
#include "tools/datagen/writers.h"

namespace vorlik::regdesk {
namespace {

using datagen::Access;
using testing::Bytes;
using testing::Reg;

// Builds a field from its bit range alone; the default name "F" is not treated as reserved, so
// only cases that pass a name such as "reSERved" or "Reserved" reach the reserved handling.
CLxField Bits(uint8_t low, uint8_t high, std::string name = "F") {
  CLxField field;
  field.name = std::move(name);
  field.bitLow = low;
  field.bitHigh = high;
  return field;
}

// FieldValue gives the field's bits shifted down to bit 0, for example 0xAF with bits 7:4 gives
// 0xA, and 0xBEEF with bits 11:4 gives 0xEE; the whole-width 64-bit rows check that full-width
// fields at both ends of a 64-bit register keep every bit.
TEST(FieldValue, TakesTheFieldsBitsAtEveryPositionAndWidth) {
  struct Case {
    int registerBits;
    uint64_t registerValue;
    uint8_t low, high;
    std::optional<uint64_t> expected;
  };
  // The nullopt rows cover a field wholly above the register, one whose top bit is a single bit
  // past it ([8:4] in 8 bits, [32:0] in 32 bits), and a field whose low bit exceeds its high bit.
  const Case cases[] = {
      {8, 0xAF, 4, 7, 0xA},
      {8, 0xAF, 0, 3, 0xF},
      {8, 0x80, 7, 7, 1},
      {8, 0x7F, 7, 7, 0},
      {8, 0xFF, 0, 7, 0xFF},
      {16, 0xBEEF, 8, 15, 0xBE},
      {16, 0xBEEF, 4, 11, 0xEE},
      {32, 0xDEADBEEF, 0, 31, 0xDEADBEEF},
      {32, 0x80000000, 31, 31, 1},
      {64, 0xFFFFFFFFFFFFFFFF, 0, 63, 0xFFFFFFFFFFFFFFFF},
      {64, 0x8000000000000000, 63, 63, 1},
      {64, 0x0123456789ABCDEF, 32, 47, 0x4567},
      // Fields the register cannot hold have no value.
      {8, 0xFF, 8, 15, std::nullopt},
      {8, 0xFF, 4, 8, std::nullopt},
      {32, 0xFFFFFFFF, 0, 32, std::nullopt},
      {8, 0xFF, 5, 4, std::nullopt},  // reversed
  };
  // The failure text prints the width, the register value in hex, and then [high:low]; std::dec
  // switches the stream back so the bit numbers print in decimal.
  for (const Case& c : cases)
    EXPECT_EQ(FieldValue(c.registerValue, c.registerBits, Bits(c.low, c.high)), c.expected)
        << c.registerBits << "-bit " << std::hex << c.registerValue << " [" << std::dec
        << int(c.high) << ":" << int(c.low) << "]";
}

// The reserved name is matched without regard to case, so "reSERved" shows "0" even though its
// bits hold A; a field that does not fit shows "--", and FieldFitProblem returns an empty text
// when the field fits.
TEST(FieldValue, ShowsReservedAsZeroAndUnfitFieldsAsDashes) {
  EXPECT_EQ(FieldValueText(0xAF, 8, Bits(4, 7)), "A");
  EXPECT_EQ(FieldValueText(0xAF, 8, Bits(4, 7, "reSERved")), "0");
  EXPECT_EQ(FieldValueText(0xAF, 8, Bits(8, 11)), "--");
  EXPECT_EQ(FieldFitProblem(Bits(8, 15, "HIGH"), 8), "HIGH[15:8] lies outside the 8-bit register");
  EXPECT_EQ(FieldFitProblem(Bits(8, 15, "HIGH"), 16), "");
}

// EditFieldValue parses the text as hex, allowing blanks, leading zeros and a 0x prefix, checks it
// against the field's width, and replaces only the field's bits. For example, 0xFF with "0x5" in
// bits 7:4 gives 0x5F, and a 3-bit field at bits 4:2 takes 7 as 0x1C but refuses 8. Seventeen
// digits do not fit 64 bits and give "Error value". The fit message here ends in "!", unlike
// FieldFitProblem's.
TEST(FieldEdit, PutsTheValueIntoItsBitsOrRefusesWithAMessage) {
  struct Case {
    const char* name;
    int registerBits;
    uint64_t registerValue;
    CLxField field;
    const char* text;
    std::optional<uint64_t> expected;
    std::string message;
  };
  const Case cases[] = {
      {"bits 7:4 to A", 8, 0x0F, Bits(4, 7), "A", 0xAF, ""},
      {"clears the field's other bits", 8, 0xFF, Bits(4, 7), "0x5", 0x5F, ""},
      {"one bit", 8, 0x00, Bits(3, 3), "1", 0x08, ""},
      {"3-bit field takes 7", 8, 0x00, Bits(2, 4), "7", 0x1C, ""},
      {"3-bit field refuses 8", 8, 0x00, Bits(2, 4), "8", std::nullopt, kOutOfRangeMessage},
      {"leading zeros and blanks", 8, 0x00, Bits(0, 7), " 00FF ", 0xFF, ""},
      {"high byte of a 16-bit register", 16, 0x1234, Bits(8, 15), "AB", 0xAB34, ""},
      {"whole 32-bit word", 32, 0, Bits(0, 31), "DEADBEEF", 0xDEADBEEF, ""},
      {"top bit of 64", 64, 0, Bits(63, 63), "1", 0x8000000000000000, ""},
      {"whole 64 bits", 64, 0, Bits(0, 63), "FFFFFFFFFFFFFFFF", 0xFFFFFFFFFFFFFFFF, ""},
      {"17 digits", 64, 0, Bits(0, 63), "1FFFFFFFFFFFFFFFF", std::nullopt, "Error value"},
      {"not hexadecimal", 8, 0, Bits(0, 7), "zz", std::nullopt, "Error value"},
      {"empty", 8, 0, Bits(0, 7), "", std::nullopt, "Error value"},
      {"reserved field", 8, 0, Bits(0, 7, "Reserved"), "1", std::nullopt,
       kReservedFieldMessage},
      {"field wider than the register", 8, 0, Bits(4, 11, "WIDE"), "1", std::nullopt,
       "WIDE[11:4] lies outside the 8-bit register!"},
  };
  // Each case checks both members: a successful edit carries an empty message, and a refused edit
  // carries no register value.
  for (const Case& c : cases) {
    const FieldEdit edit = EditFieldValue(c.registerValue, c.registerBits, c.field, c.text);
    EXPECT_EQ(edit.registerValue, c.expected) << c.name;
    EXPECT_EQ(edit.message, c.message) << c.name;
  }
}

// The label key prints a plain address as four hex digits, a Port8 index as two digits after "_",
// a Port16 index as four, and a Paged4 register with its page digit as a third part; the last
// member set to true prints the address with eight digits.
TEST(FieldRegister, KeysAsTheLabelShowsThem) {
  EXPECT_EQ(FieldKeyText({kRegPlain, 0x12AB, 0, 0, false}), "12AB");
  EXPECT_EQ(FieldKeyText({kRegPort8, 0x0241, 0x05, 0, false}), "0241_05");
  EXPECT_EQ(FieldKeyText({kRegPort16, 0x0069, 0x0105, 0, false}), "0069_0105");
  EXPECT_EQ(FieldKeyText({kRegPaged4, 0x0092, 0x0123, 2, false}), "0092_0123_2");
  EXPECT_EQ(FieldKeyText({kRegPlain, 0x101000, 0, 0, true}), "00101000");
}

// A controller folder written by the data generator: DISP registers at 0x1210 (two fields), a
// register of two addresses at 0x1211, a register of a field wider than its byte at 0x1220, a
// port run at 0x1230, and combined fields of DISP and PORTS.
class FieldFolder : public ::testing::Test {
 protected:
  // The folder name joins the process id and the test name so that concurrent runs and separate
  // tests never share files; SetUp writes the register database in the narrow layout at version 5,
  // plus the combined-field database.
  void SetUp() override {
    folder_ = std::filesystem::temp_directory_path() /
              ("vorlik-fields-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(folder_);
    datagen::ControllerSource c = testing::Fixture({
        Reg("DISP_CTRL0", Access::Plain, 0x1210, 0,
            {testing::Field("EN", 0, 0), testing::Field("MODE", 1, 7)}),
        [] {
          // Reg sets addressTo equal to address, so this register is copied and widened inside a
          // lambda before it enters the fixture list.
          auto reg = Reg("DISP_SIZE", Access::Plain, 0x1211, 0,
                         {testing::Field("WIDTH", 0, 11), testing::Field("Reserved", 12, 15)});
          reg.addressTo = 0x1212;
          return reg;
        }(),
        Reg("DISP_BAD", Access::Plain, 0x1220, 0, {testing::Field("TOO_WIDE", 4, 11)}),
        Reg("PORT_TBL0", Access::Port, 0x1230, 1, {testing::Field("VALUE", 0, 7)}, 0x00, 0x0F),
    });
    // The first member picks the group by its position in the fixture's groups, 0 for DISP and 1
    // for PORTS; H_TOTAL is 12 bits, its bits 7:0 from 0x1210 and its bits 11:8 from bits 3:0 of
    // 0x1211.
    c.combinedFields = {
        {0, "H_TOTAL", 0, 11, {{0, 7, 0x1210, 0, 7}, {8, 11, 0x1211, 0, 3}}},
        {1, "LEVEL", 0, 7, {{0, 7, 0x1230, 0, 7}}},
        {0, "V_TOTAL", 0, 7, {{0, 7, 0x1220, 0, 7}}},
    };
    Write("DB.bin", datagen::WriteRegisterDb(c, datagen::AddressSpace::Narrow, 5));
    Write("CombineFieldDB.bin", datagen::WriteCombineFieldDb(c));
  }
  // Removing the folder after each test keeps the per-test folders from collecting in the temp
  // directory.
  void TearDown() override { std::filesystem::remove_all(folder_); }
  void Write(const std::string& name, const std::string& bytes) {
    std::ofstream(folder_ / name, std::ios::binary) << bytes;
  }
  // The trailing slash matters because callers append file or folder names straight onto this
  // text.
  std::string Folder() const { return folder_.string() + "/"; }
  std::filesystem::path folder_;
};

std::vector<std::string> FieldNames(const FieldRegister& shown) {
  std::vector<std::string> names;
  for (const CLxField& field : shown.fields) names.push_back(field.name);
  return names;
}

// The lookup gives the record, its fields, its 8-bit width and its first address, and only the
// combined fields of the register's own group, in their database order.
TEST_F(FieldFolder, FindsTheRegisterItsFieldsAndTheCombinedFieldsOfItsIp) {
  const FieldRegister shown = LoadFieldRegister(Folder(), {kRegPlain, 0x1210});
  ASSERT_TRUE(shown.found);
  EXPECT_EQ(shown.record.name, "DISP_CTRL0");
  EXPECT_EQ(FieldNames(shown), (std::vector<std::string>{"EN", "MODE"}));
  EXPECT_EQ(shown.bits, 8);
  EXPECT_EQ(shown.firstAddress, 0x1210u);
  ASSERT_EQ(shown.combined.size(), 2u);  // H_TOTAL and V_TOTAL of DISP, not LEVEL of PORTS
  EXPECT_EQ(shown.combined[0].name2, "H_TOTAL");
  EXPECT_EQ(shown.combined[1].name2, "V_TOTAL");
}

// Either address of the two-address register gives the same 16-bit register keyed at 0x1211;
// WIDTH, which is bits 11:0, then takes 0xBCD from 0xABCD.
TEST_F(FieldFolder, ARegisterOfTwoAddressesIsShownWholeFromEitherAddress) {
  for (uint32_t address : {0x1211u, 0x1212u}) {
    const FieldRegister shown = LoadFieldRegister(Folder(), {kRegPlain, address});
    ASSERT_TRUE(shown.found) << address;
    EXPECT_EQ(shown.firstAddress, 0x1211u);
    EXPECT_EQ(FieldKeyText(shown.key), "1211");
    EXPECT_EQ(shown.addressCount, 2);
    EXPECT_EQ(shown.bits, 16);
    EXPECT_EQ(FieldValueText(0xABCD, shown.bits, shown.fields[0]), "BCD");
  }
}

// The loader keeps a field wider than its register, so the window can report the problem instead
// of dropping the field.
TEST_F(FieldFolder, AFieldWiderThanItsRegisterIsReported) {
  const FieldRegister shown = LoadFieldRegister(Folder(), {kRegPlain, 0x1220});
  ASSERT_TRUE(shown.found);
  EXPECT_EQ(FieldFitProblem(shown.fields[0], shown.bits),
            "TOO_WIDE[11:4] lies outside the 8-bit register");
}

// An absent register and an absent database both give found false and one "Reserved" placeholder
// field, so the value shows 0, any edit is refused, and no combined fields are listed.
TEST_F(FieldFolder, AMissingRegisterOrDatabaseShowsOneReservedField) {
  const FieldRegister missing = LoadFieldRegister(Folder(), {kRegPlain, 0x1300});
  const FieldRegister noFile = LoadFieldRegister(Folder() + "none/", {kRegPlain, 0x1210});
  for (const FieldRegister* shown : {&missing, &noFile}) {
    EXPECT_FALSE(shown->found);
    EXPECT_EQ(FieldNames(*shown), (std::vector<std::string>{"Reserved"}));
    EXPECT_EQ(FieldValueText(0xFF, shown->bits, shown->fields[0]), "0");
    EXPECT_EQ(EditFieldValue(0xFF, shown->bits, shown->fields[0], "1").message,
              kReservedFieldMessage);
    EXPECT_TRUE(shown->combined.empty());
  }
}

// A register line is listed when the register's own name matches, and a "REG.FIELD bits" line when
// the field name matches. For "e", DISP_CTRL0 gets only its EN and MODE lines, and DISP_SIZE gets
// its own line and Reserved but not WIDTH. Port registers show their first index as "_00". Empty
// text finds nothing, and a failed load returns false with the list emptied.
TEST_F(FieldFolder, NameSearchListsRegistersAndFieldsIgnoringCase) {
  std::vector<CLxReg> all;
  ASSERT_TRUE(LoadAllRegisters(Folder() + "DB.bin", all));
  ASSERT_EQ(all.size(), 4u);
  auto texts = [&all](std::string_view typed) {
    std::vector<std::string> found;
    for (const RegisterMatch& match : SearchRegisters(all, typed)) found.push_back(match.text);
    return found;
  };
  EXPECT_EQ(texts("disp_c"), (std::vector<std::string>{"0x1210 DISP_CTRL0"}));
  EXPECT_EQ(texts("wid"), (std::vector<std::string>{"0x1211 DISP_SIZE.WIDTH 11:0",
                                                    "0x1220 DISP_BAD.TOO_WIDE 11:4"}));
  EXPECT_EQ(texts("tbl"), (std::vector<std::string>{"0x1230_00 PORT_TBL0"}));
  EXPECT_EQ(texts("e"), (std::vector<std::string>{"0x1210 DISP_CTRL0.EN 0",
                                                  "0x1210 DISP_CTRL0.MODE 7:1",
                                                  "0x1211 DISP_SIZE", "0x1211 DISP_SIZE.Reserved 15:12",
                                                  "0x1220 DISP_BAD.TOO_WIDE 11:4",
                                                  "0x1230_00 PORT_TBL0.VALUE 7:0"}));
  EXPECT_TRUE(texts("").empty());
  EXPECT_TRUE(texts("nothing").empty());
  EXPECT_FALSE(LoadAllRegisters(Folder() + "none.bin", all));
  EXPECT_TRUE(all.empty());
}

// Database versions 2 through 5 each give all three records in file order, and dropping the last
// three bytes makes each of them fail to load.
TEST(RegisterDbAll, EveryLayoutListsEveryRecordInFileOrder) {
  const datagen::ControllerSource c = testing::Fixture({
      Reg("A", Access::Plain, 0x0010, 0, {testing::Field("X", 0, 7)}),
      Reg("B", Access::Port, 0x0241, 1, {testing::Field("Y", 0, 7)}, 0, 3),
      Reg("C", Access::Plain, 0x1305, 0, {testing::Field("Z", 0, 0)}),
  });
  for (uint32_t version : {2u, 3u, 4u, 5u}) {
    const std::string data = datagen::WriteRegisterDb(c, datagen::AddressSpace::Narrow, version);
    CLxDBReg reader;
    std::vector<CLxReg> list;
    ASSERT_TRUE(reader.LoadAllData(Bytes(data), list)) << version;
    std::vector<std::string> names;
    for (const CLxReg& reg : list) names.push_back(reg.name + "." + reg.fields.at(0).name);
    EXPECT_EQ(names, (std::vector<std::string>{"A.X", "B.Y", "C.Z"})) << version;
    // A file cut short is refused.
    ASSERT_FALSE(reader.LoadAllData(Bytes(data.substr(0, data.size() - 3)), list)) << version;
  }
}

// Combined fields over the small controller's registers 0x0000 and 0x0100 (0x0001 is reserved).
CLxCombineField Combined(std::vector<CLxCombineFieldUint> parts, uint8_t high) {
  // The problem texts in the tests below begin with name2 and [valueHigh:0], as in
  // "H_TOTAL[11:0]".
  CLxCombineField field;
  field.name1 = "DISP";
  field.name2 = "H_TOTAL";
  field.valueHigh = high;
  field.parts = std::move(parts);
  return field;
}

// A part places value bits valueLow..valueHigh into bits regLow..regHigh of the register at
// address.
CLxCombineFieldUint Part(uint8_t valueLow, uint8_t valueHigh, uint32_t address, uint8_t regLow,
                         uint8_t regHigh) {
  CLxCombineFieldUint part;
  part.valueLow = valueLow;
  part.valueHigh = valueHigh;
  part.address = address;
  part.regBitLow = regLow;
  part.regBitHigh = regHigh;
  return part;
}

// The device is passed twice, for transfers and for waiting; the shared field takes value bits 7:0
// from 0x0000 and value bits 11:8 from bits 5:2 of 0x0100.
class CombinedOnDevice : public ::testing::Test {
 protected:
  testing::RegisterDevice device;
  ScalerInfo info = testing::SmallScaler();
  RegisterAccess access{info, {}, device, device};
  Registers16 registers{access};
  const CLxCombineField field = Combined({Part(0, 7, 0x0000, 0, 7), Part(8, 11, 0x0100, 2, 5)}, 11);
};

// 0xC7 is 1100 0111, so bits 5..2 give 0001; the value is 0x1 << 8 | 0x34 = 0x134.
TEST_F(CombinedOnDevice, ReadsThePartsIntoOneNumber) {
  device.registers[0x0000] = 0x34;
  device.registers[0x0100] = 0xC7;  // bits 5..2 = 0001
  uint64_t value = 0;
  std::string problem;
  EXPECT_EQ(ReadCombinedValue(registers, field, value, problem), 0);
  EXPECT_EQ(value, 0x134u);
  EXPECT_EQ(problem, "");
}

// For 0xA5B, 0x5B goes to 0x0000, and 0xA (1010) goes into bits 5:2 of 0xC3: 0xC3 & ~0x3C = 0xC3,
// then 0xC3 | 0x28 = 0xEB. The callback gets each part's address and read-back in part order.
TEST_F(CombinedOnDevice, WritesEachPartIntoItsBitsAndReportsTheReadBack) {
  device.registers[0x0000] = 0x00;
  device.registers[0x0100] = 0xC3;
  std::vector<std::pair<uint32_t, uint32_t>> written;
  std::string problem;
  EXPECT_EQ(WriteCombinedValue(registers, field, 0xA5B, problem,
                               [&](uint32_t address, uint32_t readBack) {
                                 written.emplace_back(address, readBack);
                               }),
            0);
  EXPECT_EQ(device.registers[0x0000], 0x5B);
  EXPECT_EQ(device.registers[0x0100], 0xEB);  // bits 5..2 = 1010, the others kept
  EXPECT_EQ(written, (std::vector<std::pair<uint32_t, uint32_t>>{{0x0000, 0x5B}, {0x0100, 0xEB}}));
}

// 0x1000 needs 13 bits against the field's 12, so the write is refused before any device call;
// with 0x0000 read-only, the first part's read-back fails and the write stops before 0x0100 is
// even read.
TEST_F(CombinedOnDevice, RefusesAValueWiderThanTheFieldAndStopsAtAPartThatDoesNotTake) {
  std::string problem;
  int calls = 0;
  EXPECT_EQ(WriteCombinedValue(registers, field, 0x1000, problem, [&](uint32_t, uint32_t) { ++calls; }),
            kResultNotWritable);
  EXPECT_EQ(problem, kOutOfRangeMessage);
  EXPECT_TRUE(device.calls.empty());

  device.readOnly = {0x0000};
  EXPECT_EQ(WriteCombinedValue(registers, field, 0x0FF, problem, [&](uint32_t, uint32_t) { ++calls; }),
            kResultNotWritable);
  EXPECT_EQ(calls, 1);  // the first part was written and read back, the second not touched
  EXPECT_EQ(device.registers.count(0x0100), 0u);
}

// Each case is refused by both read and write with the same text before any device access: a part
// in a register the description lacks (0x0001 reserved, 0x0300 absent), a part past bit 7, value
// and register ranges of different widths, and no parts at all.
TEST_F(CombinedOnDevice, PartsThatCannotBeAccessedAreNamedAndNothingIsRead) {
  struct Case {
    CLxCombineField field;
    std::string problem;
  };
  const Case cases[] = {
      {Combined({Part(0, 7, 0x0000, 0, 7), Part(8, 11, 0x0001, 0, 3)}, 11),
       "H_TOTAL[11:0]: the part H_TOTAL[11:8]: 0x0001[3:0] lies in register 0x0001, which the "
       "controller's description lacks"},
      {Combined({Part(0, 7, 0x0300, 0, 7)}, 7),
       "H_TOTAL[7:0]: the part H_TOTAL[7:0]: 0x0300[7:0] lies in register 0x0300, which the "
       "controller's description lacks"},
      {Combined({Part(0, 8, 0x0000, 0, 8)}, 8),
       "H_TOTAL[8:0]: the part H_TOTAL[8:0]: 0x0000[8:0] lies outside its 8-bit register"},
      {Combined({Part(0, 3, 0x0000, 0, 4)}, 3),
       "H_TOTAL[3:0]: the part H_TOTAL[3:0]: 0x0000[4:0] takes other bits in the value than in "
       "the register"},
      {Combined({}, 3), "H_TOTAL[3:0] has no parts"},
  };
  for (const Case& c : cases) {
    uint64_t value = 0;
    std::string problem;
    EXPECT_EQ(ReadCombinedValue(registers, c.field, value, problem), kResultNotWritable);
    EXPECT_EQ(problem, c.problem);
    EXPECT_EQ(WriteCombinedValue(registers, c.field, 0, problem, [](uint32_t, uint32_t) {}),
              kResultNotWritable);
    EXPECT_EQ(problem, c.problem);
  }
  EXPECT_TRUE(device.calls.empty());
}

// A 32-bit register's address is the page number times 256 plus its offset, so page 0x1010 starts
// at 0x101000. The low 32 bits fill word 0x101000, and 0xAB goes into bits 15:8 of 0xFFFF00FF,
// giving 0xFFFFABFF. Describes rejects 0x101008, past the page's last offset 4, and 0x101002,
// which is not a listed word offset.
TEST(Combined32, AValueOfFortyBitsOverTwoWords) {
  testing::RegisterDevice device;
  ScalerInfo info;
  info.page32Count = 1;
  info.pages32[0x1010] = {0x1010, "Counters", 0x00, 0x04, 0, {1, 1}};
  Registers32 registers(info, device);
  const CLxCombineField field =
      Combined({Part(0, 31, 0x101000, 0, 31), Part(32, 39, 0x101004, 8, 15)}, 39);
  device.words[0x101004] = 0xFFFF00FF;
  std::string problem;
  EXPECT_EQ(WriteCombinedValue(registers, field, 0xAB12345678, problem, [](uint32_t, uint32_t) {}),
            0);
  EXPECT_EQ(device.words[0x101000], 0x12345678u);
  EXPECT_EQ(device.words[0x101004], 0xFFFFABFFu);
  uint64_t value = 0;
  EXPECT_EQ(ReadCombinedValue(registers, field, value, problem), 0);
  EXPECT_EQ(value, 0xAB12345678u);
  // A word the page does not list is not described.
  EXPECT_FALSE(registers.Describes(0x101008));
  EXPECT_FALSE(registers.Describes(0x101002));
}

}  // namespace
}  // namespace vorlik::regdesk
