// The checks against a recording device: a device error in the middle ends a check with that
// error and nothing after it runs; the DDR check's window, fixed bits, untested groups and
// failures.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "plugins/regdesk/core/checks/register_check.h"
#include "plugins/regdesk/core/tests/register_device.h"
#include "plugins/regdesk/core/tests/small_scaler.h"

namespace vorlik::regdesk {
namespace {

using testing::CallText;

constexpr int32_t kDeviceError = 0x0102;

class NoProgress : public ProgressSink {
 public:
  void SetRange(int) override {}
  void SetPosition(int) override {}
};

class CheckFaultsTest : public ::testing::Test {
 protected:
  CheckContext Context(const std::string& folder = "/nonexistent/") {
    return {access, {progress, control}, prompt, folder};
  }
  static CheckRecord Record(uint32_t address, uint8_t msb, uint8_t lsb) {
    CheckRecord r;
    r.address = address;
    r.type = 1;
    r.access = 3;
    r.msb = msb;
    r.lsb = lsb;
    return r;
  }
  size_t Count(const std::string& call) const { return std::ranges::count(device.calls, call); }

  testing::RegisterDevice device;
  const ScalerInfo info = testing::SmallScaler(65);
  const RegisterAccess access{info, {}, device, device};
  NoProgress progress;
  OperationControl control;
  platform::ScriptedPrompt prompt;
  CheckOutcome outcome;
};

TEST_F(CheckFaultsTest, ADeviceErrorEndsTheDummyCheck) {
  device.readResults[0x0011] = {kDeviceError};
  EXPECT_EQ(RunDummyCheck(Context(), {Record(0x0010, 7, 0), Record(0x0011, 7, 0), Record(0x0012, 7, 0)},
                          outcome),
            kDeviceError);
  EXPECT_FALSE(outcome.complete);
  EXPECT_EQ(Count(CallText("WriteRegBitEx", {0x0012, 0x00, 0xFF})), 0u);  // nothing after it
}

TEST_F(CheckFaultsTest, ADeviceErrorEndsTheReserveCheckWithoutItsDeferredTest) {
  ReserveRecord first, second;
  first.type = second.type = 1;
  first.address = 0x0010;
  second.address = 0x0011;
  first.msb = second.msb = 7;
  first.lsb = second.lsb = 4;
  device.readResults[0x0010] = {kDeviceError};
  EXPECT_EQ(RunReserveCheck(Context(), {first, second}, outcome), kDeviceError);
  EXPECT_FALSE(outcome.complete);
  EXPECT_EQ(Count(CallText("ReadRegEx", {0x0011})), 0u);
  EXPECT_EQ(Count(CallText("WriteRegEx", {0x0004, 0xFF})), 0u);  // no deferred write test
}

// Cancels the operation at its third read, inside a range.
class CancellingDevice : public testing::RegisterDevice {
 public:
  explicit CancellingDevice(OperationControl& control) : control_(control) {}
  int32_t ReadRegEx(uint32_t address, uint8_t* value) override {
    if (++reads_ == 3) control_.Cancel();
    return RegisterDevice::ReadRegEx(address, value);
  }

