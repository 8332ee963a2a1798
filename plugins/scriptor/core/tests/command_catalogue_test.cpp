#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>

#include "common/script/cmd_table.h"
#include "plugins/scriptor/core/command_catalogue.h"

namespace vorlik::scriptor {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

std::vector<uint8_t> Encode(std::string_view line) {
  std::vector<uint8_t> table;
  EXPECT_TRUE(EncodeCatalogueLine(line, table)) << line;
  return table;
}

// A command of `opcode` with every parameter filled: widths from the catalogue, distinct byte
// values, and a two-byte data list where the command carries one.
std::vector<uint8_t> SampleCommand(uint8_t opcode) {
  std::vector<uint8_t> bytes{opcode};
  uint8_t next = 0x11;
  for (const ParameterDescriptor& parameter : CommandCatalogue()[opcode].parameters) {
    if (parameter.width == 0) {
      bytes.insert(bytes.end(), {0xA5, 0x5A});
    } else if (!parameter.hex && parameter.width == 2) {
      bytes.insert(bytes.end(), {0x00, 0x02});
    } else {
      for (int i = 0; i < parameter.width; ++i) bytes.push_back(next++);
    }
  }
  return bytes;
}

TEST(CommandCatalogue, PositionsAreTheTableOpcodes) {
  const auto& catalogue = CommandCatalogue();
  EXPECT_EQ(catalogue[0x00].name, "Sleep");
  EXPECT_EQ(catalogue[0x0D].name, "Polling_McuReg");
  EXPECT_EQ(catalogue[0x1D].name, "I2CCurrentRead");
  for (size_t opcode = 0; opcode < catalogue.size(); ++opcode) {
    // The parameters laid out in order give the executor's command length.
    std::vector<uint8_t> command = SampleCommand(static_cast<uint8_t>(opcode));
    EXPECT_EQ(script::CommandLength(command), command.size()) << catalogue[opcode].name;
    EXPECT_LE(catalogue[opcode].parameters.size(), kMaxParameters);
    // Data lists go into the editor's multi-line field.
    const auto& parameters = catalogue[opcode].parameters;
    for (size_t i = 0; i < parameters.size(); ++i) {
      if (parameters[i].width != 0) continue;
      EXPECT_EQ(i, kDataListField) << catalogue[opcode].name;
    }
  }
}

TEST(CommandCatalogue, EveryOpcodeDecodesToALineThatEncodesBack) {
  for (uint8_t opcode = 0; opcode < kCatalogueSize; ++opcode) {
    std::vector<uint8_t> command = SampleCommand(opcode);
    command.push_back(0xEE);  // the next command's first byte is not consumed
    std::vector<std::string> texts;
    size_t consumed = 0;
    ASSERT_TRUE(DecodeCommand(command, texts, consumed)) << int(opcode);
    EXPECT_EQ(consumed, command.size() - 1);
    std::string row = CatalogueRowText(opcode, texts);
    command.pop_back();
    EXPECT_EQ(Encode(row), command) << row;

    // Through the command editor: the row's fields build a line of the same command.
    uint8_t editorOpcode = 0;
    std::vector<std::string> fields;
    ASSERT_TRUE(RowToEditorFields(row, editorOpcode, fields)) << row;
    EXPECT_EQ(editorOpcode, opcode);
    std::string line;
    EXPECT_EQ(BuildCatalogueLine(opcode, fields, 0x100, line), std::nullopt) << row;
    EXPECT_EQ(Encode(line), command) << row << " -> " << line;
  }
  uint8_t opcode = 0;
  std::vector<std::string> fields;
  EXPECT_FALSE(RowToEditorFields("NoSuchCommand, 0x10", opcode, fields));
}

TEST(CommandCatalogue, DecodeWritesHexDigitsDecimalsAndDataLists) {
  struct Case {
    std::vector<uint8_t> bytes;
    std::vector<std::string> texts;
    const char* row;
  } cases[] = {
      {{0x10, 0x00, 0xFE, 0x01}, {"00FE", "01"}, "WriteRegEx, 0x00FE, 0x01"},
      {{0x00, 0x01, 0x2C}, {"300"}, "Sleep, 300"},
      {{0x16, 0x10, 0x00, 0x03, 0x01, 0x01, 0x02, 0x03},
       {"10", "3", "1", "0x01,0x02,0x03,"},
       "WriteRegs, 0x10, 3, 1, (0x01,0x02,0x03,)"},
      {{0x1A, 0x12, 0x34, 0x56, 0x78, 0x00, 0x00, 0x00, 0x01},
       {"12345678", "00000001"},
       "Write32BitRegEx, 0x12345678, 0x00000001"},
      {{0x01}, {}, "ScalerRun"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> texts;
    size_t consumed = 0;
    ASSERT_TRUE(DecodeCommand(c.bytes, texts, consumed)) << c.row;
    EXPECT_EQ(texts, c.texts);
    EXPECT_EQ(consumed, c.bytes.size());
    EXPECT_EQ(CatalogueRowText(c.bytes[0], texts), c.row);
  }
}

TEST(CommandCatalogue, DecodeRefusesOpcodesBeyondTheCatalogueAndTruncatedCommands) {
  std::vector<std::vector<uint8_t>> bad = {
      {0x1E, 0x00, 0x10}, {0x21, 0, 0, 0, 0, 0, 1, 1}, {0x10, 0x00}, {0x16, 0x10, 0x00, 0x03, 1, 1},
      {}};
  for (const auto& bytes : bad) {
    std::vector<std::string> texts;
    size_t consumed = 0;
    EXPECT_FALSE(DecodeCommand(bytes, texts, consumed)) << ::testing::PrintToString(bytes);
  }
}

TEST(CommandCatalogue, EncodeFollowsTheScanRules) {
  EXPECT_THAT(Encode("WriteRegs, 0x10, 3, 1, (0x01,0x02,0x03)"),
              ElementsAre(0x16, 0x10, 0x00, 0x03, 0x01, 0x01, 0x02, 0x03));
  EXPECT_THAT(Encode("ReadReg, 0xac // note"), ElementsAre(0x05, 0xAC));
  EXPECT_THAT(Encode("  writeregex , 0x00fe, 0x01"), ElementsAre(0x10, 0x00, 0xFE, 0x01));
  EXPECT_THAT(Encode("Sleep, 100"), ElementsAre(0x00, 0x00, 0x64));
  // A value that does not parse is skipped; the next one fills the same parameter.
  EXPECT_THAT(Encode("WriteReg, zz, 0x20, 0x30"), ElementsAre(0x03, 0x20, 0x30));
  EXPECT_THAT(Encode("ScalerStop"), ElementsAre(0x02));
  std::vector<uint8_t> table;
  EXPECT_FALSE(EncodeCatalogueLine("Foo, 1", table));
  EXPECT_TRUE(table.empty());
}

// A length that disagrees with its data list ran the surplus data as commands (or took the next
// rows as data): such a line is refused and leaves the table as it was.
TEST(CommandCatalogue, EncodeRefusesALengthThatIsNotTheData) {
  const char* refused[] = {
      "WriteRegs, 0x12, 1, 1, (0x44,0x02,0x05,0x13)",
      "WriteRegs, 0x12, 3, 1, (0x44)",
      "WriteRegs, 0x12, 2, 1",
      "WriteRegsEx, 0x0012, 1, 1, (0x44,0x45)",
      "WriteMcuRegs, 0x0012, 0, 1, (0x44)",
      "I2CWrite, 0x6e, 0x51, 1, (0x01,0x02)",
      // A data value that does not parse is no value.
      "WriteRegs, 0x12, 2, 1, (0x44,zz)",
  };
  for (const char* line : refused) {
    std::vector<uint8_t> table{0xAA};
    EXPECT_FALSE(EncodeCatalogueLine(line, table)) << line;
    EXPECT_THAT(table, ElementsAre(0xAA)) << line;
  }
  EXPECT_THAT(Encode("I2CWrite, 0x6e, 0x51, 2, (0x01,0x02)"),
              ElementsAre(0x1B, 0x6E, 0x51, 0x00, 0x02, 0x01, 0x02));
  EXPECT_THAT(Encode("WriteRegs, 0x12, 0, 1"), ElementsAre(0x16, 0x12, 0x00, 0x00, 0x01));
}

TEST(CommandCatalogue, EditorLinesFollowTheFieldRules) {
  struct Case {
    const char* name;
    std::vector<std::string> fields;
    const char* line;     // null when refused
    const char* message;  // null when accepted
  } cases[] = {
      {"WriteRegEx", {"fe", "1"}, "WriteRegEx, 0x00fe, 0x01", nullptr},
      {"WriteReg", {"0x10", "0x123"}, nullptr, "Value(0xXX) is too long!"},
      {"WriteReg", {"0x1g", "1"}, nullptr, "Addr(0xXX) is illegal!"},
      {"WriteReg", {" ", "1"}, nullptr, "Addr(0xXX) should not empty!"},
      {"Sleep", {"70000"}, nullptr, "Sleep(<65536) is too big!"},
      {"Sleep", {"-5"}, nullptr, "Sleep(<65536) is illegal!"},
      {"Sleep", {"65535"}, "Sleep, 65535", nullptr},
      {"WriteRegs", {"10", "3", "1", "1, 2,,3,"}, "WriteRegs, 0x10, 3, 1, (0x1,0x2,0x3)", nullptr},
      {"WriteRegs", {"10", "3", "1", "1, ,2"}, nullptr, "Data(Seperate by ',') has error value!"},
      // A line break ends a value like a comma; a line of blanks is a piece of blanks.
      {"WriteRegs", {"10", "5", "1", "1,2\n3,\n4\r\n 5 "}, "WriteRegs, 0x10, 5, 1, (0x1,0x2,0x3,0x4,0x5)",
       nullptr},
      {"WriteRegs", {"10", "2", "1", "1\n \n2"}, nullptr, "Data(Seperate by ',') has error value!"},
      // The length must be the number of data values.
      {"WriteRegs", {"12", "1", "1", "0x44,0x02,0x05,0x13"}, nullptr,
       "Write Length is 1, but Data(Seperate by ',') holds 4 values!"},
      {"WriteRegsEx", {"12", "3", "1", "0x44"}, nullptr,
       "Write Length is 3, but Data(Seperate by ',') holds 1 value!"},
      {"I2CWrite", {"6e", "51", "2", "1,2,3"}, nullptr,
       "Write Length is 2, but Data(Seperate by ',') holds 3 values!"},
      {"WriteMcuRegs", {"12", "2", "0", "1,\n2"}, "WriteMcuRegs, 0x0012, 2, 0, (0x1,0x2)", nullptr},
      {"I2CRead", {"6e", "51", "33"}, nullptr, "Read Length is too long!"},
      {"I2CRead", {"6e", "51", "32"}, "I2CRead, 0x6e, 0x51, 32", nullptr},
      {"ScalerRun", {}, "ScalerRun", nullptr},
  };
  for (const Case& c : cases) {
    std::string line = "unchanged";
    auto message = BuildCatalogueLine(*FindCatalogueOpcode(c.name), c.fields, 32, line);
    if (c.message) {
      EXPECT_EQ(message, c.message) << c.name;
      EXPECT_EQ(line, "unchanged");
    } else {
      EXPECT_EQ(message, std::nullopt) << c.name;
      EXPECT_EQ(line, c.line);
    }
  }
}

}  // namespace
}  // namespace vorlik::scriptor

