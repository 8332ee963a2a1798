// vorlik-cli chip and db, end to end: the real command line over the built-in descriptions and
// the databases the build generated into the program folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>

#include "cli/tests/cli_test_fixture.h"
#include "common/comm/ic_types.h"
#include "plugins/regdesk/core/database/field_text.h"
#include "plugins/regdesk/core/description/builtin_scalers.h"
#include "tools/datagen/controller_source.h"
#include "tools/datagen/writers.h"

namespace {

namespace fs = std::filesystem;
using namespace vorlik;

using cli::testing::CliRun;

// Splits on '\n' with getline, so a trailing newline adds no empty last line. For example,
// "a\nb\n" gives {"a", "b"}, and "a\nb" gives the same.
std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Adds nothing to CliTest. Run and Write used below are inherited from it.
class DataCliTest : public cli::testing::CliTest {};

TEST_F(DataCliTest, ChipListNamesEveryBuiltInController) {
  const CliRun run = Run("chip list");
  ASSERT_EQ(run.exitCode, 0) << run.err;
  std::string expected;
  // Builds one expected line per built-in controller, in the order BuiltInScalers gives them. Each
  // line is the id, the model name, a fixed page count of 256 and the controller's own count of
  // 32-bit pages.
  for (const regdesk::BuiltInScaler& builtIn : regdesk::BuiltInScalers())
    expected += std::to_string(builtIn.scalerId) + " " +
                std::string(comm::ModelNameOf(builtIn.scalerId)) + " 256 " +
                std::to_string(builtIn.page32Count) + "\n";
  EXPECT_EQ(run.out, expected);
  EXPECT_EQ(SplitLines(run.out).size(), 14u);
}

TEST_F(DataCliTest, ChipShowGivesTheBuiltInDescription) {
  const CliRun run = Run("chip show --id 65");
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const std::vector<std::string> lines = SplitLines(run.out);
  // Five header lines plus 256 page lines make at least 261 lines. This keeps the slice of five
  // lines and the page count below within range.
  ASSERT_GT(lines.size(), 260u);
  EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 5),
            (std::vector<std::string>{"ScalerID=65", "ScalerName=TLD3565", "IcType=3",
                                      "PageCount=256", "PageSelect=0x9F"}));
  // Index 6 is ':' only in lines of the form "PageNN:". This leaves out PageCount, PageSelect and
  // Pages32, which also start with "Page".
  EXPECT_EQ(std::ranges::count_if(
                lines, [](const std::string& l) { return l.starts_with("Page") && l[6] == ':'; }),
            256);
  EXPECT_EQ(lines.back(), "Pages32=574");
  EXPECT_NE(std::ranges::find(lines, "Port 0xDF62 type=1 length=0 index=0xDF05 pages=4"),
            lines.end());
  // Controller 42 still prints the Pages32 line; it reports zero 32-bit pages.
  EXPECT_TRUE(Run("chip show --id 42").out.ends_with("Pages32=0\n"));
}

// A small description whose every line of output is known.
const std::string kDescription =
    "[ScalerInfor]\r\nScalerID=49\r\nScalerName=MINE\r\nScalerFileVersion=0\r\nIcType=2\r\n"
    "[PageInfor]\r\nPageCount=2\r\nPageSelect=159\r\n"
    "[PG00]\r\nPG00_Name=SYS/OSD\r\nPG00_Reserved=0\r\nPG00_TypeArry=1,2,3,4,\r\n"
    "PG00_Start=16\r\nPG00_End=19\r\n"
    "[PG01]\r\nPG01_Name=Reserved\r\nPG01_Reserved=1\r\n"
    "[PT0012]\r\nLength=8\r\nAddress=17\r\nMoveLeftBit=0\r\nAnd=0\r\nCmd=\r\nType=0\r\n"
    "TypeArry=1,1,\r\n";