 private:
  OperationControl& control_;
  int reads_ = 0;
};

TEST_F(CheckFaultsTest, ACancelInsideAReserveRangeStopsItAndStillEndsTheCheck) {
  CancellingDevice cancelling(control);
  const RegisterAccess cancellingAccess(info, {}, cancelling, cancelling);
  ReserveRecord range;
  range.type = 1;
  range.range = 1;
  range.address = 0x1000;
  range.lastAddress = 0x1090;
  ASSERT_EQ(RunReserveCheck({cancellingAccess, {progress, control}, prompt, "/nonexistent/"}, {range},
                            outcome),
            kResultUserCancel);
  EXPECT_TRUE(outcome.complete);  // the report may still be written
  EXPECT_LT(std::ranges::count_if(cancelling.calls, [](const std::string& call) {
              return call.starts_with("ReadRegEx(0x10");
            }),
            6);
}

TEST_F(CheckFaultsTest, ADeviceErrorEndsTheDefaultChecksReading) {
  device.readResults[0x0000] = {kDeviceError};  // the Read All of page 0 fails
  std::vector<uint8_t> selection(kPageCount, 1);
  SavedRegisters saved;
  EXPECT_EQ(RunDefaultCheck(Context(), {Record(0x0000, 7, 0)}, selection, saved, outcome), kDeviceError);
  EXPECT_FALSE(outcome.complete);
}

TEST_F(CheckFaultsTest, TheDdrCheckOpensItsWindowAndTestsUnderTheFieldMasks) {
  const std::string folder = ::testing::TempDir() + "ddr_controller/";
  std::filesystem::create_directories(folder + kManualFolder);
  std::ofstream(folder + kManualFolder + kDdrManualFile) << "0xA020, 7 : 0\n";
  device.readOnly = {0xA011};
  const std::vector<CheckRecord> records = {
      Record(0xA010, 3, 0), Record(0xA011, 7, 4), Record(0xA020, 7, 0),
      Record(0xA0B0, 7, 0),  // fixed bits 5, 3 and 1
      Record(0xA480, 7, 0),  // a PHY training word: expected to read 0
  };
  ASSERT_EQ(RunDdrCheck(Context(folder), records, outcome), 0);
  // The window: address registers cleared, command 4, then again with 6, and 0xA604.. set.
  const std::vector<std::string> opening = {
      CallText("WriteRegEx", {0xAFFC, 0}), CallText("WriteRegEx", {0xAFFD, 0}),
      CallText("WriteRegEx", {0xAFFE, 0}), CallText("WriteRegEx", {0xAFFF, 4}),
      CallText("WriteRegEx", {0xAFFC, 0}), CallText("WriteRegEx", {0xAFFD, 0}),
      CallText("WriteRegEx", {0xAFFE, 0}), CallText("WriteRegEx", {0xAFFF, 6})};
  ASSERT_GE(device.calls.size(), opening.size());
  EXPECT_TRUE(std::equal(opening.begin(), opening.end(), device.calls.begin()));
  EXPECT_EQ(device.registers[0xA604], 0x66);
  // Pattern 0x00 at 0xA0B0 writes the fixed bits.
  EXPECT_EQ(Count(CallText("WriteRegBitEx", {0xA0B0, 0x00, 0x2A})), 1u);
  EXPECT_EQ(Count(CallText("WriteRegBitEx", {0xA010, 0xF0, 0x0F})), 1u);
  // The read-only register fails, and so does the training word: it must read 0, and this
  // device keeps what is written.
  std::vector<std::string> failed;
  for (const CheckEntry& e : outcome.results) failed.push_back(e.key + " " + e.bits);
  EXPECT_EQ(failed, (std::vector<std::string>{"0xA011 7 : 4", "0xA480 7 : 0"}));
  EXPECT_EQ(outcome.results[0].expected, "''b1111");
  EXPECT_EQ(outcome.results[0].read, "''b0000");
  EXPECT_EQ(outcome.results[1].expected, "0x00");
  EXPECT_EQ(outcome.errors, 2);
  // The listed group and the PLL and error-correction registers are left to a person, untested.
  const auto status = [&](std::string_view s) {
    return std::ranges::count(outcome.manual, std::string(s), &CheckEntry::status);
  };
  EXPECT_EQ(status(kStatusManual), 4);
  EXPECT_EQ(status(kStatusPllDdr), 8);
  EXPECT_EQ(status(kStatusDcEcCtrl), 4);
  EXPECT_EQ(Count(CallText("WriteRegBitEx", {0xA020, 0x00, 0xFF})), 0u);
  EXPECT_EQ(outcome.manual.front().key, "0xA020");
  EXPECT_EQ(outcome.manual.front().bits, "7 : 1");
}

}  // namespace
}  // namespace vorlik::regdesk
