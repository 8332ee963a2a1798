// The Read All walk on every built-in controller of the simulated monitor, through Comm.so: a dump
// compares clean against itself over every line it holds, a 32-bit dump lists each page's own
// registers from its first offset to its last, and registers changed on the device are exactly
// the differences a compare finds and the write-back restores.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/core/user_prompt.h"
#include "plugins/regdesk/core/compare/dump_compare.h"
#include "plugins/regdesk/core/description/builtin_descriptions.h"
#include "plugins/regdesk/core/description/builtin_scalers.h"
#include "plugins/regdesk/core/description/scaler_registry.h"
#include "plugins/regdesk/core/operations/batch_reads.h"
#include "plugins/regdesk/core/operations/dump_keys.h"
#include "plugins/regdesk/core/session/register_page.h"
#include "plugins/regdesk/core/tests/sim_comm.h"
#include "tools/datagen/controller_source.h"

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

// Whether the generated controller's register at a plain key's address has bits that ignore
// writes: such a register cannot be written back when a read moved it.
bool HasReadOnlyBits(int32_t scalerId, const std::string& key) {
  const uint32_t address = std::stoul(key.substr(2), nullptr, 16);
  for (const datagen::RegisterSource& reg : datagen::BuildController(scalerId).registers) {
    const uint32_t last = std::max(reg.address, reg.addressTo);
    if (address < reg.address || address > last) continue;
    const uint32_t shift = 8 * (address - reg.address);
    if (((reg.readOnly | reg.reserved) >> shift) & 0xFF || reg.fault.kind != datagen::FaultKind::None)
      return true;
  }
  return false;
}