TEST_F(DataCliTest, ChipShowReadsADescriptionFile) {
  // Write places the file in the folder the command runs in, so the relative name DESC.txt
  // resolves.
  Write("DESC.txt", kDescription);
  CliRun run = Run("chip show --file DESC.txt");
  ASSERT_EQ(run.exitCode, 0) << run.err;
  // Page00's range 0x10-0x13 comes from PG00_Start=16 and PG00_End=19. The port key 0x0012 comes
  // from section PT0012 and its index 0x0011 from Address=17. The OSD and USB lines print zeros
  // because the description has no such sections.
  EXPECT_EQ(run.out,
            "ScalerID=49\nScalerName=MINE\nIcType=2\nPageCount=2\nPageSelect=0x13\n"
            "Page00: SYS/OSD 0x10-0x13\nPage01: Reserved reserved\n"
            "Port 0x0012 type=0 length=8 index=0x0011\n"
            "OSD 0x0000 count=0 addrM=0x0000 addrL=0x0000 entries=0\n"
            "USB 0x0000 0x0000 0x0000 0x0000 count=0 addrM=0x0000 addrL=0x0000 entries=0\n"
            "Pages32=0\n");

  run = Run("chip show --file DESC.txt --page 0");
  ASSERT_EQ(run.exitCode, 0) << run.err;
  // The four TypeArry values 1,2,3,4 pair with addresses 0x10 to 0x13 in order.
  EXPECT_EQ(run.out, "Page00: SYS/OSD 0x10-0x13\n0x0010=1\n0x0011=2\n0x0012=3\n0x0013=4\n");

  // The 32-bit table of a built-in controller goes with the file.
  Write("table.bin", datagen::WritePage32Table(datagen::BuildController(55)));
  // The Pages32 total comes from the table file given with --table32: controller 55's table yields
  // 115. The description file alone yields 0.
  run = Run("chip show --file DESC.txt --table32 table.bin");
  EXPECT_TRUE(run.out.ends_with("Pages32=115\n")) << run.out;
}

// Every failure must leave stdout empty and write exactly one line to stderr. Exit 1 is for data
// that cannot be loaded or used. Exit 2 is for argument combinations the command line refuses.
TEST_F(DataCliTest, ChipShowFailures) {
  Write("DESC.txt", kDescription);
  Write("NOID.txt", "[ScalerInfor]\r\nScalerID=0\r\n");
  Write("bad.bin", "not a table");
  struct Case {
    const char* arguments;
    int exitCode;
    const char* err;
  };
  const Case cases[] = {
      {"chip show --id 43", 1, "Load data fail!\n"},
      {"chip show --file missing.txt", 1, nullptr},
      {"chip show --file NOID.txt", 1, nullptr},
      {"chip show --file DESC.txt --table32 bad.bin", 1, nullptr},
      {"chip show --file DESC.txt --page 1", 1, "vorlik-cli: page 0x01 is reserved\n"},
      {"chip show --file DESC.txt --page 2", 1, "vorlik-cli: page 0x02 is not described\n"},
      {"chip show --id 65 --file DESC.txt", 2, nullptr},
      {"chip show", 2, nullptr},
      {"chip show --id 65 --page 0x100", 2, nullptr},
      {"chip show --id 65 --table32 bad.bin", 2, nullptr},
      {"chip", 2, nullptr},
  };
  for (const Case& c : cases) {
    const CliRun run = Run(c.arguments);
    EXPECT_EQ(run.exitCode, c.exitCode) << c.arguments;
    EXPECT_TRUE(run.out.empty()) << c.arguments;
    EXPECT_EQ(std::ranges::count(run.err, '\n'), 1) << c.arguments << ": " << run.err;
    // A null err accepts any single-line message. Otherwise the text must match exactly.
    EXPECT_TRUE(!c.err || run.err == c.err) << c.arguments << ": " << run.err;
  }
}

// The lines db reg prints for a register of the generator's source.
std::string Expected(const datagen::ControllerSource& c, const datagen::RegisterSource& reg,
                     int type) {
  char line[256];
  // The buffer is 256 bytes, and snprintf truncates a longer header rather than overrunning. The
  // group name is looked up by the register's group index.
  std::snprintf(line, sizeof line,
                "%s type=%d addr=0x%04X-0x%04X index=0x%02X-0x%02X page=%u ip=%s\n",
                reg.name.c_str(), type, reg.address, reg.addressTo, reg.index, reg.indexTo,
                reg.page, c.groups[reg.group].name.c_str());
  std::string text = line;
  // Each field is shown through the same library functions the program uses. The test therefore
  // follows their formatting instead of restating it.
  for (const datagen::FieldSource& source : reg.fields) {
    regdesk::CLxField field;
    field.name = source.name;
    field.bitLow = source.bitLow;
    field.bitHigh = source.bitHigh;
    field.combineLow = source.combineLow;
    field.combineHigh = source.combineHigh;
    text += "  " + regdesk::FieldShownName(field) + " " + regdesk::FieldShownBits(field) + "\n";
  }
  return text;
}

const datagen::RegisterSource& First(const std::vector<datagen::RegisterSource>& registers,
                                     datagen::Access access) {
  // Returns the first register in source order whose access equals the one asked for. Callers pass
  // an access the controller is expected to have.
  return *std::ranges::find(registers, access, &datagen::RegisterSource::access);
}

