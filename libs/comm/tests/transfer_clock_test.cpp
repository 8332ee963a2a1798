// The record's clock against clocks the test moves: a counter running at 3 counts a nanosecond of
// a steady clock that counts how often it is read.
#include "libs/comm/traffic/transfer_clock.h"

#include <gtest/gtest.h>

namespace vorlik::commlib {
namespace {

int64_t steadyNow = 0;
int steadyReads = 0;
double countsPerNanosecond = 3.0;
uint64_t counterAtZero = 1'000'000;
constexpr int64_t kWallAtZero = 1'800'000'000'000'000;  // microseconds

uint64_t Counter() {
  return counterAtZero +
         static_cast<uint64_t>(static_cast<double>(steadyNow) * countsPerNanosecond);
}
int64_t Steady() {
  ++steadyReads;
  return steadyNow;
}
int64_t Wall() {
  return kWallAtZero + steadyNow / 1000;
}

class TransferClockTest : public ::testing::Test {
 protected:
  void SetUp() override {
    steadyNow = 5'000;
    steadyReads = 0;
    countsPerNanosecond = 3.0;
    counterAtZero = 1'000'000;
  }

  // One transfer of `nanoseconds`, `gap` nanoseconds after the last one.
  TransferClock::Times Transfer(TransferClock& clock, int64_t nanoseconds, int64_t gap = 1'000) {
    steadyNow += gap;
    const TransferClock::Reading start = clock.Start();
    steadyNow += nanoseconds;
    return clock.Finish(start);
  }
};

TEST_F(TransferClockTest, WithoutTheCounterEveryTransferReadsTheSteadyClockTwice) {
  TransferClock clock({nullptr, Steady, Wall});
  for (int i = 0; i < 5000; ++i) {
    steadyReads = 0;
    const int64_t startsAt = steadyNow + 1'000;
    const TransferClock::Times times = Transfer(clock, 84'000);
    EXPECT_EQ(steadyReads, 2);
    ASSERT_EQ(times.durationNanoseconds, 84'000);
    ASSERT_EQ(times.startMicroseconds, kWallAtZero + startsAt / 1000);
  }
}

TEST_F(TransferClockTest, TheCounterAloneIsReadOnceItsRateIsKnown) {
  TransferClock clock({Counter, Steady, Wall});
  // The first millisecond: the steady clock, as without the counter.
  int transfers = 0;
  for (; steadyNow < 1'000'000; ++transfers) {
    const TransferClock::Times times = Transfer(clock, 20'000);
    ASSERT_EQ(times.durationNanoseconds, 20'000);
  }
  steadyReads = 0;
  for (int i = 0; i < 1000; ++i) {
    const int64_t startsAt = steadyNow + 1'000;
    const TransferClock::Times times = Transfer(clock, 7'000 + i);
    EXPECT_NEAR(static_cast<double>(times.durationNanoseconds), 7'000 + i, 1.0);
    EXPECT_NEAR(static_cast<double>(times.startMicroseconds), kWallAtZero + startsAt / 1000, 1.0);
  }
  EXPECT_EQ(steadyReads, 0) << "after " << transfers << " transfers on the steady clock";
}

// The steady clock is slewed (here the counter's rate to it changes by a tenth): the rate is
// measured again every 4,096 transfers and after 100 ms, so times follow the steady clock.
TEST_F(TransferClockTest, TheRateIsMeasuredAgainAsTheTransfersAndTheTimeGoBy) {
  TransferClock clock({Counter, Steady, Wall});
  while (steadyNow < 2'000'000) Transfer(clock, 10'000);
  steadyReads = 0;
  for (int i = 0; i < 4096; ++i) Transfer(clock, 1'000, 0);
  EXPECT_EQ(steadyReads, 1) << "one measure in 4,096 transfers";

  steadyReads = 0;
  Transfer(clock, 1'000, 150'000'000);
  EXPECT_EQ(steadyReads, 1) << "one measure after 150 ms without a transfer";

  // From here the counter runs a tenth faster against the steady clock.
  counterAtZero = Counter() - static_cast<uint64_t>(static_cast<double>(steadyNow) * 3.3);
  countsPerNanosecond = 3.3;
  for (int i = 0; i < 20; ++i) Transfer(clock, 1'000, 150'000'000);
  const int64_t startsAt = steadyNow + 150'000'000;
  const TransferClock::Times times = Transfer(clock, 1'000'000, 150'000'000);
  EXPECT_NEAR(static_cast<double>(times.durationNanoseconds), 1'000'000, 1'000'000 * 0.01);
  EXPECT_NEAR(static_cast<double>(times.startMicroseconds), kWallAtZero + startsAt / 1000, 1'000);
}

}  // namespace
}  // namespace vorlik::commlib