namespace vorlik::scriptor {
namespace {

// The catalogue is the opcode table's editor commands: the same names, widths and prompts, the
// I2C page bound on exactly the rows that carry it, and nothing of the rows the editor does not
// offer.
TEST(CommandCatalogue, ComesFromTheOpcodeTable) {
  for (size_t opcode = 0; opcode < script::kOpcodeTable.size(); ++opcode) {
    const script::OpcodeInfo& info = script::kOpcodeTable[opcode];
    SCOPED_TRACE(std::string(info.name));
    if (opcode >= kCatalogueSize) {
      EXPECT_FALSE(info.inEditor);
      EXPECT_EQ(FindCatalogueOpcode(info.name), std::nullopt);
      continue;
    }
    EXPECT_EQ(FindCatalogueOpcode(info.name), opcode);
    const auto& parameters = CommandCatalogue()[opcode].parameters;
    ASSERT_EQ(parameters.size(), info.fields.size());
    std::vector<std::string> fields;
    for (size_t i = 0; i < parameters.size(); ++i) {
      const script::OperandField& field = info.fields[i];
      bool data = field.kind == script::FieldKind::Data;
      EXPECT_EQ(parameters[i].width, data ? 0 : field.width);
      EXPECT_EQ(parameters[i].prompt, field.prompt);
      EXPECT_EQ(parameters[i].unit, field.unit);
      fields.push_back(data ? "1,2" : field.kind == script::FieldKind::Count ? "2" : "1");
    }
    // A length of 2 against an I2C page of 1 byte.
    std::string line;
    auto message = BuildCatalogueLine(static_cast<uint8_t>(opcode), fields, 1, line);
    EXPECT_EQ(message.has_value(), info.i2cPageBound) << message.value_or("");
  }
}

}  // namespace
}  // namespace vorlik::scriptor
