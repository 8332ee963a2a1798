// The register tool's single-register bus calls on a simulated device, each expected to succeed:
// what the tests of the device, its blocks and the generated models drive it with.
#pragma once

#include <gtest/gtest.h>

#include "libs/comm/simulator/sim_device.h"

namespace vorlik::commlib::sim::testing {

class SimBus {
 public:
  explicit SimBus(SimDevice& device) : device_(device) {}

  uint8_t Read(uint32_t address) {
    uint8_t value = 0;
    EXPECT_EQ(device_.Read(RegisterSpace::Wide, address, {&value, 1}, true), kOk) << address;
    return value;
  }
  void Write(uint32_t address, uint8_t value) {
    EXPECT_EQ(device_.Write(RegisterSpace::Wide, address, {&value, 1}, true), kOk) << address;
  }
  // new = (old & keep) | set, as one operation.
  void WriteBits(uint32_t address, uint8_t keep, uint8_t set) {
    EXPECT_EQ(device_.WriteBits(RegisterSpace::Wide, address, keep, set), kOk) << address;
  }

 private:
  SimDevice& device_;
};

}  // namespace vorlik::commlib::sim::testing
