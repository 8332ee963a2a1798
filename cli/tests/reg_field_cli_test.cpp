// vorlik-cli reg fields, reg field and reg search end to end on the simulated monitor of every
// built-in controller, against the databases the build generated into the program folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <sstream>

#include "cli/tests/cli_test_fixture.h"
#include "plugins/regdesk/core/description/builtin_scalers.h"
#include "tools/datagen/controller_source.h"

namespace vorlik::cli::testing {
namespace {

// Splits text on '\n' with getline, dropping the newline; a last line without one is still kept,
// empty text gives no lines, and any '\r' stays in its line.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Uppercase hex, zero padded to at least `digits` digits; wider values are not cut, so Hex(0x1A5,
// 2) gives "1A5".
std::string Hex(uint32_t value, int digits) {
  char text[16];
  std::snprintf(text, sizeof text, "%0*X", digits, value);
  return text;
}

// Needs an exact whole-line match, so a line with extra spaces or trailing text does not count.
bool Has(const std::vector<std::string>& lines, const std::string& line) {
  return std::ranges::find(lines, line) != lines.end();
}

// 0x01E5 SYS_GATE: CORE_GATE bit 0, DIV bits 3..1, the other bits reserved, on every controller.
TEST_F(CliTest, RegFieldsNamesTheFieldsOfARegisterOnEveryController) {
  // Each built-in controller is selected with --chip, so the same 0x01E5 layout is checked on all
  // of them.
  for (const regdesk::BuiltInScaler& builtIn : regdesk::BuiltInScalers()) {
    const std::string chip = "--chip " + std::to_string(builtIn.scalerId) + " ";
    const CliRun read = Run(chip + "reg read 0x01E5");
    const CliRun run = Run(chip + "reg fields 0x01E5");
    ASSERT_EQ(read.exitCode, 0) << read.err;
    ASSERT_EQ(run.exitCode, 0) << builtIn.scalerId << ": " << run.err;
    // Expected field values come from what reg read prints, so they follow whatever the simulator
    // holds; a value of 0x0B gives CORE_GATE 1 and DIV (0x0B >> 1) & 7 = 5.
    const uint32_t value = std::stoul(read.out, nullptr, 16);
    const std::vector<std::string> lines = Lines(run.out);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0], "0x01E5 SYS_GATE " + Hex(value, 2)) << builtIn.scalerId;
    EXPECT_TRUE(Has(lines, "  CORE_GATE 0 " + Hex(value & 1, 1))) << run.out;
    EXPECT_TRUE(Has(lines, "  DIV 3:1 " + Hex((value >> 1) & 7, 1))) << run.out;
    EXPECT_EQ(run.err, "");
  }
}

TEST_F(CliTest, RegFieldWritesOneFieldAndKeepsTheOthers) {
  const uint32_t before = std::stoul(Run("reg read 0x01E5").out, nullptr, 16);
  const CliRun run = Run("reg field 0x01E5 div 5");
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const uint32_t after = std::stoul(Run("reg read 0x01E5").out, nullptr, 16);
  // Only bits 3..1 (mask 0x0E) may change; with before 0xF1 the register must read (0xF1 & ~0x0E)
  // | 0x0A = 0xFB.
  EXPECT_EQ(after, (before & ~0x0Eu) | (5u << 1));
  EXPECT_EQ(Lines(run.out)[0], "0x01E5 SYS_GATE " + Hex(after, 2));
  EXPECT_TRUE(Has(Lines(run.out), "  DIV 3:1 5"));

  struct Refused {
    const char* arguments;
    const char* message;
  };
  // DIV has three bits, so 8 is one past its 0..7 range; each refusal must exit 2 with empty
  // stdout and leave the register as it was, which the read after the loop checks.
  const Refused refused[] = {
      {"reg field 0x01E5 DIV 8", "Out of Range!"},
      {"reg field 0x01E5 DIV zz", "Error value"},
      {"reg field 0x01E5 Reserved 1", "Can't Modify Reserved Field!"},
      {"reg field 0x01E5 NOPE 1", "has no field NOPE"},
  };
  for (const Refused& r : refused) {
    const CliRun no = Run(r.arguments);
    EXPECT_EQ(no.exitCode, 2) << r.arguments;
    EXPECT_NE(no.err.find(r.message), std::string::npos) << r.arguments << ": " << no.err;
    EXPECT_EQ(no.out, "");
  }
  EXPECT_EQ(std::stoul(Run("reg read 0x01E5").out, nullptr, 16), after);
  // An address wider than four hex digits is refused as a usage error.
  EXPECT_EQ(Run("reg field 0x10000 DIV 1").exitCode, 2);
}

