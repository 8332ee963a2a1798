// The four register checks on the simulated monitor through Comm.so: over each built-in
// controller's installed information files they find exactly the faults the data generator
// planted (stuck bits, wrong reset values, leaky reserved bits) and nothing else; over small files
// made here they give every status, honour the manual lists and stop on cancel.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>

#include "plugins/regdesk/core/checks/register_check.h"
#include "plugins/regdesk/core/description/builtin_descriptions.h"
#include "plugins/regdesk/core/description/builtin_scalers.h"
#include "plugins/regdesk/core/description/scaler_registry.h"
#include "plugins/regdesk/core/tests/sim_comm.h"
#include "tools/datagen/controller_source.h"
#include "tools/datagen/register_maker.h"

namespace vorlik::regdesk {
namespace {

using datagen::FaultKind;

class NoProgress : public ProgressSink {
 public:
  void SetRange(int maximum) override { range = maximum; }
  void SetPosition(int position) override { last = position; }
  void ShowTitle(std::string_view title) override { titles.emplace_back(title); }
  int range = 0, last = 0;
  std::vector<std::string> titles;
};

using Finding = std::pair<std::string, std::string>;  // key, bits

std::string Hex4(uint32_t address) {
  char key[16];
  std::snprintf(key, sizeof key, "0x%04X", address);
  return key;
}

// The planted faults of a kind as the checks must report them.
std::set<Finding> Planted(const datagen::ControllerSource& c, FaultKind kind) {
  std::set<Finding> planted;
  for (const datagen::RegisterSource& reg : c.registers) {
    if (reg.fault.kind != kind) continue;
    for (const datagen::FieldSource& field : reg.fields) {
      const uint32_t mask = datagen::BitMask(field.bitLow, field.bitHigh);
      const bool reserved = field.name == datagen::kReservedField;
      const bool writable = (mask & (reg.readOnly | reg.writeOnly)) == 0 && !reserved;
      const bool hit = (mask & reg.fault.mask) != 0;
      std::string bits = BitsText(field.bitHigh, field.bitLow);
      switch (kind) {
        case FaultKind::StuckBits:  // every writable field of the register sticks
          if (writable) planted.insert({Hex4(reg.address), bits});
          break;
        case FaultKind::WrongReset:
          if (hit) planted.insert({Hex4(reg.address), bits});
          break;
        case FaultKind::LeakyReserved: {
          if (!hit) break;
          std::string key = Hex4(reg.address);
          if (field.bitLow == field.bitHigh)
            key += "[" + std::to_string(field.bitLow) + "]";
          else if (field.bitLow != 0 || field.bitHigh != 7)
            key += "[" + std::to_string(field.bitHigh) + ":" + std::to_string(field.bitLow) + "]";
          planted.insert({key, ""});
          break;
        }
        case FaultKind::None: break;
      }
    }
  }
  return planted;
}

// The entries as a failure message lists them.
std::string Describe(const std::vector<CheckEntry>& entries) {
  std::string text;
  for (const CheckEntry& e : entries)
    text += e.key + " [" + e.bits + "] expected " + e.expected + " read " + e.read + "\n";
  return text;
}

std::set<Finding> Found(const std::vector<CheckEntry>& entries) {
  std::set<Finding> found;
  for (const CheckEntry& e : entries) found.insert({e.key, e.bits});
  return found;
}

class SimCheckTest : public ::testing::Test {
 protected:
  void Connect(int32_t id) {
    ASSERT_NE(comm.module, nullptr) << "Comm.so did not load";
    setenv("VORLIK_SIM_STATE", "none", 1);
    const std::wstring connection = L"sim:" + std::to_wstring(id) + L" sim-reset";
    ASSERT_EQ(comm.SetCmdLine(connection.c_str()), 0);
    ASSERT_EQ(comm.SetDebugMode(3), 0);
    ASSERT_EQ(comm.ScalerStop(), 0);
    info = ScalerRegistry(BuiltInResources()).ReadBuiltIn(id, prompt);
    ASSERT_TRUE(info);
    folder = std::string(VORLIK_BIN_DIR) + info->scalerName + "/";
  }

  CheckContext Context(const RegisterAccess& access, const std::string& controllerFolder) {
    return {access, {progress, control}, prompt, controllerFolder};
  }

