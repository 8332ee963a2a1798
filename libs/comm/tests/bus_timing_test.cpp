// The simulated bus's time: the clocks of a transfer, and a schedule that a caller waking late
// does not drag behind its clock.
#include <gtest/gtest.h>

#include "libs/comm/transports/sim/bus_timing.h"

namespace vorlik::commlib::sim {
namespace {

using namespace std::chrono_literals;

TEST(BusTimingTest, TransferClocksCountEveryConditionAndByte) {
  struct Case {
    bool reads;
    uint64_t out, in, clocks;
  };
  for (const Case& c : {
           Case{false, 0, 0, 1 + 9 + 1},                 // start, address, stop
           Case{false, 3, 0, 1 + 9 * 4 + 1},             // and three bytes
           Case{true, 0, 2, 1 + 9 * 3 + 1},              // a read at the current position
           Case{true, 5, 2, 1 + 9 * 6 + 1 + 9 * 3 + 1},  // frame, repeated start, answer
       })
    EXPECT_EQ(TransferClocks(c.reads, c.out, c.in), c.clocks) << c.out << "/" << c.in;
}

// A caller that sleeps until each wake time and wakes late, as sleeps do, by up to three times
// the slack on a busy machine: the schedule keeps the bus's own pace, so the late wake-ups do
// not add up.
TEST(BusTimingTest, LateWakeUpsDoNotSlowTheBus) {
  for (const std::chrono::microseconds late : {100us, 900us, 3000us}) {
    BusSchedule schedule;
    const auto start = BusSchedule::Clock::time_point{} + 1h;
    constexpr auto kTransfer = 840us;
    constexpr int kTransfers = 2000;
    auto now = start;
    for (int i = 0; i < kTransfers; ++i) {
      if (const auto wake = schedule.Book(now, kTransfer)) {
        schedule.Woke(*wake, *wake + late);
        now = *wake + late;
      }
    }
    const auto busTime = kTransfer * kTransfers;
    EXPECT_LE(now - start, busTime + BusSchedule::kSlack + late) << late.count();
    EXPECT_GE(now - start, busTime - BusSchedule::kSlack) << late.count();
  }
}

// A caller's own pause is not bus time: the bus is idle meanwhile, and what the schedule owed
// from a late wake-up before it is still paid back.
TEST(BusTimingTest, ACallersOwnPauseLeavesTheBusIdle) {
  BusSchedule schedule;
  const auto start = BusSchedule::Clock::time_point{} + 1h;
  const auto wake = schedule.Book(start, 3ms);
  ASSERT_TRUE(wake);
  schedule.Woke(*wake, *wake + 2ms);  // woke 2 ms late, then paused 50 ms
  const auto later = *wake + 2ms + 50ms;
  const auto next = schedule.Book(later, 4ms);
  ASSERT_TRUE(next);
  EXPECT_EQ(*next, later - 2ms + 4ms);
}

}  // namespace
}  // namespace vorlik::commlib::sim
