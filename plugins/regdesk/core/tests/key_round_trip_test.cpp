// Every port, OSD and USB key of every built-in controller's Read All text, on the simulated
// monitor through Comm.so: a value written by key reads back by key and appears in the next dump,
// so that the access routines, the dump and the device agree on every byte behind a register.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "platform/core/user_prompt.h"
#include "plugins/regdesk/core/access/register_access.h"
#include "plugins/regdesk/core/description/builtin_descriptions.h"
#include "plugins/regdesk/core/description/builtin_scalers.h"
#include "plugins/regdesk/core/description/scaler_registry.h"
#include "plugins/regdesk/core/operations/batch_reads.h"
#include "plugins/regdesk/core/tests/sim_comm.h"

namespace vorlik::regdesk {
namespace {

class NoWait : public script::Waiter {
 public:
  void SleepMs(uint32_t) override {}
  void BusyWaitUs(uint32_t) override {}
};

class NoProgress : public ProgressSink {
 public:
  void SetRange(int) override {}
  void SetPosition(int) override {}
};

// The keys of ports, OSD and USB entries in a Read All text (they hold a '_'), with their values.
std::map<std::string, uint8_t> BlockValues(const std::string& text) {
  std::map<std::string, uint8_t> values;
  for (size_t start = 0; start < text.size();) {
    const size_t end = std::min(text.find("\r\n", start), text.size());
    const std::string line = text.substr(start, end - start);
    start = end + 2;
    const size_t equals = line.find('=');
    if (equals == std::string::npos || line.find('_') > equals) continue;
    values[line.substr(0, equals)] =
        static_cast<uint8_t>(std::stoul(line.substr(equals + 1), nullptr, 16));
  }
  return values;
}

class KeyRoundTripTest : public ::testing::TestWithParam<int32_t> {
 protected:
  void SetUp() override {
    ASSERT_NE(comm.module, nullptr) << "Comm.so did not load";
    setenv("VORLIK_SIM_STATE", "none", 1);
    const std::wstring connection = L"sim:" + std::to_wstring(GetParam()) + L" sim-reset";
    ASSERT_EQ(comm.SetCmdLine(connection.c_str()), 0);
    ASSERT_EQ(comm.SetDebugMode(3), 0);
    platform::ScriptedPrompt prompt;
    info = ScalerRegistry(BuiltInResources()).ReadBuiltIn(GetParam(), prompt);
    ASSERT_TRUE(info);
  }

  std::string Dump(const RegisterAccess& access) {
    std::vector<uint8_t> image(kImageSize), selection(256, 1);
    NoProgress progress;
    OperationControl control;
    std::string text;
    EXPECT_EQ(ReadAll(access, selection, std::span<uint8_t, kImageSize>(image.data(), kImageSize),
                      {progress, control}, text),
              0);
    return text;
  }

  CLxComm& comm = testing::SimComm();
  std::optional<ScalerInfo> info;
  NoWait noWait;
};

TEST_P(KeyRoundTripTest, EveryKeyWrittenReadsBackAndAppearsInTheNextDump) {
  const RegisterAccess access(*info, {}, comm, noWait);
  const std::map<std::string, uint8_t> before = BlockValues(Dump(access));
  ASSERT_GT(before.size(), 100u);
  std::map<std::string, uint8_t> expected;
  size_t changed = 0;
  for (const auto& [key, old] : before) {
    const auto value = static_cast<uint8_t>(old ^ 0xA5);
    uint8_t readBack = 0;
    const int32_t written = access.WriteByKey(key, value, 0, readBack);
    ASSERT_TRUE(written == 0 || written == kResultNotWritable) << key << ": " << written;
    EXPECT_EQ(written == 0, readBack == value) << key;
    uint8_t again = 0;
    ASSERT_EQ(access.ReadByKey(*ParseRegisterKey(key), again), 0) << key;
    EXPECT_EQ(again, readBack) << key << " was written " << int{value};
    expected[key] = readBack;
    changed += readBack != old ? 1 : 0;
  }
  // Read-only and reserved bits aside, the bytes took the values written.
  EXPECT_GT(changed, before.size() * 3 / 4);
  const std::map<std::string, uint8_t> after = BlockValues(Dump(access));
  ASSERT_EQ(after.size(), expected.size());
  for (const auto& [key, value] : expected) EXPECT_EQ(after.at(key), value) << key;
}

std::vector<int32_t> BuiltInIds() {
  std::vector<int32_t> ids;
  for (const BuiltInScaler& scaler : BuiltInScalers()) ids.push_back(scaler.scalerId);
  return ids;
}

INSTANTIATE_TEST_SUITE_P(EveryController, KeyRoundTripTest, ::testing::ValuesIn(BuiltInIds()),
                         [](const auto& info) { return std::to_string(info.param); });

}  // namespace
}  // namespace vorlik::regdesk
