#include "bus_timing.h"

#include <thread>

namespace vorlik::commlib::sim {

std::optional<BusSchedule::Clock::time_point> BusSchedule::Book(Clock::time_point now,
                                                                Clock::duration busy) {
  if (!freeAt_ || now - *freeAt_ > kSlack) freeAt_ = now;
  *freeAt_ += busy;
  if (*freeAt_ - now > kSlack) return freeAt_;
  return std::nullopt;
}

void BusTiming::Spend(uint64_t clocks, uint64_t bytes) {
  if (clockKilohertz != 0) {
    const std::chrono::nanoseconds busy(clocks * 1'000'000 / clockKilohertz);
    if (const auto wake = schedule_.Book(BusSchedule::Clock::now(), busy))
      std::this_thread::sleep_until(*wake);
  } else if (microsecondsPerByte != 0) {
    std::this_thread::sleep_for(std::chrono::microseconds(microsecondsPerByte) *
                                static_cast<int64_t>(bytes));
  }
}

}  // namespace vorlik::commlib::sim