TEST_F(DataCliTest, DbRegFindsRegistersOfEveryController) {
  for (const datagen::ControllerSource& c : datagen::BuildControllers()) {
    const std::string chip = "db reg --chip " + std::to_string(c.scalerId);
    const datagen::RegisterSource& reset = First(c.registers, datagen::Access::Plain);
    // The tests below query address 0 for the first plain register, which is only valid if that
    // register sits at address 0.
    ASSERT_EQ(reset.address, 0u);  // the identification register comes first
    CliRun run = Run(chip + " --addr 0");
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, Expected(c, reset, 1)) << c.scalerId;

    const datagen::RegisterSource& port = First(c.registers, datagen::Access::Port);
    // Queries with indexTo, the end of the port's index range. A register must still be found when
    // the index is not its first one.
    run = Run(chip + " --addr " + std::to_string(port.address) + " --type 2 --index " +
              std::to_string(port.indexTo));
    EXPECT_EQ(run.out, Expected(c, port, 2)) << c.scalerId;

    const datagen::RegisterSource& osd = First(c.registers, datagen::Access::OsdByte);
    run = Run(chip + " --addr " + std::to_string(osd.address) + " --type 4 --index " +
              std::to_string(osd.index) + " --page " + std::to_string(osd.page));
    EXPECT_EQ(run.out, Expected(c, osd, 4)) << c.scalerId;

    // Controllers with no 32-bit registers have only the three narrow lookups checked.
    if (c.registers32.empty()) continue;
    const datagen::RegisterSource& wide = c.registers32.back();
    run = Run(chip + " --32bit --addr " + std::to_string(wide.address));
    EXPECT_EQ(run.out, Expected(c, wide, 1)) << c.scalerId;
  }
}

TEST_F(DataCliTest, DbRegStatuses) {
  // Writes controller 42's narrow database in layout version 3 so the older layout is read through
  // --file.
  Write("DB.bin",
        datagen::WriteRegisterDb(datagen::BuildController(42), datagen::AddressSpace::Narrow, 3));
  Write("broken.bin", "\x77\x22\x55\x99\x05\x00\x00\x00\x00\x00\x00\x00\x09\x00\x00\x00");
  struct Case {
    const char* arguments;
    int exitCode;
    bool out;
  };
  // The bool records only whether stdout is non-empty. A read that matches nothing exits 0 with
  // empty output.
  const Case cases[] = {
      {"db reg --file DB.bin --addr 0x000F", 0, true},            // the older layout reads too
      {"db reg --file DB.bin --addr 0x0005 --type 7", 0, false},  // read, nothing matches
      {"db reg --file broken.bin --addr 1", 1, false},
      {"db reg --file missing.bin --addr 1", 1, false},
      {"db reg --chip 43 --addr 1", 1, false},
      {"db reg --chip 42 --32bit --addr 0x101000", 1, false},  // no 32-bit database
      {"db reg --file DB.bin --addr 0x10000", 2, false},
      {"db reg --file DB.bin", 2, false},
      {"db reg --addr 1", 2, false},
      {"db reg --chip 42 --file DB.bin --addr 1", 2, false},
      {"db", 2, false},
  };
  for (const Case& c : cases) {
    const CliRun run = Run(c.arguments);
    EXPECT_EQ(run.exitCode, c.exitCode) << c.arguments << ": " << run.err;
    EXPECT_EQ(!run.out.empty(), c.out) << c.arguments;
    // Success must leave stderr empty. Each failure must write exactly one line.
    EXPECT_EQ(std::ranges::count(run.err, '\n'), c.exitCode == 0 ? 0 : 1) << c.arguments;
  }
  // Address 0x000F of this database resolves to SYS_ID1, of type 1.
  EXPECT_TRUE(Run("db reg --file DB.bin --addr 0x000F").out.starts_with("SYS_ID1 type=1 "));
}

