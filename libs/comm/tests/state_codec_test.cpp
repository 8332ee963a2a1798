#include "backends/sim/state_codec.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "fixture_chip_model.h"

namespace vorlik::commlib::sim {
namespace {

class SimStateCodecTest : public ::testing::Test {
 protected:
  ChipModel model = FixtureModel();
  SimState reset = ResetState(model);
};

TEST_F(SimStateCodecTest, StoresOnlyWhatDiffersFromReset) {
  EXPECT_EQ(EncodeState(model, reset, reset), "vorlik-sim-state 3 chip 65\n");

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
  const std::string text = EncodeState(model, reset, state);
  EXPECT_EQ(text,
            "vorlik-sim-state 3 chip 65\n"
            "r 1234 5A\n"
            "p 2010 BEEF 01\n"
            "p 6100 0110 5A\n"
            "m 12 5 1 0\n"
            "d 2\n"
            "w 00000100 12000000\n"
            "w 00008000 CAFEF00D\n"
            "e 10 00\n"
            "a 11\n");
  EXPECT_EQ(DecodeState(text, model, reset), state);
}

TEST_F(SimStateCodecTest, VersionTwoFilesReadAsTheyWereWritten) {
  SimState state = reset;
  state.registers[0x1234] = 0x5A;
  state.ports[0][0x12] = 0xAB;
  EXPECT_EQ(DecodeState("vorlik-sim-state 2 chip 65\nr 1234 5A\np 2000 0012 AB\n", model, reset),
            state);
}

TEST_F(SimStateCodecTest, RefusesTextThatIsNotThisChipsState) {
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
      {"newer version", "vorlik-sim-state 4 chip 65\n"},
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
  for (const Case& c : cases) EXPECT_FALSE(DecodeState(c.text, model, reset)) << c.name;
  for (const char* line : {"w 00000000 1", "m 12 5 1 0", "d 2"})
    EXPECT_FALSE(
        DecodeState(std::string("vorlik-sim-state 3 chip 65\n") + line + "\n", bare, bareReset))
        << "a chip without the block: " << line;
}

}  // namespace
}  // namespace vorlik::commlib::sim