// A register of two addresses is shown and written whole; a combined field of its IP is listed
// with the value its parts hold.
TEST_F(CliTest, RegFieldsShowsWideRegistersAndCombinedFields) {
  const datagen::ControllerSource c = datagen::BuildController(65);
  // Picks the first plain register spanning two consecutive addresses with no read-only or
  // write-only bits and no simulated fault.
  const auto wide = std::ranges::find_if(c.registers, [](const datagen::RegisterSource& reg) {
    return reg.access == datagen::Access::Plain && reg.addressTo == reg.address + 1 &&
           reg.readOnly == 0 && reg.writeOnly == 0 && reg.fault.kind == datagen::FaultKind::None;
  });
  ASSERT_NE(wide, c.registers.end());
  const std::string low = "0x" + Hex(wide->address, 4), high = "0x" + Hex(wide->addressTo, 4);
  // The high address is queried, yet the expected first line names the register by its low
  // address.
  const CliRun fromHigh = Run("reg fields " + high);
  ASSERT_EQ(fromHigh.exitCode, 0) << fromHigh.err;
  // The whole value is the high byte then the low byte: high 0x12 and low 0x34 give "1234".
  const std::string value = Hex(std::stoul(Run("reg read " + high).out, nullptr, 16), 2) +
                            Hex(std::stoul(Run("reg read " + low).out, nullptr, 16), 2);
  EXPECT_EQ(Lines(fromHigh.out)[0], low + " " + wide->name + " " + value);

  // Requires controller 65's source to list at least one combined field.
  const datagen::CombinedFieldSource& combined = c.combinedFields.front();
  uint64_t expected = 0;
  for (const datagen::CombinedPartSource& part : combined.parts) {
    const uint32_t byte =
        std::stoul(Run("reg read 0x" + Hex(part.address, 4)).out, nullptr, 16);
    // Takes bits regBitLow..regBitHigh of the part's byte and places them at valueLow; a byte 0xB4
    // with bits 5..2 gives (0xB4 >> 2) & 0xF = 0xD, which at valueLow 4 adds 0xD0.
    const uint32_t bits = (byte >> part.regBitLow) & ((1u << (part.regBitHigh - part.regBitLow + 1)) - 1);
    expected |= uint64_t{bits} << part.valueLow;
  }
  const CliRun run = Run("reg fields 0x" + Hex(combined.parts.front().address, 4));
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_TRUE(Has(Lines(run.out), "combined " + combined.fieldName + "[" +
                                      std::to_string(combined.valueHigh) + ":" +
                                      std::to_string(combined.valueLow) + "] " +
                                      Hex(static_cast<uint32_t>(expected), 1)))
      << run.out;
}

TEST_F(CliTest, RegSearchListsRegistersAndFieldsByName) {
  // The lowercase term matching SYS_SCRATCH1, like "Core_Gate" matching CORE_GATE below, shows
  // that the search ignores case.
  const CliRun run = Run("reg search scratch1");
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const std::vector<std::string> lines = Lines(run.out);
  ASSERT_GE(lines.size(), 11u);  // SYS_SCRATCH1 and SYS_SCRATCH10 .. 19
  EXPECT_EQ(lines[0], "0x0011 SYS_SCRATCH1");
  EXPECT_EQ(lines[1], "0x001A SYS_SCRATCH10");
  EXPECT_TRUE(Has(Lines(Run("reg search Core_Gate").out), "0x01E5 SYS_GATE.CORE_GATE 0"));
  // No match is not a failure: exit 0 and empty stdout with the reason on stderr, while a missing
  // or blank term is a usage error with status 2.
  const CliRun none = Run("reg search no-such-name");
  EXPECT_EQ(none.exitCode, 0);
  EXPECT_EQ(none.out, "");
  EXPECT_NE(none.err.find("no register or field name contains no-such-name"), std::string::npos);
  EXPECT_EQ(Run("reg search").exitCode, 2);
  const CliRun blank = Run("reg search ' '");
  EXPECT_EQ(blank.exitCode, 2);
  EXPECT_NE(blank.err.find("give part of a register's or field's name"), std::string::npos)
      << blank.err;
}

}  // namespace
}  // namespace vorlik::cli::testing