// The "KEY=VALUE" lines of a dump text without those of `keys`.
std::string Without(const std::string& text, const std::vector<std::string>& keys) {
  std::string kept;
  for (size_t start = 0; start < text.size();) {
    const size_t end = std::min(text.find("\r\n", start) + 2, text.size());
    const std::string line = text.substr(start, end - start);
    start = end;
    const std::string key = line.substr(0, line.find('='));
    if (std::find(keys.begin(), keys.end(), key) == keys.end()) kept += line;
  }
  return kept;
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

  // Every key of the dump is a row, but for the reserved registers of ordinary pages that a dump
  // with "Read reserve" holds: a compare skips and names those.
  void ExpectClean(const std::string& dump, bool map32, bool readReserve = false) {
    CompareResult result;
    ASSERT_EQ(CompareDumps(*info, map32, DumpEntries(dump), DumpEntries(dump), prompt,
                           {progress, control}, result),
              0);
    EXPECT_EQ(result.differences, 0);
    EXPECT_EQ(result.rows.size() + result.reservedKeys.size(), Keys(dump).size());
    if (!readReserve) {
      EXPECT_THAT(result.reservedKeys, IsEmpty());
    }
    for (const std::string& key : result.reservedKeys)
      EXPECT_EQ(TypeCodeAt(*info, static_cast<uint16_t>(std::stoul(key, nullptr, 16))),
                kTypeReserved)
          << key;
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
  ExpectClean(Dump(true), false, true);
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

// Pages of controller 55 that start above offset 0 list their registers up to the page's end,
// never offsets below their first.
TEST(DumpWalk, PagesOfController55StartingAbove0ListTheirLastRegisters) {
  platform::ScriptedPrompt prompt;
  const auto info = ScalerRegistry(BuiltInResources()).ReadBuiltIn(55, prompt);
  ASSERT_TRUE(info);
  int late = 0;
  for (const auto& [id, page] : info->pages32) {
    if (page.first == 0) continue;
    ++late;
    const std::vector<uint32_t> addresses = DumpPage32Addresses(page);
    ASSERT_EQ(addresses.size(), (page.last - page.first) / 4 + 1) << id;
    EXPECT_EQ(addresses.front(), id * 256 + page.first) << id;
    EXPECT_EQ(addresses.back(), id * 256 + page.last) << id;
  }
  EXPECT_GT(late, 0) << "controller 55 has no 32-bit page starting above offset 0";
}

// A Read All, and every access to a port or an entry, moves index and address registers; the
// changed keys are differences, and the only other differences are such plain registers. The
// restore writes them all back: the next dump is the backup again.
TEST_P(DumpWalkTest, ChangedRegistersAreDifferencesAndARestoreBringsTheBackupBack) {
  const std::string backup = Dump();
  const std::vector<std::string> keys = Keys(backup);
  // One key of each form the controller has, from its middle pages when it can.
  std::vector<std::string> changed;
  for (size_t length : {6u, 9u, 11u, 13u}) {
    auto hasLength = [&](const std::string& k) { return k.size() == length; };
    auto key = std::find_if(keys.begin() + keys.size() / 3, keys.end(), hasLength);
    if (key == keys.end()) key = std::find_if(keys.begin(), keys.end(), hasLength);
    if (key != keys.end()) changed.push_back(*key);
  }
  const RegisterAccess access(*info, {}, comm, noWait);
  std::vector<std::string> written;
  for (const std::string& key : changed) {
    uint8_t old = 0, readBack = 0;
    ASSERT_EQ(access.ReadByKey(*ParseRegisterKey(key), old), 0) << key;
    if (access.WriteByKey(key, static_cast<uint8_t>(old ^ 0x01), 0, readBack) == 0)
      written.push_back(key);
  }
  ASSERT_FALSE(written.empty());
  CompareResult result;
  ASSERT_EQ(CompareDumps(*info, false, DumpEntries(Dump()), DumpEntries(backup), prompt,
                         {progress, control}, result),
            0);
  std::vector<std::string> differing;
  for (const CompareRow* row : ShownRows(result.rows, true)) {
    differing.push_back(row->key);
    const bool changedKey = std::find(written.begin(), written.end(), row->key) != written.end();
    EXPECT_TRUE(changedKey || row->key.size() == 6) << row->key;
  }
  for (const std::string& key : written)
    EXPECT_THAT(differing, ::testing::Contains(key));
  std::vector<WriteOutcome> outcomes;
  const int32_t restored =
      RestoreDevice(access, false, result.rows, {progress, control}, progress, outcomes);
  EXPECT_TRUE(restored == 0 || restored == kResultNotWritable) << restored;
  EXPECT_GE(outcomes.size(), differing.size());
  // Only registers with bits that ignore writes may fail to take their backup value.
  std::vector<std::string> failed;
  for (const WriteOutcome& outcome : outcomes) {
    if (outcome.result == 0) continue;
    failed.push_back(outcome.key);
    EXPECT_EQ(outcome.key.size(), 6u) << outcome.key;
    EXPECT_TRUE(HasReadOnlyBits(GetParam(), outcome.key)) << outcome.key;
  }
  EXPECT_EQ(restored != 0, !failed.empty());
  const std::string after = Dump();
  EXPECT_EQ(Keys(after), keys);
  EXPECT_TRUE(Without(after, failed) == Without(backup, failed))
      << "the dump after the restore differs from the backup";
}

// What a Read All from the power-on state gives: its text and the page image it leaves.
struct FreshDump {
  int32_t result = -1;
  std::string text;
  std::vector<uint8_t> image;
  uint64_t transfers = 0;  // on the bus
};

// The sequence number of the last transfer the library recorded.
uint64_t LastTransfer(const CLxComm& comm) {
  const std::vector<CommTransfer> kept = comm.ReadTraffic(0);
  return kept.empty() ? 0 : kept.back().sequence;
}

// Block reads: each run of plain registers in one read, every register with a read side effect
// (ports, streams, handshakes, mailbox, page select) alone; the dump and the image are those of
// the register-by-register walk, reserved registers listed or not, on a controller that takes
// block reads and on one that refuses them.
TEST_P(DumpWalkTest, BlockReadsGiveTheRegisterByRegisterDump) {
  auto dump = [&](const std::wstring& options, AccessOptions access) {
    const std::wstring connection = L"sim:" + std::to_wstring(GetParam()) + options + L" sim-reset";
    EXPECT_EQ(comm.SetCmdLine(connection.c_str()), 0);
    FreshDump fresh;
    fresh.image.assign(kImageSize, 0);
    std::vector<uint8_t> selection(256, 1);
    const uint64_t before = LastTransfer(comm);
    fresh.result = ReadAll(RegisterAccess(*info, access, comm, noWait), selection,
                           std::span<uint8_t, kImageSize>(fresh.image.data(), kImageSize),
                           {progress, control}, fresh.text);
    fresh.transfers = LastTransfer(comm) - before;
    return fresh;
  };
  for (bool readReserve : {false, true}) {
    SCOPED_TRACE(readReserve ? "read reserve" : "listed registers");
    const FreshDump single = dump(L"", {.readReserve = readReserve});
    ASSERT_EQ(single.result, 0);
    for (const wchar_t* options : {L"", L",fault=no-block"}) {
      SCOPED_TRACE(options);
      const FreshDump block = dump(options, {.readReserve = readReserve, .blockReads = true});
      EXPECT_EQ(block.result, 0);
      EXPECT_TRUE(block.text == single.text) << "the block-read dump differs";
      EXPECT_TRUE(block.image == single.image) << "the block-read image differs";
      // Taken, block reads save most of the page walk's 256 reads a page (the ports' reads
      // stay); refused, the walk costs one transfer more at most.
      if (options[0] == L'\0')
        EXPECT_GT(single.transfers, block.transfers + info->pages.size() * 0x100 / 2);
      else
        EXPECT_LE(block.transfers, single.transfers + 1);
    }
  }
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
