/*
 * Tests line formatting, filtering, slave-filter parsing and the bounded log. A helper builds
 * transfers with a fixed start and the transport "sim", and the Add helper drives the log in the
 * order a list model would, asserting that the announced dropped and added row counts match the
 * change in Rows. The log tests use capacities of 4 or 5, so drops appear after a few entries.
 */
#include "plugins/debugmessage/core/debug_log.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <vector>

namespace vorlik::debugmessage {
namespace {

using ::testing::ElementsAre;

// 2026-12-13 10:20:30.000123 UTC
constexpr int64_t kNoon = 1'797'157'230'000'123;

CommTransfer Transfer(uint8_t slave, std::vector<uint8_t> out, std::vector<uint8_t> in,
                      int32_t result = 0, uint32_t nanoseconds = 84'000) {
  CommTransfer t{};
  t.startMicroseconds = kNoon;
  t.durationNanoseconds = nanoseconds;
  t.result = result;
  t.slave = slave;
  // reads is set exactly when input bytes are given; lengths keep the full counts while only the
  // kept bytes are stored, and read bytes only for a successful result.
  t.reads = in.empty() ? 0 : 1;
  t.outLength = static_cast<uint32_t>(out.size());
  t.inLength = static_cast<uint32_t>(in.size());
  for (size_t i = 0; i < out.size() && i < CommTransfer::kKeptBytes; ++i) t.out[i] = out[i];
  if (result == 0)
    for (size_t i = 0; i < in.size() && i < CommTransfer::kKeptBytes; ++i) t.in[i] = in[i];
  std::strcpy(t.transport, "sim");
  return t;
}

class DebugLogLines : public ::testing::Test {
 protected:
  // Lines show the local time of day: the tests read them in UTC.
  void SetUp() override {
    // The previous TZ, or its absence, is saved so TearDown restores the environment as it was;
    // tzset makes localtime_r pick up each change.
    const char* zone = std::getenv("TZ");
    if (zone) savedZone_ = zone;
    hadZone_ = zone != nullptr;
    setenv("TZ", "UTC", 1);
    tzset();
  }
  void TearDown() override {
    if (hadZone_) {
      setenv("TZ", savedZone_.c_str(), 1);
    } else {
      unsetenv("TZ");
    }
    tzset();
  }

