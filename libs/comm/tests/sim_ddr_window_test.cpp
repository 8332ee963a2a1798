// The DDR window of the generated controllers: closed at reset, opened only by the host's
// sequence on 0xAFFC..0xAFFF, closed again by a soft reset; behind it the registers of the model,
// the PHY's training words among them write-only.
#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "libs/comm/simulator/sim_device.h"
#include "libs/comm/tests/sim_bus.h"

namespace vorlik::commlib::sim {
namespace {

using Steps = std::vector<std::pair<uint16_t, uint8_t>>;

const Steps kOpening = {{0xAFFC, 0}, {0xAFFD, 0}, {0xAFFE, 0}, {0xAFFF, 4},
                        {0xAFFC, 0}, {0xAFFD, 0}, {0xAFFE, 0}, {0xAFFF, 6}};

constexpr uint16_t kTrainingWords[] = {
    0xA480, 0xA481, 0xA484, 0xA485, 0xA488, 0xA489, 0xA48C, 0xA48D, 0xA490, 0xA491,
    0xA494, 0xA495, 0xA498, 0xA499, 0xA4A0, 0xA4A1, 0xA4A4, 0xA4A5, 0xA4A8, 0xA4A9,
    0xA4AC, 0xA4AD, 0xA4B0, 0xA4B1, 0xA4B4, 0xA4B5, 0xA4B8, 0xA4B9, 0xA4BC, 0xA4BD};

constexpr int kChips[] = {44, 65};

bool InWindow(uint32_t address) {
  return address >= kDdrWindowFirst && address < kDdrWindowAddress;
}

// A chip's model and what its window shows: a register with a visible reset value and an
// address the model leaves read-write.
struct Window {
  ChipModel model;
  RegisterModel shown{0};
  uint16_t spare = 0;  // a read-write register with reset value 0
};

Window WindowOf(int chip) {
  Window window;
  window.model = *BuiltInChipModel(chip);
  const auto visible = [](const RegisterModel& reg) {
    return (reg.resetValue & ~(reg.writeOnly | reg.reserved)) != 0;
  };
  const auto shown = std::ranges::find_if(window.model.registers, [&](const RegisterModel& reg) {
    return InWindow(reg.address) && visible(reg);
  });
  EXPECT_NE(shown, window.model.registers.end()) << chip;
  if (shown != window.model.registers.end()) window.shown = *shown;
  // A register of the description (the others read 0 anyway) with nothing special about it.
  for (uint32_t address = kDdrWindowFirst; InWindow(address) && !window.spare; ++address)
    if (std::ranges::none_of(window.model.registers,
                             [&](const RegisterModel& reg) { return reg.address == address; }) &&
        std::ranges::any_of(window.model.liveRegisters, [&](const LiveRun& run) {
          return address >= run.first && address <= run.last;
        }))
      window.spare = static_cast<uint16_t>(address);
  return window;
}

void Apply(testing::SimBus& bus, const Steps& steps) {
  for (const auto& [address, value] : steps) bus.Write(address, value);
}

TEST(SimDdrWindowTest, ClosedUntilTheOpeningSequence) {
  const struct {
    const char* name;
    Steps steps;
    bool opens;
  } cases[] = {
      {"nothing", {}, false},
      {"the sequence", kOpening, true},
      {"6 alone", {{0xAFFC, 0}, {0xAFFD, 0}, {0xAFFE, 0}, {0xAFFF, 6}}, false},
      {"address not cleared", {{0xAFFD, 1}, {0xAFFF, 4}, {0xAFFD, 0}, {0xAFFF, 6}}, false},
      {"another command between", {{0xAFFF, 4}, {0xAFFF, 5}, {0xAFFF, 6}}, false},
  };
  for (const int chip : kChips) {
    const Window window = WindowOf(chip);
    ASSERT_TRUE(window.model.ddrWindow) << chip;
    for (const auto& c : cases) {
      SimDevice device(window.model);
      testing::SimBus bus(device);
      Apply(bus, c.steps);
      const RegisterModel& shown = window.shown;
      const uint8_t reset = shown.resetValue & ~(shown.writeOnly | shown.reserved);
      EXPECT_EQ(bus.Read(window.shown.address), c.opens ? reset : 0) << chip << " " << c.name;
      bus.Write(window.spare, 0x5A);
      EXPECT_EQ(bus.Read(window.spare), c.opens ? 0x5A : 0) << chip << " " << c.name;
      EXPECT_EQ(device.State().registers[window.spare], c.opens ? 0x5A : 0)
          << chip << " " << c.name << ": a closed window ignores writes";
    }
  }
}

TEST(SimDdrWindowTest, TrainingWordsAreWriteOnlyAndASoftResetClosesTheWindow) {
  for (const int chip : kChips) {
    const Window window = WindowOf(chip);
    SimDevice device(window.model);
    testing::SimBus bus(device);
    Apply(bus, kOpening);
    for (const uint16_t address : kTrainingWords) {
      bus.Write(address, 0xFF);
      EXPECT_EQ(bus.Read(address), 0x00) << chip << " " << address;
      EXPECT_EQ(device.State().registers[address], 0xFF) << chip << " " << address;
    }
    bus.Write(window.spare, 0x5A);
    bus.Write(kSoftResetAddress, 0x01);
    EXPECT_EQ(bus.Read(window.shown.address), 0x00) << chip;
    Apply(bus, kOpening);
    EXPECT_EQ(bus.Read(window.spare), 0x00) << chip << ": the reset came back too";
  }
}

}  // namespace
}  // namespace vorlik::commlib::sim
