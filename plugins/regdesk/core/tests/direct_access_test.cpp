// Register accesses without a description: the MCU page through the MCU operations, raw writes
// with a kept mask, and a 32-bit register written and read back.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "plugins/regdesk/core/access/direct_access.h"
#include "plugins/regdesk/core/access/register_access.h"
#include "plugins/regdesk/core/tests/register_device.h"

namespace vorlik::regdesk {
namespace {

using testing::CallText;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using testing::RegisterDevice;

// Each case writes and then reads on a fresh device. A masked write passes value & ~keepMask, so
// 0x5A with mask 0x0F gives 0x50. Only page 0xFF goes to the MCU calls, and the page byte is
// dropped. Page 0xFE stays on the RegEx calls.
TEST(DirectAccess, PageFFGoesThroughTheMcuOperations) {
  const struct {
    uint16_t address;
    uint8_t value, keepMask;
    std::vector<std::string> calls;
  } cases[] = {
      {0xFF12, 0x5A, 0x00, {"WriteMcuReg(0x12, 0x5A)", "ReadMcuReg(0x12)"}},
      {0xFF12, 0x5A, 0x0F, {"WriteMcuRegBit(0x12, 0xF, 0x50)", "ReadMcuReg(0x12)"}},
      {0xFE12, 0x5A, 0x00, {"WriteRegEx(0xFE12, 0x5A)", "ReadRegEx(0xFE12)"}},
      {0x0012, 0x5A, 0xF0, {"WriteRegBitEx(0x12, 0xF0, 0xA)", "ReadRegEx(0x12)"}},
  };
  for (const auto& c : cases) {
    RegisterDevice device;
    ASSERT_EQ(WriteRegister(device, c.address, c.value, c.keepMask), 0);
    uint8_t value = 0;
    ASSERT_EQ(ReadRegister(device, c.address, value), 0);
    EXPECT_THAT(device.calls, ElementsAreArray(c.calls)) << c.address;
    // The kept bits of a fresh device read back as zero, so the read equals the written value with
    // the mask cleared.
    EXPECT_EQ(value, c.value & ~c.keepMask) << c.address;
  }
}

class WordDevice : public RegisterDevice {
 public:
  std::vector<uint32_t> written;
  uint32_t stuckBits = 0;  // bits that keep their value whatever is written
  int32_t Write32BitRegEx(uint32_t address, uint32_t value) override {
    calls.push_back(CallText("Write32BitRegEx", {address, value}));
    // Stuck bits keep the old word and the rest take the new value: 0x11111111 written with
    // 0xAABBCCDD and stuck bits 0xFF gives 0xAABBCC11.
    words[address] = (words[address] & stuckBits) | (value & ~stuckBits);
    return 0;
  }
};

// A stuck bit outside keepMask makes the read-back differ, which gives kResultNotWritable. Inside
// the mask the bit is expected to stay, so the result is 0. Every case ends with a read of the
// word at 0x1000.
TEST(DirectAccess, Word32WritesKeepMaskedBitsAndVerifyTheRest) {
  const struct {
    uint32_t before, value, keepMask, stuckBits, readBack;
    int32_t result;
  } cases[] = {
      {0x11111111, 0xAABBCCDD, 0x00000000, 0, 0xAABBCCDD, 0},
      {0x11111111, 0xAABBCCDD, 0xFFFF0000, 0, 0x1111CCDD, 0},  // masked bits keep their value
      {0x11111111, 0xAABBCCDD, 0, 0x000000FF, 0xAABBCC11, kResultNotWritable},
      {0x11111111, 0xAABBCCDD, 0x000000FF, 0x000000FF, 0xAABBCC11, 0},  // only masked bits stuck
  };
  for (const auto& c : cases) {
    WordDevice device;
    device.words[0x1000] = c.before;
    device.stuckBits = c.stuckBits;
    uint32_t readBack = 0;
    EXPECT_EQ(WriteWord32(device, 0x1000, c.value, c.keepMask, readBack), c.result);
    EXPECT_EQ(device.calls.back(), "Read32BitRegEx(0x1000)");
    EXPECT_EQ(readBack, c.readBack);
  }
}

}  // namespace
}  // namespace vorlik::regdesk
