// The Read All walk on every built-in controller of the simulated monitor, through Comm.so: a dump
// compares clean against itself over every line it holds, a 32-bit dump lists each page's own
// registers from its first offset to its last, and registers changed on the device are exactly
// the differences a compare finds and the write-back restores.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "batch_reads.h"
#include "builtin_descriptions.h"
#include "builtin_scalers.h"
#include "dump_compare.h"
#include "dump_keys.h"
#include "scaler_registry.h"
#include "sim_comm.h"
#include "user_prompt.h"

namespace vorlik::regdesk {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class NoWait : public script::Waiter {
 public:
  void SleepMs(uint32_t) override {}
  void BusyWaitUs(uint32_t) override {}
};

class NoProgress : public ProgressSink, public ResultSink {
 public:
  void SetRange(int) override {}
  void SetPosition(int) override {}
  void PostResult(int32_t) override {}
};

// The keys of a dump text's lines, in order.
std::vector<std::string> Keys(const std::string& text) {
  std::vector<std::string> keys;
  for (size_t start = text.find("\r\n0x"); start != std::string::npos;
       start = text.find("\r\n0x", start + 2))
    keys.push_back(text.substr(start + 2, text.find('=', start) - start - 2));
  return keys;
}

class DumpWalkTest : public ::testing::TestWithParam<int32_t> {
 protected:
  void SetUp() override {
    ASSERT_NE(comm.module, nullptr) << "Comm.so did not load";
    setenv("VORLIK_SIM_STATE", "none", 1);
    const std::wstring connection = L"sim:" + std::to_wstring(GetParam()) + L" sim-reset";
    ASSERT_EQ(comm.SetCmdLine(connection.c_str()), 0);
    ASSERT_EQ(comm.SetDebugMode(3), 0);
    info = ScalerRegistry(BuiltInResources()).ReadBuiltIn(GetParam(), prompt);
    ASSERT_TRUE(info);
  }

  std::string Dump(bool readReserve = false) {
    const RegisterAccess access(*info, {.readReserve = readReserve}, comm, noWait);
    std::vector<uint8_t> image(kImageSize), selection(256, 1);
    std::string text;
    EXPECT_EQ(ReadAll(access, selection, std::span<uint8_t, kImageSize>(image.data(), kImageSize),
                      {progress, control}, text),
              0);
    return text;
  }

  std::string Dump32() {
    const RegisterAccess access(*info, {}, comm, noWait);
    std::vector<uint8_t> image32, selection(info->pages32.size(), 1);
    std::string text;
    EXPECT_EQ(ReadAll32(access, selection, image32, {progress, control}, text), 0);
    return text;
  }

  void ExpectClean(const std::string& dump, bool map32) {
    CompareResult result;
    ASSERT_EQ(CompareDumps(*info, map32, DumpEntries(dump), DumpEntries(dump), prompt,
                           {progress, control}, result),
              0);
    EXPECT_EQ(result.differences, 0);
    EXPECT_EQ(result.rows.size(), Keys(dump).size());
    EXPECT_THAT(result.unknownCurrentKeys, IsEmpty());
    EXPECT_THAT(prompt.MessageTexts(), IsEmpty());
  }

  CLxComm& comm = testing::SimComm();
  std::optional<ScalerInfo> info;
  NoWait noWait;
  NoProgress progress;
  OperationControl control;
  platform::ScriptedPrompt prompt;
};

TEST_P(DumpWalkTest, ADumpComparesCleanAgainstItself) {
  ExpectClean(Dump(), false);
  ExpectClean(Dump(true), false);
  if (!info->pages32.empty()) ExpectClean(Dump32(), true);
}

TEST_P(DumpWalkTest, EveryThirtyTwoBitPageListsItsOwnOffsetsFirstToLast) {
  if (info->pages32.empty()) GTEST_SKIP() << "no 32-bit map";
  std::vector<std::string> expected;
  for (const auto& [id, page] : info->pages32)
    for (uint32_t offset = page.first; offset <= page.last; offset += 4)
      expected.push_back(DumpKey32(id * 256 + offset));
  EXPECT_EQ(Keys(Dump32()), expected);
}

TEST(DumpWalk, Page1005OfController55ListsRegistersC0ToFC) {
  platform::ScriptedPrompt prompt;
  const auto info = ScalerRegistry(BuiltInResources()).ReadBuiltIn(55, prompt);
  ASSERT_TRUE(info);
  ASSERT_TRUE(info->pages32.contains(0x1005));
  const std::vector<uint32_t> addresses = DumpPage32Addresses(info->pages32.at(0x1005));
  ASSERT_FALSE(addresses.empty());
  EXPECT_EQ(addresses.front(), 0x100500u + info->pages32.at(0x1005).first);
  EXPECT_EQ(addresses.back(), 0x1005FCu);
  EXPECT_THAT(addresses, ::testing::Contains(0x1005C0u));
  EXPECT_THAT(addresses, ::testing::Not(::testing::Contains(0x100500u)));
}

TEST_P(DumpWalkTest, ChangedRegistersAreTheDifferencesAndTheWriteBackRestoresThem) {
  const std::string backup = Dump();
  const std::vector<std::string> keys = Keys(backup);
  // One key of each form the controller has: the first plain register of a middle page, the
  // first port, entry key.
  std::vector<std::string> changed;
  for (size_t length : {6u, 9u, 11u, 13u}) {
    auto key = std::find_if(keys.begin() + keys.size() / 3, keys.end(),
                            [&](const std::string& k) { return k.size() == length; });
    if (key == keys.end()) key = std::find_if(keys.begin(), keys.end(), [&](const auto& k) {
      return k.size() == length;
    });
    if (key != keys.end()) changed.push_back(*key);
  }
  ASSERT_FALSE(changed.empty());
  const RegisterAccess access(*info, {}, comm, noWait);
  std::vector<std::string> differing;
  for (const std::string& key : changed) {
    uint8_t old = 0, readBack = 0;
    ASSERT_EQ(access.ReadByKey(*ParseRegisterKey(key), old), 0) << key;
    if (access.WriteByKey(key, static_cast<uint8_t>(old ^ 0x01), 0, readBack) == 0)
      differing.push_back(key);
  }
  ASSERT_FALSE(differing.empty());
  CompareResult result;
  ASSERT_EQ(CompareDumps(*info, false, DumpEntries(Dump()), DumpEntries(backup), prompt,
                         {progress, control}, result),
            0);
  std::vector<std::string> found;
  for (const CompareRow* row : ShownRows(result.rows, true)) found.push_back(row->key);
  std::sort(found.begin(), found.end());
  std::sort(differing.begin(), differing.end());
  EXPECT_EQ(found, differing);
  std::vector<WriteOutcome> outcomes;
  ASSERT_EQ(WriteDifferences(access, false, result.rows, {progress, control}, progress, outcomes),
            0);
  EXPECT_EQ(outcomes.size(), differing.size());
  EXPECT_EQ(Dump(), backup);
}

std::vector<int32_t> BuiltInIds() {
  std::vector<int32_t> ids;
  for (const BuiltInScaler& scaler : BuiltInScalers()) ids.push_back(scaler.scalerId);
  return ids;
}

INSTANTIATE_TEST_SUITE_P(EveryController, DumpWalkTest, ::testing::ValuesIn(BuiltInIds()),
                         [](const auto& info) { return std::to_string(info.param); });

}  // namespace
}  // namespace vorlik::regdesk
