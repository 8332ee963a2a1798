/*
 * Checks the text form of a simulated device's state. EncodeState writes a header and a chip line,
 * then one line per place that differs from the reset state; DecodeState turns such text back into
 * a state for one chip model, or refuses it. A file may hold sections for several chips, with
 * later lines overriding earlier ones, and other chips' lines must still be well formed.
 * AppendChangeLines adds lines for what a device changed since ClearChanges, writing z for a soft
 * reset, and OtherChipsLines keeps only the other chips' sections, compacted to the last value per
 * place. Versions 2 and 3 carry the chip in the header line.
 */
#include "libs/comm/simulator/state_codec.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

#include "libs/comm/tests/fixture_chip_model.h"

namespace vorlik::commlib::sim {
namespace {

class SimStateCodecTest : public ::testing::Test {
 protected:
  // reset is declared after model because it is computed from it.
  ChipModel model = FixtureModel();
  SimState reset = ResetState(model);
};

TEST_F(SimStateCodecTest, StoresOnlyWhatDiffersFromReset) {
  EXPECT_EQ(EncodeState(model, reset, reset), "vorlik-sim-state 4\nchip 65\n");

  SimState state = reset;
  state.registers[0x1234] = 0x5A;
  state.ports[1][0xBEEF] = 0x01;
  state.ports[2][0x0110] = 0x5A;
  state.mailbox = {0x12, 0x5, true, false};
  state.ddrWindow = DdrWindow::Open;
  state.registers32[0x100] = 0x12000000;
  state.registers32[0x8000] = 0xCAFEF00D;
  state.eeprom[0x10] = 0x00;
  state.eepromPointer = 0x11;
  // Ports are named by their index register, ports[1] as 2010 and ports[2] as 6100, followed by a
  // four-digit offset. eeprom[0x10] = 0 gets a line because it differs from the fixture's reset,
  // and the 32-bit words take eight digits.
  const std::string text = EncodeState(model, reset, state);
  EXPECT_EQ(text,
            "vorlik-sim-state 4\n"
            "chip 65\n"
            "r 1234 5A\n"
            "p 2010 BEEF 01\n"
            "p 6100 0110 5A\n"
            "m 12 5 1 0\n"
            "d 2\n"
            "w 00000100 12000000\n"
            "w 00008000 CAFEF00D\n"
            "e 10 00\n"
            "a 11\n");
  // The text decodes back to exactly the state it was made from.
  EXPECT_EQ(DecodeState(text, model, reset), state);
}

TEST_F(SimStateCodecTest, OlderVersionsReadAsTheyWereWritten) {
  SimState state = reset;
  state.registers[0x1234] = 0x5A;
  state.ports[0][0x12] = 0xAB;
  EXPECT_EQ(DecodeState("vorlik-sim-state 2 chip 65\nr 1234 5A\np 2000 0012 AB\n", model, reset),
            state);
  // The version 3 text differs only by its d 2 line, which opens the window.
  state.ddrWindow = DdrWindow::Open;
  EXPECT_EQ(
      DecodeState("vorlik-sim-state 3 chip 65\nr 1234 5A\np 2000 0012 AB\nd 2\n", model, reset),
      state);
}

TEST_F(SimStateCodecTest, EachChipReadsItsOwnLinesAndLaterLinesWin) {
  const std::string text =
      "vorlik-sim-state 4\n"
      "chip 65\nr 1234 5A\nr 0010 01\n"
      "chip 45\nr 1234 11\nx 99\n"
      "chip 65\nr 1234 A5\n";
  // Another chip's lines need only be well formed: a tag no version writes is damage.
  EXPECT_FALSE(DecodeState(text, model, reset));
  // The same text with a well-formed w line. For chip 65, the last section's A5 overrides 5A,
  // while 0010 from the first section stays.
  const std::string good =
      "vorlik-sim-state 4\n"
      "chip 65\nr 1234 5A\nr 0010 01\n"
      "chip 45\nr 1234 11\nw 0 1\n"
      "chip 65\nr 1234 A5\n";
  SimState state = reset;
  state.registers[0x1234] = 0xA5;
  state.registers[0x0010] = 0x01;
  EXPECT_EQ(DecodeState(good, model, reset), state);
  ChipModel other = model;
  other.icType = 45;
  SimState theirs = reset;
  theirs.registers[0x1234] = 0x11;
  theirs.registers32[0] = 1;
  // Decoded as chip 45, only that chip's section applies, and the short hex in w 0 1 still names
  // word 0.
  EXPECT_EQ(DecodeState(good, other, reset), theirs);
  other.icType = 44;
  EXPECT_FALSE(DecodeState(good, other, reset)) << "a chip without lines in the file";
}

TEST_F(SimStateCodecTest, ChangeLinesHoldTheValuesNowOncePerPlace) {
  SimDevice device(model);
  // AppendChangeLines must append, not replace: the lambda starts with an 8-character prefix and
  // strips it, so any loss of the prefix would show.
  const auto changeLines = [&] {
    std::string lines = "earlier\n";
    AppendChangeLines(lines, device.Model(), device.State(), device.Changes());
    return lines.substr(8);
  };
  const uint8_t bytes[] = {0x11, 0x22};
  device.Write(RegisterSpace::Wide, 0x3000, {bytes, 1}, true);
  device.Write(RegisterSpace::Wide, 0x3000, {bytes + 1, 1}, true);
  device.Write(RegisterSpace::Wide, 0x3001, {bytes, 2}, true);
  // Two writes to 0x3000 leave one line holding the last value, and the two-byte write steps the
  // address to 0x3001 and 0x3002.
  EXPECT_EQ(changeLines(), "r 3000 22\nr 3001 11\nr 3002 22\n");
  device.ClearChanges();
  // ClearChanges empties the list, so only later writes are reported.
  EXPECT_EQ(changeLines(), "");
  device.Write(RegisterSpace::Wide, 0x3004, {bytes, 1}, true);
  EXPECT_EQ(changeLines(), "r 3004 11\n");
  device.ClearChanges();

  // A soft reset voids what came before it, but for the EEPROM, which it does not touch.
  const uint8_t eeprom[] = {0x10, 0x77};
  device.I2cWrite(kEepromSlave, eeprom);
  device.Write(RegisterSpace::Wide, 0x3000, {bytes, 1}, true);
  const uint8_t softReset = 0x01;
  device.Write(RegisterSpace::Wide, kSoftResetAddress, {&softReset, 1}, true);
  device.Write(RegisterSpace::Wide, 0x3003, {bytes, 1}, true);
  const std::string lines = changeLines();
  // The write to 0x3000 before the reset is gone. The EEPROM byte and its pointer 0x11 come before
  // z, and only 0x3003 follows it.
  EXPECT_EQ(lines, "e 10 77\na 11\nz\nr 3003 11\n");

  // Replayed over what the file held before, the lines give the device's state.
  SimState before = reset;
  before.registers[0x3001] = 0x11;
  std::optional<SimState> replayed =
      DecodeState("vorlik-sim-state 4\nchip 65\nr 3001 11\n" + lines, model, reset);
  ASSERT_TRUE(replayed);
  EXPECT_EQ(*replayed, device.State());
}

TEST_F(SimStateCodecTest, OtherChipsLinesKeepTheLastValuePerPlace) {
  const std::string text =
      "vorlik-sim-state 4\n"
      "chip 45\nr 1234 11\nr 0010 01\ne 10 05\nm 12 5 1 0\n"
      "chip 65\nr 1234 5A\n"
      "chip 45\nr 1234 22\nm 13 5 1 0\nz\nr 0020 02\n"
      "chip 42\nw 00000010 00000001\nw 00000010 00000002\n";
  // Chip 65's lines are dropped, and each other chip gets one section, here chip 42 before chip
  // 45, holding the last w value. In chip 45, z discards the earlier r and m lines, but e 10 05 is
  // kept after it.
  EXPECT_EQ(OtherChipsLines(text, 65),
            "chip 42\nw 00000010 00000002\n"
            "chip 45\nz\ne 10 05\nr 0020 02\n");
  // A chip named in a version 3 header becomes a chip line, and the caller's own chip yields
  // nothing.
  EXPECT_EQ(OtherChipsLines("vorlik-sim-state 3 chip 45\nr 0010 01\n", 65), "chip 45\nr 0010 01\n");
  EXPECT_EQ(OtherChipsLines("vorlik-sim-state 3 chip 65\nr 0010 01\n", 65), "");
}

TEST_F(SimStateCodecTest, RefusesTextThatIsNotThisChipsState) {
  // Removing the last port drops the fixture's mailbox, so the bare model lacks all three blocks
  // the last loop names.
  ChipModel bare = model;  // no 32-bit map, mailbox or DDR window
  bare.hasRegister32Map = false;
  bare.ports.pop_back();
  bare.ddrWindow = false;
  const SimState bareReset = ResetState(bare);
  struct Case {
    const char* name;
    std::string text;
  };
  const Case cases[] = {
      {"empty", ""},
      {"other chip", "vorlik-sim-state 3 chip 45\n"},
      {"older version", "vorlik-sim-state 1 chip 65\n"},
      {"newer version", "vorlik-sim-state 5\nchip 65\n"},
      {"this version with a chip in the header", "vorlik-sim-state 4 chip 65\n"},
      {"value before any chip line", "vorlik-sim-state 4\nr 1234 5A\nchip 65\n"},
      {"chip line in an old version", "vorlik-sim-state 3 chip 65\nchip 65\n"},
      {"half a line at the end", "vorlik-sim-state 4\nchip 65\nr 1234 5"},
      {"soft reset with a value", "vorlik-sim-state 4\nchip 65\nz 1\n"},
      {"no header", "r 1234 5A\n"},
      {"unknown tag", "vorlik-sim-state 2 chip 65\nx 1234 5A\n"},
      {"register out of range", "vorlik-sim-state 2 chip 65\nr 10000 5A\n"},
      {"value out of range", "vorlik-sim-state 2 chip 65\nr 1234 15A\n"},
      {"missing value", "vorlik-sim-state 2 chip 65\nr 1234\n"},
      {"extra word", "vorlik-sim-state 2 chip 65\nr 1234 5A 5A\n"},
      {"not hex", "vorlik-sim-state 2 chip 65\nr 12G4 5A\n"},
      {"no such port", "vorlik-sim-state 2 chip 65\np 3000 0000 01\n"},
      {"past the port", "vorlik-sim-state 2 chip 65\np 2000 0100 01\n"},
      {"carriage return", "vorlik-sim-state 2 chip 65\r\nr 1234 5A\r\n"},
      {"blank line", "vorlik-sim-state 2 chip 65\n\nr 1234 5A\n"},
      {"nibble out of range", "vorlik-sim-state 3 chip 65\nm 12 10 1 0\n"},
      {"flag out of range", "vorlik-sim-state 3 chip 65\nm 12 5 2 0\n"},
      {"window past open", "vorlik-sim-state 3 chip 65\nd 3\n"},
  };
  // Each text must be refused against the full fixture model.
  for (const Case& c : cases) EXPECT_FALSE(DecodeState(c.text, model, reset)) << c.name;
  // Each line is well formed for version 3 but names a block the bare chip lacks.
  for (const char* line : {"w 00000000 1", "m 12 5 1 0", "d 2"})
    EXPECT_FALSE(
        DecodeState(std::string("vorlik-sim-state 3 chip 65\n") + line + "\n", bare, bareReset))
        << "a chip without the block: " << line;
}

}  // namespace
}  // namespace vorlik::commlib::sim