  CLxComm& comm = testing::SimComm();
  std::optional<ScalerInfo> info;
  std::string folder;
  platform::ScriptedPrompt prompt;
  NoProgress progress;
  OperationControl control;
};

class PlantedFaultsTest : public SimCheckTest, public ::testing::WithParamInterface<int32_t> {
 protected:
  void SetUp() override {
    Connect(GetParam());
    source = datagen::BuildController(GetParam());
  }
  datagen::ControllerSource source;
};

TEST_P(PlantedFaultsTest, DummyCheckFindsExactlyTheStuckBits) {
  std::vector<CheckRecord> records;
  std::string detail;
  ASSERT_EQ(LoadCheckRecords(BuiltInInfoFile(folder, CheckKind::kDummy), records, detail),
            InfoFileStatus::kOk) << detail;
  const RegisterAccess access(*info, {}, comm);
  ASSERT_EQ(PrepareGatedControllers(access, nullptr), 0);
  CheckOutcome outcome;
  ASSERT_EQ(RunDummyCheck(Context(access, folder), records, outcome), 0);
  EXPECT_TRUE(outcome.complete);
  EXPECT_EQ(outcome.total, static_cast<int>(records.size()));
  const std::set<Finding> planted = Planted(source, FaultKind::StuckBits);
  ASSERT_FALSE(planted.empty());
  EXPECT_EQ(Found(outcome.results), planted);
  EXPECT_EQ(outcome.errors, static_cast<int>(planted.size()));
  // The registers that drive the device were left to a person, by the controller's list.
  const auto manual = std::ranges::count(outcome.manual, std::string(kStatusManual), &CheckEntry::status);
  EXPECT_GT(manual, 0);
  EXPECT_TRUE(std::ranges::none_of(outcome.manual, [](const CheckEntry& e) { return e.status.empty(); }))
      << "a manual entry matched no record";
}

TEST_P(PlantedFaultsTest, DefaultCheckFindsExactlyTheWrongResets) {
  std::vector<CheckRecord> records;
  std::string detail;
  ASSERT_EQ(LoadCheckRecords(BuiltInInfoFile(folder, CheckKind::kDefault), records, detail),
            InfoFileStatus::kOk) << detail;
  const RegisterAccess access(*info, {}, comm);
  // What the dummy check leaves behind must not matter: the check starts with a soft reset.
  ASSERT_EQ(comm.WriteRegEx(0x0010, 0x5A), 0);
  DefaultCheckState state;
  ASSERT_EQ(PrepareDefaultCheck(access, state), 0);
  std::vector<uint8_t> selection(kPageCount, 1);
  CheckOutcome outcome;
  ASSERT_EQ(RunDefaultCheck(Context(access, folder), records, selection, state.saved, outcome), 0);
  bool restoreBus = false;
  EXPECT_EQ(FinishDefaultCheck(access, state, restoreBus), 0);
  const std::set<Finding> planted = Planted(source, FaultKind::WrongReset);
  ASSERT_FALSE(planted.empty());
  EXPECT_EQ(Found(outcome.results), planted) << Describe(outcome.results);
  EXPECT_EQ(outcome.differences, static_cast<int>(planted.size()));
  for (const CheckEntry& e : outcome.results) EXPECT_NE(e.expected, e.read) << e.key;
  EXPECT_EQ(progress.titles, (std::vector<std::string>{"Reading...", "Comparing..."}));
}

TEST_P(PlantedFaultsTest, ReserveCheckFindsExactlyTheLeakyReservedBits) {
  std::vector<ReserveRecord> records;
  std::string detail;
  ASSERT_EQ(LoadReserveRecords(BuiltInInfoFile(folder, CheckKind::kReserve), records, detail),
            InfoFileStatus::kOk) << detail;
  const RegisterAccess access(*info, {}, comm);
  ASSERT_EQ(PrepareGatedControllers(access, nullptr), 0);
  CheckOutcome outcome;
  ASSERT_EQ(RunReserveCheck(Context(access, folder), records, outcome), 0);
  const std::set<Finding> planted = Planted(source, FaultKind::LeakyReserved);
  ASSERT_FALSE(planted.empty());
  EXPECT_EQ(Found(outcome.writes), planted);
  EXPECT_TRUE(outcome.results.empty()) << Describe(outcome.results);
  EXPECT_TRUE(prompt.MessageTexts().empty());
}

TEST_P(PlantedFaultsTest, DdrCheckFindsNothingInAHealthyWindow) {
  std::vector<CheckRecord> records;
  std::string detail;
  ASSERT_EQ(LoadCheckRecords(BuiltInInfoFile(folder, CheckKind::kDdr), records, detail),
            InfoFileStatus::kOk) << detail;
  ASSERT_FALSE(records.empty());
  const RegisterAccess access(*info, {}, comm);
  CheckOutcome outcome;
  ASSERT_EQ(RunDdrCheck(Context(access, folder), records, outcome), 0);
  EXPECT_TRUE(outcome.results.empty()) << Describe(outcome.results);
  // The PLL and error-correction registers and the window's own group are left to a person.
  EXPECT_EQ(std::ranges::count(outcome.manual, std::string(kStatusPllDdr), &CheckEntry::status), 8);
  EXPECT_EQ(std::ranges::count(outcome.manual, std::string(kStatusDcEcCtrl), &CheckEntry::status), 4);
  EXPECT_EQ(std::ranges::count(outcome.manual, std::string(kStatusManual), &CheckEntry::status), 4);
}

// Small files made here, on controller 65: its scratch registers 0x0010.. are plain read-write
// registers with reset value 0, 0x0000 is read-only.
class SmallFileTest : public SimCheckTest {
 protected:
  void SetUp() override {
    Connect(65);
    controller = ::testing::TempDir() + "checks_controller/";
    std::filesystem::create_directories(controller + kManualFolder);
  }
  void Manual(const char* file, const std::string& text) {
    std::ofstream(controller + kManualFolder + file, std::ios::binary) << text;
  }
  static CheckRecord Record(uint32_t address, uint32_t type, uint32_t access, uint8_t msb,
                            uint8_t lsb, uint8_t defaultValue = 0) {
    CheckRecord r;
    r.address = address;
    r.type = type;
    r.access = access;
    r.msb = msb;
    r.lsb = lsb;
    r.defaultValue = defaultValue;
    r.reference = 3;
    return r;
  }
  static ReserveRecord Reserve(uint32_t type, uint32_t address, uint8_t msb, uint8_t lsb,
                               uint32_t lastAddress = 0) {
    ReserveRecord r;
    r.type = type;
    r.address = address;
    r.msb = msb;
    r.lsb = lsb;
    r.range = lastAddress != 0;
    r.lastAddress = lastAddress;
    r.ip = 2;
    return r;
  }
  std::string controller;
};

TEST_F(SmallFileTest, DummyCheckStatusesManualEntriesAndFailures) {
  Manual(kDummyManualFile, "0x0011, 7 : 0\r\n0x9999, 1\r\n");
  const std::vector<CheckRecord> records = {
      Record(0x0000, 1, 3, 7, 0),  // read-only: both patterns fail, the first one is reported
      Record(0x0010, 1, 3, 7, 4),  // passes
      Record(0x0010, 1, 1, 3, 0),  // "R"
      Record(0x0011, 1, 2, 3, 0),  // "W", never written
      Record(0x0011, 1, 4, 4, 4),  // "RWD"
      Record(0x0011, 1, 3, 7, 0),  // matches the manual entry once
      Record(0x0011, 1, 3, 7, 0),  // so this one is tested, and passes
      Record(0x0012, 9, 3, 0, 0),  // "Unsupport type"
  };
  const RegisterAccess access(*info, {}, comm);
  uint8_t id0 = 0;
  ASSERT_EQ(comm.ReadRegEx(0x0000, &id0), 0);
  CheckOutcome outcome;
  ASSERT_EQ(RunDummyCheck(Context(access, controller), records, outcome), 0);
  ASSERT_EQ(outcome.results.size(), 1u);
  EXPECT_EQ(outcome.results[0],
            (CheckEntry{"0x0000", "7 : 0", "0xFF", FieldValueText(id0, 7, 0), "", 3}));
  EXPECT_EQ(outcome.errors, 1);
  EXPECT_EQ(outcome.total, 8);
  EXPECT_EQ(progress.range, 10);  // records and manual entries
  const std::vector<std::pair<std::string, std::string>> manual = {
      {"0x9999", ""}, {"0x0010", "R"}, {"0x0011", "W"}, {"0x0011", "RWD"},
      {"0x0011", "Manually check"}, {"", "Unsupport type"}};
  ASSERT_EQ(outcome.manual.size(), manual.size());
  for (size_t k = 0; k < manual.size(); ++k) {
    EXPECT_EQ(outcome.manual[k].key, manual[k].first) << k;
    EXPECT_EQ(outcome.manual[k].status, manual[k].second) << k;
  }
  EXPECT_NE(outcome.text.find("0x0000\t7 : 0\tError\t\r\n"), std::string::npos);
  EXPECT_TRUE(outcome.text.ends_with("Total count: 8, Error count: 1"));
  uint8_t written = 0xAA;
  ASSERT_EQ(comm.ReadRegEx(0x0011, &written), 0);
  EXPECT_EQ(written, 0x00);  // the last pattern of the tested record
}

TEST_F(SmallFileTest, ACancelledCheckStopsAndIsNotComplete) {
  const RegisterAccess access(*info, {}, comm);
  control.Cancel();
  CheckOutcome outcome;
  EXPECT_EQ(RunDummyCheck(Context(access, controller), {Record(0x0010, 1, 3, 7, 0)}, outcome),
            kResultUserCancel);
  EXPECT_FALSE(outcome.complete);
  // The reserve check still finishes its lists, so the report can be offered.
  EXPECT_EQ(RunReserveCheck(Context(access, controller), {Reserve(1, 0x0010, 7, 0)}, outcome),
            kResultUserCancel);
  EXPECT_TRUE(outcome.complete);
}

TEST_F(SmallFileTest, DefaultCheckStatusesAndDifferences) {
  Manual(kDefaultManualFile, "0x001a, 7 : 0\r\n");  // compared without case
  const PortInfo& lut = info->ports.at(0x0241);
  uint32_t reservedIndex = 0;
  while (reservedIndex < lut.types.size() && lut.types[reservedIndex] != 0) ++reservedIndex;
  ASSERT_LT(reservedIndex, lut.types.size());
  CheckRecord missing = Record(0x0241, 2, 3, 7, 0);
  missing.sub1 = reservedIndex;  // not listed by Read All: no value to compare
  const std::vector<CheckRecord> records = {
      Record(0x0010, 1, 3, 7, 0, 0x00),  // holds its reset value
      Record(0x0011, 1, 3, 7, 4, 0x0F),  // differs: reads 0
      Record(0x0012, 1, 2, 7, 0, 0x33),  // write-only: "W", not compared
      Record(0x001A, 1, 3, 7, 0, 0x44),  // manual
      Record(0x0240, 1, 3, 7, 0, 0x00),  // the LUT's index register: "Port Addr"
      missing,
  };
  const RegisterAccess access(*info, {}, comm);
  DefaultCheckState state;
  ASSERT_EQ(PrepareDefaultCheck(access, state), 0);
  std::vector<uint8_t> selection(kPageCount, 0);
  selection[0x00] = selection[0x02] = 1;
  CheckOutcome outcome;
  ASSERT_EQ(RunDefaultCheck(Context(access, controller), records, selection, state.saved, outcome), 0);
  bool restoreBus = false;
  EXPECT_EQ(FinishDefaultCheck(access, state, restoreBus), 0);
  EXPECT_TRUE(restoreBus);  // the debug mode was Xdata
  EXPECT_EQ(comm.GetDebugMode(), 3);
  ASSERT_EQ(outcome.results.size(), 2u) << Describe(outcome.results);
  EXPECT_EQ(outcome.results[0], (CheckEntry{"0x0011", "7 : 4", "''b1111", "''b0000", "", 3}));
  EXPECT_EQ(outcome.results[1].key, CheckKey(missing, CheckKind::kDefault));
  EXPECT_EQ(outcome.results[1].read, "");
  EXPECT_EQ(outcome.differences, 2);
  ASSERT_EQ(outcome.manual.size(), 3u);
  EXPECT_EQ(outcome.manual[0], (CheckEntry{"0x0012", "7 : 0", "0x33", "", "W", 3}));
  EXPECT_EQ(outcome.manual[1].status, "Manually check");
  EXPECT_EQ(outcome.manual[2].status, "Port Addr");
}

TEST_F(SmallFileTest, ReserveCheckKeysAndLists) {
  const RegisterAccess access(*info, {}, comm);
  // Scratch registers stand in for reserved bits that misbehave.
  ASSERT_EQ(comm.WriteRegEx(0x0010, 0x30), 0);
  ASSERT_EQ(comm.WriteRegEx(0x0011, 0x01), 0);
  ASSERT_EQ(comm.WriteRegEx(0x0012, 0x08), 0);
  ASSERT_EQ(comm.WriteRegEx(0x0013, 0x00), 0);
  ASSERT_EQ(comm.WriteRegEx(0x0014, 0x0F), 0);
  ASSERT_EQ(comm.WriteRegEx(0x0015, 0x00), 0);
  ASSERT_EQ(comm.WriteRegEx(0x0016, 0x00), 0);
  for (uint32_t a = 0x0020; a <= 0x0022; ++a) ASSERT_EQ(comm.WriteRegEx(a, 0), 0);
  ASSERT_EQ(comm.WriteRegEx(0x0021, 0x40), 0);
  const std::vector<ReserveRecord> records = {
      Reserve(1, 0x0010, 7, 4),          // reads 0x30: R with [7:4]
      Reserve(1, 0x0011, 7, 0),          // reads 0x01: R under the key alone
      Reserve(1, 0x0012, 3, 3),          // reads 0x08: R with [3]
      Reserve(1, 0x0013, 7, 4),          // reads 0, takes the write: W with [7:4]
      Reserve(1, 0x0014, 7, 4),          // passes the read, takes the write of its bits: W
      Reserve(9, 0x0015, 7, 0),          // "Error type", passed over
      Reserve(1, 0x0020, 7, 0, 0x0022),  // a range: 0x21 reads 0x40 (R), the others take 0xFF (W)
      Reserve(5, 0x0016, 7, 0),          // only counted
      Reserve(1, 0xA010, 7, 0),          // the DDR window is only counted
  };
  CheckOutcome outcome;
  ASSERT_EQ(RunReserveCheck(Context(access, controller), records, outcome), 0);
  EXPECT_EQ(Found(outcome.results),
            (std::set<Finding>{{"0x0010[7:4]", ""}, {"0x0011", ""}, {"0x0012[3]", ""}, {"0x0021", ""}}));
  EXPECT_EQ(Found(outcome.writes),
            (std::set<Finding>{{"0x0013[7:4]", ""}, {"0x0014[7:4]", ""}, {"0x0020", ""}, {"0x0022", ""}}));
  EXPECT_EQ(outcome.writes.front().reference, 2u);
  EXPECT_EQ(prompt.MessageTexts(), std::vector<std::string>{"Error type"});
  EXPECT_EQ(outcome.total, 9);
  // Neither the record of an unknown type nor the counted one wrote anything.
  for (uint16_t untouched : {0x0015, 0x0016}) {
    uint8_t value = 0xAA;
    ASSERT_EQ(comm.ReadRegEx(untouched, &value), 0);
    EXPECT_EQ(value, 0x00) << untouched;
  }
}

TEST_F(SmallFileTest, AReserveRangeStopsBeforeThePageSelectRegister) {
  const RegisterAccess access(*info, {}, comm);
  // Page 0x00 of controller 65 from 0x98: whatever is there, nothing at or after 0x9F is touched.
  ASSERT_EQ(comm.WriteRegEx(0x00A0, 0x00), 0);
  CheckOutcome outcome;
  ASSERT_EQ(RunReserveCheck(Context(access, controller), {Reserve(1, 0x0098, 7, 0, 0x00A5)}, outcome), 0);
  for (const auto* list : {&outcome.results, &outcome.writes})
    for (const CheckEntry& e : *list) EXPECT_LT(e.key, "0x009F") << e.key;
  uint8_t after = 0xAA;
  ASSERT_EQ(comm.ReadRegEx(0x00A0, &after), 0);
  EXPECT_EQ(after, 0x00);
}

std::vector<int32_t> BuiltInIds() {
  std::vector<int32_t> ids;
  for (const BuiltInScaler& scaler : BuiltInScalers()) ids.push_back(scaler.scalerId);
  return ids;
}

INSTANTIATE_TEST_SUITE_P(EveryController, PlantedFaultsTest, ::testing::ValuesIn(BuiltInIds()),
                         [](const auto& info) { return std::to_string(info.param); });

}  // namespace
}  // namespace vorlik::regdesk