TEST_F(DataCliTest, DbCombinePrintsTheFieldAndItsParts) {
  // Uses the first combined field of controllers 42 and 65. The group name is passed in lower
  // case.
  for (int32_t id : {42, 65}) {
    const datagen::ControllerSource c = datagen::BuildController(id);
    ASSERT_FALSE(c.combinedFields.empty());
    const datagen::CombinedFieldSource& source = c.combinedFields.front();
    std::string lower = c.groups[source.group].name;
    std::ranges::transform(lower, lower.begin(), [](unsigned char ch) { return std::tolower(ch); });
    const CliRun run =
        Run("db combine --chip " + std::to_string(id) + " " + lower + " " + source.fieldName);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    regdesk::CLxCombineField field;
    field.name2 = source.fieldName;
    field.valueLow = source.valueLow;
    field.valueHigh = source.valueHigh;
    std::string expected = regdesk::CombineFieldTitle(field) + "\n";
    for (const datagen::CombinedPartSource& part : source.parts) {
      regdesk::CLxCombineFieldUint slice;
      slice.valueLow = part.valueLow;
      slice.valueHigh = part.valueHigh;
      slice.address = part.address;
      slice.regBitLow = part.regBitLow;
      slice.regBitHigh = part.regBitHigh;
      std::string line = regdesk::CombineFieldPartLine(field, slice);
      // Drops the last two characters of each library part line and ends it with "\n". This gives
      // the form the command prints.
      expected += line.substr(0, line.size() - 2) + "\n";
    }
    EXPECT_EQ(run.out, expected);
  }
  const CliRun missing = Run("db combine --chip 42 NOIP NOFIELD");
  // An unknown group and field is a lookup failure: exit 1 and no output. Giving only the group is
  // a usage error with exit 2.
  EXPECT_EQ(missing.exitCode, 1);
  EXPECT_TRUE(missing.out.empty());
  EXPECT_EQ(Run("db combine --chip 42 ONLYIP").exitCode, 2);
}

TEST_F(DataCliTest, DbCombineSaysWhatIsWrongWithTheFile) {
  std::string old = datagen::WriteCombineFieldDb(datagen::BuildController(42));
  // Overwrites byte 16, which the case list expects to be reported as version 2.
  old[16] = 2;  // the version word
  Write("old.bin", old);
  // Cutting the file to 40 bytes must be reported as damaged, not as a foreign file.
  Write("damaged.bin", datagen::WriteCombineFieldDb(datagen::BuildController(42)).substr(0, 40));
  Write("garbage.bin", "not a database at all");
  // A default ControllerSource has no combined fields, so the file is well formed but holds none.
  Write("empty.bin", datagen::WriteCombineFieldDb(datagen::ControllerSource{}));
  struct Case {
    const char* file;
    const char* says;
  };
  const Case cases[] = {
      {"missing.bin", "missing.bin does not exist"},
      {"old.bin", "old.bin is version 2 (only version 1 is read)"},
      {"damaged.bin", "damaged.bin is damaged ("},
      {"garbage.bin", "garbage.bin is not a combined-field database"},
      {"empty.bin", "no combined field H_TOTAL of DISP in empty.bin (it holds none)"},
  };
  for (const Case& c : cases) {
    const CliRun run = Run(std::string("db combine --file ") + c.file + " DISP H_TOTAL");
    EXPECT_EQ(run.exitCode, 1) << c.file;
    EXPECT_TRUE(run.out.empty()) << c.file;
    // Only a substring is checked, so damaged.bin's message may add its reason after the opening
    // parenthesis.
    EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
    EXPECT_EQ(std::ranges::count(run.err, '\n'), 1) << run.err;
  }
}

TEST_F(DataCliTest, DbRegOlderLayoutsAnswerBeyondTheirPageIndex) {
  const datagen::ControllerSource c = datagen::BuildController(65);
  // Writes controller 65's 32-bit database in layouts 2 to 5, each to its own file.
  for (uint32_t version : {2u, 3u, 4u, 5u}) {
    const std::string name = "32BitDB_v" + std::to_string(version) + ".bin";
    Write(name, datagen::WriteRegisterDb(c, datagen::AddressSpace::Wide32, version));
    for (const char* address : {"0x200000", "0x7FFFFFFC"}) {
      // An address far beyond the last register must exit 0 with empty output, as a lookup that
      // found nothing, not as an error.
      const CliRun run = Run("db reg --file " + name + " --32bit --addr " + address);
      EXPECT_EQ(run.exitCode, 0) << name << " " << address << ": " << run.err;
      EXPECT_TRUE(run.out.empty()) << name << " " << address;
    }
    const std::string lastAddress = std::to_string(c.registers32.back().address);
    const CliRun last = Run("db reg --file " + name + " --32bit --addr " + lastAddress);
    EXPECT_EQ(last.exitCode, 0) << name;
    // The last 32-bit register must still be found in every layout.
    EXPECT_TRUE(last.out.starts_with(c.registers32.back().name + " ")) << name << ": " << last.out;
  }
}

}  // namespace
