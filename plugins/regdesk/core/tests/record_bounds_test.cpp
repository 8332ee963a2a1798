// Records that reach beyond the description are refused before a check touches the device, with a
// message naming the record; a cancel stops every loop of a check, the command-selected port's
// index reads included.
#include <gtest/gtest.h>

#include "plugins/regdesk/core/checks/reg_info_file.h"
#include "plugins/regdesk/core/checks/register_check.h"
#include "plugins/regdesk/core/description/builtin_descriptions.h"
#include "plugins/regdesk/core/description/scaler_registry.h"
#include "plugins/regdesk/core/tests/register_device.h"
#include "plugins/regdesk/core/tests/small_scaler.h"

namespace vorlik::regdesk {
namespace {

// A progress sink that ignores range and position, for checks that need one but whose progress
// these tests do not look at.
class NoProgress : public ProgressSink {
 public:
  void SetRange(int) override {}
  void SetPosition(int) override {}
};

// Gives up with a device error after `limit` reads, so that a check that would read for ever
// ends; and cancels at read `cancelAt` when that is set.
class BoundedDevice : public testing::RegisterDevice {
 public:
  // Every read past limit_ returns this nonzero result instead of a value, so a check that keeps
  // reading ends with a device error.
  static constexpr int32_t kGaveUp = 0x0102;
  BoundedDevice(OperationControl& control, int limit, int cancelAt = 0)
      : control_(control), limit_(limit), cancelAt_(cancelAt) {
    logReads = false;
  }
  int32_t ReadRegEx(uint32_t address, uint8_t* value) override {
    // reads is counted before the comparisons, so it is 1 on the first call and the default
    // cancelAt_ of 0 never matches. The read that cancels still returns its value.
    ++reads;
    if (reads == cancelAt_) control_.Cancel();
    if (reads > limit_) return kGaveUp;
    return RegisterDevice::ReadRegEx(address, value);
  }
  int reads = 0;

 private:
  OperationControl& control_;
  int limit_;
  int cancelAt_;
};

// Fills only type, address, first sub-address and msb 7; every other field keeps the value of a
// default-constructed ReserveRecord.
ReserveRecord Reserve(uint32_t type, uint32_t address, uint32_t sub1) {
  ReserveRecord r;
  r.type = type;
  r.address = address;
  r.sub1 = sub1;
  r.msb = 7;
  return r;
}

// Turns a record into a range whose last sub-address is lastSub.
ReserveRecord Range(ReserveRecord r, uint32_t lastSub) {
  r.range = 1;
  r.lastSub = lastSub;
  return r;
}

class RecordBoundsTest : public ::testing::Test {
 protected:
  // The context bundles register access, progress and cancel control, the shared prompt and a
  // folder path that does not exist.
  CheckContext Context(const RegisterAccess& access) {
    return {access, {progress, control}, prompt, "/nonexistent/"};
  }