 private:
  std::string savedZone_;
  bool hadZone_ = false;
};

TEST_F(DebugLogLines, ShowTimeSlaveBytesResultTextAndDuration) {
  struct Case {
    const char* name;
    LogEntry entry;
    const char* line;
  };
  // 40 bytes exceed what a record keeps, so only the kept bytes are listed and "-..." ends them.
  const std::vector<uint8_t> long40(40, 0xAB);
  // The notice case shows a carry: 123 + 999,877 microseconds make a whole second, so it reads
  // 10:20:31.000000. A 0 ns duration prints 0.0us.
  const Case cases[] = {
      {"read", LogEntry::Transfer(Transfer(0x6A, {0x10, 0, 0, 0, 0}, {0x00, 0x41})),
       "10:20:30.000123 sim a=0x6A w=5 [10-00-00-00-00] r=2 [00-41] OK 84.0us"},
      {"write", LogEntry::Transfer(Transfer(0x6A, {0x20, 0x12, 0x34}, {}, 0, 1'234'567)),
       "10:20:30.000123 sim a=0x6A w=3 [20-12-34] OK 1234.6us"},
      {"failed read", LogEntry::Transfer(Transfer(0x6E, {0x10}, {0x55, 0x66}, 0x0B0E, 12'500)),
       "10:20:30.000123 sim a=0x6E w=1 [10] r=2 I2C no ack! ErrorCode:0xB0E 12.5us"},
      {"unknown code", LogEntry::Transfer(Transfer(0x6A, {1}, {}, 0x7777, 0)),
       "10:20:30.000123 sim a=0x6A w=1 [01]  ErrorCode:0x7777 0.0us"},
      {"more than kept", LogEntry::Transfer(Transfer(0x6A, long40, {}, 0, 1000)),
       "10:20:30.000123 sim a=0x6A w=40 [AB-AB-AB-AB-AB-AB-AB-AB-AB-AB-AB-AB-AB-AB-AB-AB-AB-AB-AB-"
       "AB-AB-AB-AB-AB-AB-AB-AB-AB-AB-AB-AB-AB-...] OK 1.0us"},
      {"notice", LogEntry::Notice(kNoon + 999'877, "Scaler command follows"),
       "10:20:31.000000 -- Scaler command follows"},
  };
  for (const Case& c : cases) EXPECT_EQ(FormatEntry(c.entry), c.line) << c.name;
}

TEST(LogFilter, SlaveAndResultChooseTransfersAndNoticesShowOnlyUnfiltered) {
  const LogEntry okAt6A = LogEntry::Transfer(Transfer(0x6A, {1}, {2}));
  const LogEntry failedAt6A = LogEntry::Transfer(Transfer(0x6A, {1}, {2}, 0x0B0E));
  const LogEntry okAt6E = LogEntry::Transfer(Transfer(0x6E, {1}, {2}));
  const LogEntry notice = LogEntry::Notice(kNoon, "n");
  struct Case {
    const char* name;
    LogFilter filter;
    bool okAt6A, failedAt6A, okAt6E, notice;
  };
  // A notice passes only the empty filter; any slave or result filter hides it.
  const Case cases[] = {
      {"everything", {}, true, true, true, true},
      {"slave 6A", {0x6A, ResultFilter::kAll}, true, true, false, false},
      {"failed", {std::nullopt, ResultFilter::kFailed}, false, true, false, false},
      {"ok", {std::nullopt, ResultFilter::kOk}, true, false, true, false},
      {"ok at 6E", {0x6E, ResultFilter::kOk}, false, false, true, false},
      {"failed at 6E", {0x6E, ResultFilter::kFailed}, false, false, false, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.filter.Matches(okAt6A), c.okAt6A) << c.name;
    EXPECT_EQ(c.filter.Matches(failedAt6A), c.failedAt6A) << c.name;
    EXPECT_EQ(c.filter.Matches(okAt6E), c.okAt6E) << c.name;
    EXPECT_EQ(c.filter.Matches(notice), c.notice) << c.name;
  }
}

TEST(ParseSlaveFilter, TakesOneOrTwoHexDigitsWithOrWithout0x) {
  struct Case {
    const char* text;
    bool accepted;
    std::optional<uint8_t> slave;
  };
  // "0x" fails because the prefix is stripped only when more follows; "16A" and "0x100" have three
  // digits; the '-' in "-1" is not a hex digit.
  const Case cases[] = {
      {"", true, std::nullopt},     {"  ", true, std::nullopt}, {"6A", true, 0x6A},
      {"0x6a", true, 0x6A},         {" 0X6E ", true, 0x6E},     {"a", true, 0x0A},
      {"0x", false, std::nullopt},  {"16A", false, std::nullopt}, {"6G", false, std::nullopt},
      {"-1", false, std::nullopt},  {"0x100", false, std::nullopt},
  };
  for (const Case& c : cases) {
    std::optional<uint8_t> slave = 0x11;  // a refused text leaves it as it was
    EXPECT_EQ(ParseSlaveFilter(c.text, slave), c.accepted) << '"' << c.text << '"';
    EXPECT_EQ(slave, c.accepted ? c.slave : std::optional<uint8_t>(0x11)) << '"' << c.text << '"';
  }
}

// Transfers numbered by their first written byte, to slave 0x6A when even and 0x6E when odd.
std::vector<LogEntry> Numbered(int from, int count) {
  std::vector<LogEntry> entries;
  for (int i = from; i < from + count; ++i)
    entries.push_back(LogEntry::Transfer(
        Transfer(i % 2 ? 0x6E : 0x6A, {static_cast<uint8_t>(i)}, {})));
  return entries;
}

// Each listed row is identified by its first written byte, the number Numbered gave it.
std::vector<int> ListedNumbers(const DebugLog& log) {
  std::vector<int> numbers;
  for (size_t row = 0; row < log.Rows(); ++row) numbers.push_back(log.Row(row).transfer.out[0]);
  return numbers;
}

// Adds as a list model does, checking that the announced rows are the rows that changed.
void Add(DebugLog& log, const std::vector<LogEntry>& all) {
  const std::span<const LogEntry> batch = log.Fitting(all);
  const size_t before = log.Rows();
  // Counts are taken before each change, as a model must announce before it acts; an ASSERT in a
  // void helper leaves only the helper, so the caller's later checks still run.
  const size_t dropped = log.RowsDroppedFor(batch.size());
  log.MakeRoomFor(batch.size());
  ASSERT_EQ(log.Rows(), before - dropped);
  const size_t added = log.RowsAddedBy(batch);
  log.Append(all);
  ASSERT_EQ(log.Rows(), before - dropped + added);
}

TEST(DebugLog, KeepsTheNewestEntriesAndAnnouncesTheRowsItDropsAndAdds) {
  struct Case {
    const char* name;
    LogFilter filter;
    std::vector<int> batches;  // sizes, numbered on from 0
    std::vector<int> listed;
    uint64_t dropped;
  };
  // Traces with capacity 5: batches 3 and 3 keep 1..5 and drop 1; 2 then 8 lets Fitting keep 5..9,
  // counts 3 left out and drops 0 and 1, 5 in all; filtering for slave 6A over 4 and 4 keeps 3..7
  // and lists the even 4 and 6; filtering for 6E over 5, 1 and 1 keeps 2..6 and lists 3 and 5.
  const Case cases[] = {
      {"under capacity", {}, {2, 1}, {0, 1, 2}, 0},
      {"oldest go first", {}, {3, 3}, {1, 2, 3, 4, 5}, 1},
      {"a batch larger than the log", {}, {2, 8}, {5, 6, 7, 8, 9}, 5},
      {"filtered rows go with their entries", {0x6A, ResultFilter::kAll}, {4, 4}, {4, 6}, 3},
      {"unlisted entries still make room", {0x6E, ResultFilter::kAll}, {5, 1, 1}, {3, 5}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DebugLog log(5);
    log.SetFilter(c.filter);
    int next = 0;
    for (int size : c.batches) {
      Add(log, Numbered(next, size));
      next += size;
    }
    EXPECT_EQ(ListedNumbers(log), c.listed);
    EXPECT_EQ(log.Dropped(), c.dropped);
    // The kept size never exceeds capacity, whatever the batches.
    EXPECT_LE(log.Size(), 5u);
  }
}

TEST(DebugLog, AFilterListsTheKeptEntriesAndClearForgetsThem) {
  // Capacity 4 with six entries keeps 2..5; filtering for 6E lists the odd ones, 3 and 5, and the
  // empty filter lists all four again.
  DebugLog log(4);
  Add(log, Numbered(0, 6));
  log.SetFilter({0x6E, ResultFilter::kAll});
  EXPECT_THAT(ListedNumbers(log), ElementsAre(3, 5));
  log.SetFilter({});
  EXPECT_THAT(ListedNumbers(log), ElementsAre(2, 3, 4, 5));

  log.Clear();
  EXPECT_EQ(log.Rows(), 0u);
  EXPECT_EQ(log.Dropped(), 0u);
  // After Clear the running indexes continue, and the one new entry is the only row.
  Add(log, Numbered(10, 1));
  EXPECT_THAT(ListedNumbers(log), ElementsAre(10));
}

TEST_F(DebugLogLines, ListedTextIsTheListedLines) {
  DebugLog log;
  Add(log, {LogEntry::Notice(kNoon, "first"), LogEntry::Transfer(Transfer(0x6A, {7}, {})),
            LogEntry::Transfer(Transfer(0x6E, {8}, {}))});
  // The slave filter hides the notice and the 6A transfer; the empty filter lists all three in the
  // order added.
  log.SetFilter({0x6E, ResultFilter::kAll});
  EXPECT_EQ(log.ListedText(), "10:20:30.000123 sim a=0x6E w=1 [08] OK 84.0us\n");
  log.SetFilter({});
  EXPECT_EQ(log.ListedText(),
            "10:20:30.000123 -- first\n"
            "10:20:30.000123 sim a=0x6A w=1 [07] OK 84.0us\n"
            "10:20:30.000123 sim a=0x6E w=1 [08] OK 84.0us\n");
}

}  // namespace
}  // namespace vorlik::debugmessage
