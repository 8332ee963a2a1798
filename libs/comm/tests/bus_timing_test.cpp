// The simulated bus's time: the clocks of a transfer, and a schedule that a caller waking late
// does not drag behind its clock.
#include <gtest/gtest.h>

#include "transports/sim/bus_timing.h"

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

// A caller that sleeps until each wake time and wakes 100 us late, as sleeps do: the schedule
// keeps the bus's own pace, so the late wake-ups do not add up.
TEST(BusTimingTest, LateWakeUpsDoNotSlowTheBus) {
  BusSchedule schedule;
  const auto start = BusSchedule::Clock::time_point{} + 1h;
  constexpr auto kTransfer = 840us;
  constexpr int kTransfers = 2000;
  auto now = start;
  for (int i = 0; i < kTransfers; ++i) {
    if (const auto wake = schedule.Book(now, kTransfer)) now = *wake + 100us;
  }
  const auto busTime = kTransfer * kTransfers;
  EXPECT_LE(now - start, busTime + BusSchedule::kSlack + 100us);
  EXPECT_GE(now - start, busTime - BusSchedule::kSlack);
}

// A caller busy elsewhere for longer than the slack does not get the idle time back as a burst.
TEST(BusTimingTest, ACallerLaterThanTheSlackStartsTheScheduleAnew) {
  BusSchedule schedule;
  const auto start = BusSchedule::Clock::time_point{} + 1h;
  ASSERT_FALSE(schedule.Book(start, 500us));
  const auto later = start + 50ms;
  const auto wake = schedule.Book(later, 2ms);
  ASSERT_TRUE(wake);
  EXPECT_EQ(*wake, later + 2ms);
}

}  // namespace
}  // namespace vorlik::commlib::sim