  // The expected messages give this description's sizes: port 0x0004 has 2 indexes, port 0x0003
  // has 3, port 0x0005 has one index on page 1 and no page 2, and page 0x10 has 256 offsets.
  const ScalerInfo info = testing::SmallScaler(65);
  NoProgress progress;
  OperationControl control;
  platform::ScriptedPrompt prompt;
  CheckOutcome outcome;
};

TEST_F(RecordBoundsTest, ReserveRecordsBeyondTheDescriptionAreNamed) {
  // A type-1 range from 0x1090 to 0x1105 starts inside page 0x10 (0x1000 to 0x10FF) and ends past
  // it.
  ReserveRecord plainRange = Reserve(1, 0x1090, 0);
  plainRange.range = 1;
  plainRange.lastAddress = 0x1105;
  ReserveRecord osdByte = Reserve(4, 0x0006, 0x0123);
  osdByte.osdByte = 1;
  osdByte.sub2 = 7;
  // The two window records differ only in their last sub-addresses, which puts their address
  // counts on either side of 256: 256 is accepted and 257 is refused.
  ReserveRecord window256 = Range(Reserve(6, 0x0040, 0), 0xF);
  window256.lastSub2 = 0xF;
  const ReserveRecord window257 = Range(Reserve(6, 0x0040, 0), 0x10);
  // Each case pairs a record with the text its refusal must contain. Limits are inclusive: index 1
  // of a 2-index port passes and index 2 of a 3-index port passes, while one step more is refused.
  struct Case {
    ReserveRecord record;
    const char* why;  // empty: the record stays within the description
  } cases[] = {
      {Reserve(2, 0x0004, 0xFFFFFFFF), "index 0xFFFFFFFF lies beyond the 2 indexes of port 0x0004"},
      {Reserve(2, 0x0004, 1), ""},
      {Range(Reserve(2, 0x0003, 0), 5), "index 0x5 lies beyond the 3 indexes of port 0x0003"},
      {Range(Reserve(2, 0x0003, 0), 2), ""},
      {Reserve(3, 0x0005, 0x0102), "index 0x2 lies beyond the 1 indexes of page 1 of port 0x0005"},
      {Reserve(3, 0x0005, 0x0200), "port 0x0005 has no page 2"},
      {Range(Reserve(3, 0x0005, 0x0000), 0x0100), ""},
      {plainRange, "its range ends at 0x1105, beyond the 256 offsets of page 0x10"},
      {osdByte, "byte 7 of entry 0x0123: an entry has bytes 0 to 2"},
      {Range(Reserve(4, 0x0006, 0x0100), 0x0123), ""},
      {Range(Reserve(4, 0x0006, 0x0100), 0xFFFF), "its range's last entry 0xFFFF lies beyond the OSD block's last entry"},
      {window256, ""},
      {window257, "its window range holds 257 addresses, more than 256"},
      {Reserve(6, 0x0040, 0x10000), "its window address lies beyond 20 bits"},
      {Reserve(1, 0x10010, 0), "its address lies beyond the 16-bit registers"},
      // Passed over by the check: a port the description lacks, an address only counted.
      {Reserve(2, 0x0099, 0xFFFFFFFF), ""},
      {Reserve(2, 0xA004, 0xFFFFFFFF), ""},
  };
  for (const Case& c : cases) {
    // A valid record is placed first, so every refusal must name "Record 2". This shows records
    // are counted from 1 in file order.
    const ReserveRecord records[] = {Reserve(1, 0x0000, 0), c.record};
    const std::optional<std::string> message = RecordBeyondDescription(info, records);
    // For a record that is accepted, no message may come back. *message in the failure text is
    // only evaluated when the expectation fails, that is, when a message exists.
    if (*c.why == '\0') {
      EXPECT_FALSE(message) << *message;
      continue;
    }
    // ASSERT ends this test when no message came back, because the lines after it dereference
    // message.
    ASSERT_TRUE(message) << c.why;
    EXPECT_NE(message->find("Record 2 of the register information file"), std::string::npos)
        << *message;
    EXPECT_NE(message->find(c.why), std::string::npos) << *message;
  }
}

TEST_F(RecordBoundsTest, CheckRecordsBeyondTheDescriptionAreNamedForTheChecksThatUseThem) {
  // Every record built here has access 3 and msb 7, so only type, address and the two
  // sub-addresses vary between cases.
  const auto record = [](uint32_t type, uint32_t address, uint32_t sub1, uint32_t sub2) {
    CheckRecord r;
    r.type = type;
    r.address = address;
    r.sub1 = sub1;
    r.sub2 = sub2;
    r.access = 3;
    r.msb = 7;
    return r;
  };
  // The same record can be refused by one check kind and passed by another. Index 9 of the 3-index
  // port 0x0003 passes for the default and DDR checks but would be refused by the dummy check.
  struct Case {
    CheckKind kind;
    CheckRecord record;
    bool refused;
  } cases[] = {
      {CheckKind::kDummy, record(2, 0x0003, 3, 0), true},
      {CheckKind::kDummy, record(2, 0x0003, 2, 0), false},
      {CheckKind::kDummy, record(3, 0x0005, 0x0101, 0), true},
      {CheckKind::kDummy, record(4, 0x0006, 0x0123, 3), true},
      {CheckKind::kDummy, record(5, 0x0007, 0x0004, 3), false},
      {CheckKind::kDummy, record(5, 0x0007, 0x0004, 4), true},
      {CheckKind::kDefault, record(6, 0x0006, 0x0123, 40), true},
      {CheckKind::kDefault, record(2, 0x0003, 9, 0), false},  // only looked up, never read
      {CheckKind::kDdr, record(2, 0x0003, 9, 0), false},
      {CheckKind::kDdr, record(1, 0x1A000, 0, 0), true},
  };
  for (const Case& c : cases) {
    const CheckRecord records[] = {c.record};
    // This overload takes the check kind, so each kind applies only the bounds its own reads
    // depend on.
    EXPECT_EQ(RecordBeyondDescription(info, c.kind, records).has_value(), c.refused)
        << static_cast<int>(c.kind) << " type " << c.record.type;
  }
}

// The crafted file: one type-2 record at 0x0361 (chip 65's command-selected histogram port, 32
// indexes) with index 0xFFFFFFFF. Its index reads used to wrap around for ever.
TEST_F(RecordBoundsTest, TheCraftedReserveFileIsRefusedWithoutDeviceTraffic) {
  std::vector<ReserveRecord> records;
  std::string detail;
  ASSERT_EQ(LoadReserveRecords(VORLIK_CHECK_FIXTURES "reserve_runaway_index.bin", records, detail),
            InfoFileStatus::kOk)
      << detail;
  platform::ScriptedPrompt quiet;
  // The built-in description is read with a prompt of its own, so any messages it shows do not
  // count towards the single message expected from prompt below.
  const std::optional<ScalerInfo> chip65 = ScalerRegistry(BuiltInResources()).ReadBuiltIn(65, quiet);
  ASSERT_TRUE(chip65);
  // The read limit stops a runaway check after 100000 reads; with the record refused, zero reads
  // are expected.
  BoundedDevice device(control, 100000);
  const RegisterAccess access(*chip65, {}, device, device);
  // The refusal comes before any register access, which is why both the read count and the
  // device's call log stay empty.
  EXPECT_EQ(RunReserveCheck(Context(access), records, outcome), kResultRecordOutOfRange);
  EXPECT_EQ(device.reads, 0);
  EXPECT_TRUE(device.calls.empty());
  EXPECT_FALSE(outcome.complete);  // no report for a refused file
  ASSERT_EQ(prompt.MessageTexts().size(), 1u);
  EXPECT_NE(prompt.MessageTexts()[0].find("Record 1 of the register information file (type 2, "
                                          "address 0x0361, sub-address 0xFFFFFFFF)"),
            std::string::npos)
      << prompt.MessageTexts()[0];
  EXPECT_NE(prompt.MessageTexts()[0].find("the 32 indexes of port 0x0361"), std::string::npos);
}

// Each of the three checks is handed a record beyond the description and must refuse it before
// touching the device, with one message per check.
TEST_F(RecordBoundsTest, EveryCheckRefusesARecordBeyondTheDescriptionBeforeItStarts) {
  testing::RegisterDevice device;
  const RegisterAccess access(info, {}, device, device);
  CheckRecord beyond;
  beyond.type = 2;
  beyond.address = 0x0003;
  // Index 0x40 lies beyond port 0x0003's 3 indexes; far's address 0x1A000 lies beyond the 16-bit
  // registers.
  beyond.sub1 = 0x40;
  beyond.access = 3;
  CheckRecord far = beyond;
  far.address = 0x1A000;
  SavedRegisters saved;
  // One selection flag per page, all set, as the default check expects.
  const std::vector<uint8_t> selection(kPageCount, 1);
  EXPECT_EQ(RunDummyCheck(Context(access), {beyond}, outcome), kResultRecordOutOfRange);
  EXPECT_EQ(RunDefaultCheck(Context(access), {far}, selection, saved, outcome),
            kResultRecordOutOfRange);
  EXPECT_EQ(RunDdrCheck(Context(access), {far}, outcome), kResultRecordOutOfRange);
  EXPECT_TRUE(device.calls.empty());
  EXPECT_EQ(prompt.MessageTexts().size(), 3u);
}

TEST_F(RecordBoundsTest, ACancelStopsTheCommandSelectedPortsIndexReads) {
  // Widening port 0x0004 to 256 indexes puts index 200 inside the description, so the record
  // reaches the device and the cancel can interrupt it.
  ScalerInfo wide = info;
  wide.ports[0x0004].length = 256;
  // The cancel is raised on the third read; the generous limit only matters if the cancel is
  // ignored.
  BoundedDevice device(control, 100000, 3);
  const RegisterAccess access(wide, {}, device, device);
  // The check must report the cancel as its result rather than finishing.
  EXPECT_EQ(RunReserveCheck(Context(access), {Reserve(2, 0x0004, 200)}, outcome),
            kResultUserCancel);
  // The deferred write test still runs after a cancel: 256 reads of the port.
  EXPECT_LT(device.reads, 3 + 256 + 10);
}

}  // namespace
}  // namespace vorlik::regdesk
