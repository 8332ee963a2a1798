// The built-in pre-check scripts: every row translates and starts by selecting a page; the dummy
// check runs each due row once, in table order, the first time it reaches the row's page; the
// reserve check's scan stops at the first row above the record's page; the default check's
// capturing run knows which registers a script writes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

#include "common/script/cmd_table.h"
#include "common/script/gt_script.h"
#include "plugins/regdesk/core/checks/precheck_scripts.h"
#include "plugins/regdesk/core/checks/register_check.h"
#include "plugins/regdesk/core/tests/register_device.h"
#include "plugins/regdesk/core/tests/small_scaler.h"

namespace vorlik::regdesk {
namespace {

// Lists the page selections of the scripts (8-bit writes to 0x9F) and the checks' register writes
// in the order they reach the device.
class ScriptDevice : public testing::RegisterDevice {
 public:
  std::vector<std::string> events;

  int32_t WriteReg(uint32_t address, uint32_t value) override {
    if (address == 0x9F) events.push_back(Hex("page ", value, 2));
    return 0;
  }
  int32_t WriteRegBit(uint32_t, uint32_t, uint32_t) override { return 0; }
  int32_t WriteRegs(uint32_t, uint32_t, const uint8_t*, uint32_t) override { return 0; }
  int32_t ReadReg(uint32_t, uint8_t* value) override {
    *value = 0;
    return 0;
  }
  int32_t WriteRegBitEx(uint32_t address, uint32_t keepMask, uint32_t setBits) override {
    events.push_back(Hex("reg ", address, 4));
    return RegisterDevice::WriteRegBitEx(address, keepMask, setBits);
  }
  int32_t WriteRegEx(uint32_t address, uint32_t value) override {
    events.push_back(Hex("reg ", address, 4));
    return RegisterDevice::WriteRegEx(address, value);
  }

 private:
  static std::string Hex(const char* what, uint32_t value, int digits) {
    char text[24];
    std::snprintf(text, sizeof text, "%s%0*X", what, digits, value);
    return text;
  }
};

class NoProgress : public ProgressSink {
 public:
  void SetRange(int) override {}
  void SetPosition(int) override {}
};

TEST(PreCheckScripts, EveryRowTranslatesAndSelectsAPageFirst) {
  ASSERT_EQ(PreCheckRows().size(), 25u);
  for (const PreCheckRow& row : PreCheckRows()) {
    std::vector<uint8_t> table(kPreCheckTableLimit);
    size_t length = 0;
    platform::ScriptedPrompt prompt;
    ASSERT_EQ(script::ConvertGtToCmdTable(row.script, kPreCheckDelayRatio, table, length, prompt), 0)
        << row.scalerId << " / " << row.threshold;
    EXPECT_TRUE(prompt.MessageTexts().empty()) << row.scalerId << " / " << row.threshold;
    ASSERT_GE(length, 3u);
    EXPECT_EQ(table[0], static_cast<uint8_t>(script::Opcode::WriteReg));
    EXPECT_EQ(table[1], 0x9F) << row.scalerId << " / " << row.threshold;
  }
}

TEST(PreCheckScripts, TheRegistersAScriptWritesFollowItsPageSelections) {
  const auto written = [](int32_t id, uint32_t threshold) {
    for (const PreCheckRow& row : PreCheckRows()) {
      if (row.scalerId != id || row.threshold != threshold) continue;
      std::vector<uint8_t> table(kPreCheckTableLimit);
      size_t length = 0;
      platform::ScriptedPrompt prompt;
      script::ConvertGtToCmdTable(row.script, kPreCheckDelayRatio, table, length, prompt);
      table.resize(length);
      return PreCheckScripts::WrittenRegisters(table);
    }
    return std::vector<uint16_t>{};
  };
  EXPECT_EQ(written(45, 0x87), (std::vector<uint16_t>{0x31F0, 0x87CD}));
  EXPECT_EQ(written(45, 0xA0), (std::vector<uint16_t>{0x01E5, 0x00F9, 0x00F5, 0x00F6, 0x00F7,
                                                      0x00F8, 0x00FA, 0x00FB, 0x00FC, 0x00FC}));
  EXPECT_TRUE(written(45, 0x9D).empty());  // reads only
}

CheckRecord At(uint32_t address) {
  CheckRecord r;
  r.address = address;
  r.type = 1;
  r.access = 3;
  r.msb = 7;
  return r;
}

TEST(PreCheckScripts, TheDummyCheckRunsEachDueRowOnceBeforeItsFirstPage) {
  ScriptDevice device;
  const ScalerInfo info = testing::SmallScaler(45);
  const RegisterAccess access(info, {}, device, device);
  NoProgress progress;
  OperationControl control;
  platform::ScriptedPrompt prompt;
  CheckOutcome outcome;
  const std::vector<CheckRecord> records = {At(0x0510), At(0x5010), At(0x8010), At(0x8110), At(0x8510)};
  ASSERT_EQ(RunDummyCheck({access, {progress, control}, prompt, "/nonexistent/"}, records, outcome), 0);
  const std::vector<std::string> expected = {
      "reg 0510", "reg 0510",
      "page 31", "page 07", "page 47",  // rows 45 / 0x07 and 45 / 0x47, in table order
      "reg 5010", "reg 5010",
      "page 31",                        // 45 / 0x80
      "reg 8010", "reg 8010", "reg 8110", "reg 8110",
      "page 31",                        // 45 / 0x83
      "reg 8510", "reg 8510"};
  EXPECT_EQ(device.events, expected);
}

TEST(PreCheckScripts, TheReserveCheckStopsItsScanAtTheFirstRowAbove) {
  ScriptDevice device;
  const ScalerInfo info = testing::SmallScaler(45);
  const RegisterAccess access(info, {}, device, device);
  NoProgress progress;
  OperationControl control;
  platform::ScriptedPrompt prompt;
  CheckOutcome outcome;
  std::vector<ReserveRecord> records;
  for (uint32_t address : {0x5010u, 0x8510u, 0xC510u}) {
    ReserveRecord r;
    r.type = 1;
    r.address = address;
    r.msb = 7;
    r.lsb = 4;
    records.push_back(r);
  }
  ASSERT_EQ(RunReserveCheck({access, {progress, control}, prompt, "/nonexistent/"}, records, outcome), 0);
  // Page 0x50: the first row of 45 (0x80) lies above, so nothing runs, not even 45 / 0x07.
  // Page 0x85: 0x80 and 0x83 run, 0xC3 stops the scan. Page 0xC5: 0xC3 runs, 0xC9 stops it.
  const std::vector<std::string> expected = {"reg 5010", "page 31", "page 31", "reg 8510",
                                             "page 31", "reg C510"};
  ASSERT_GE(device.events.size(), expected.size());
  // Then the deferred write test of the small controller's command-selected port.
  EXPECT_EQ(std::vector<std::string>(device.events.begin(), device.events.begin() + expected.size()),
            expected);
  EXPECT_EQ(std::ranges::count(device.events, std::string("reg 0004")), 256);
}

}  // namespace
}  // namespace vorlik::regdesk
