/*
 * Tests TrafficFollower by feeding it batches of transfers with chosen sequence numbers and
 * comparing the entries of the last batch, rendered as short strings, with what each case expects.
 * It also checks that a TrafficSource with no library reads nothing and reports itself unbound.
 */
#include "plugins/debugmessage/core/traffic_follower.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vorlik::debugmessage {
namespace {

// Builds a batch of zeroed transfers with the given sequences. Each start time is ten microseconds
// per sequence, so sequence 9 starts at 90, which the notice-time test depends on.
std::vector<CommTransfer> Sequences(std::initializer_list<uint64_t> sequences) {
  std::vector<CommTransfer> batch;
  for (uint64_t sequence : sequences) {
    CommTransfer t{};
    t.sequence = sequence;
    t.startMicroseconds = static_cast<int64_t>(sequence) * 10;
    batch.push_back(t);
  }
  return batch;
}

// "n" for a notice, the sequence for a transfer.
std::vector<std::string> Kinds(const std::vector<LogEntry>& entries) {
  std::vector<std::string> kinds;
  for (const LogEntry& e : entries)
    kinds.push_back(e.kind == EntryKind::kNotice ? "n:" + e.text
                                                 : std::to_string(e.transfer.sequence));
  return kinds;
}

TEST(TrafficFollower, TakesBatchesInOrderAndNamesWhatTheRecordNoLongerHeld) {
  struct Case {
    const char* name;
    std::vector<std::vector<CommTransfer>> batches;
    std::vector<std::string> entries;  // of the last batch
    uint64_t last;
  };
  const std::string kOne = "n:1 transfer was no longer kept by the communication library";
  const std::string kMany = "n:4090 transfers were no longer kept by the communication library";
  // In "one missing", the last sequence is 2 and the batch starts at 4, so only 3 is missing. In
  // "many missing", 4093 minus 3 gives 4090 missing.
  const Case cases[] = {
      {"the first batch is taken as it is", {Sequences({700, 701})}, {"700", "701"}, 701},
      {"batches that follow on", {Sequences({1, 2}), Sequences({3})}, {"3"}, 3},
      {"one missing", {Sequences({1, 2}), Sequences({4, 5})}, {kOne, "4", "5"}, 5},
      {"many missing", {Sequences({1, 2}), Sequences({4093})}, {kMany, "4093"}, 4093},
      {"an empty batch changes nothing", {Sequences({1, 2}), {}}, {}, 2},
  };
  for (const Case& c : cases) {
    TrafficFollower follower;
    std::vector<LogEntry> entries;
    // Each assignment replaces the entries, so only the last batch's entries are compared.
    for (const auto& batch : c.batches) entries = follower.Take(batch);
    EXPECT_EQ(Kinds(entries), c.entries) << c.name;
    EXPECT_EQ(follower.LastSequence(), c.last) << c.name;
  }
}

// After sequence 1, a batch starting at 9 lacks 2 through 8. The notice comes first and takes
// transfer 9's time, 9 × 10 = 90.
TEST(TrafficFollower, TheMissingNoticeTakesTheTimeOfTheFirstTransferAfterIt) {
  TrafficFollower follower;
  follower.Take(Sequences({1}));
  const std::vector<LogEntry> entries = follower.Take(Sequences({9}));
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].wallMicroseconds, 90);
}

// A default source has a null module, so Read returns 0 and Bound is false.
TEST(TrafficSource, ALibraryWithoutTheRecordGivesNothing) {
  CommTransfer out[4];
  EXPECT_EQ(TrafficSource().Read(0, out), 0u);
  EXPECT_FALSE(TrafficSource().Bound());
}

}  // namespace
}  // namespace vorlik::debugmessage
