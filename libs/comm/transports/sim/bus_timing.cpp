#include "libs/comm/transports/sim/bus_timing.h"

#include <algorithm>
#include <thread>

namespace vorlik::commlib::sim {

std::optional<BusSchedule::Clock::time_point> BusSchedule::Book(Clock::time_point now,
                                                                Clock::duration busy) {
  // The caller's own time since the bus was free, not counting how late a wait ended.
  const Clock::time_point callerNow = now - late_;
  if (!freeAt_ || callerNow - *freeAt_ > kSlack) freeAt_ = callerNow;
  *freeAt_ += busy;
  // Once the schedule is ahead of the caller again, it owes nothing.
  if (*freeAt_ >= now) late_ = {};
  if (*freeAt_ - now > kSlack) return freeAt_;
  return std::nullopt;
}

void BusSchedule::Woke(Clock::time_point wake, Clock::time_point woke) {
  late_ = std::max(woke - wake, Clock::duration::zero());
}

void BusTiming::Spend(uint64_t clocks, uint64_t bytes) {
  if (clockKilohertz != 0) {
    const std::chrono::nanoseconds busy(clocks * 1'000'000 / clockKilohertz);
    if (const auto wake = schedule_.Book(BusSchedule::Clock::now(), busy)) {
      std::this_thread::sleep_until(*wake);
      schedule_.Woke(*wake, BusSchedule::Clock::now());
    }
  } else if (microsecondsPerByte != 0) {
    std::this_thread::sleep_for(std::chrono::microseconds(microsecondsPerByte) *
                                static_cast<int64_t>(bytes));
  }
}

}  // namespace vorlik::commlib::sim
