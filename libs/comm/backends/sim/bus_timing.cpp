/*
 * Charges each simulated transfer its bus time, or fails it as configured: a fault returns its
 * code first, a set clock advances a running schedule, and otherwise a fixed sleep per byte
 * applies.
 */
#include "bus_timing.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "result_codes.h"

namespace vorlik::commlib::sim {

namespace {

// How far the clocked bus may run ahead of its caller before the caller waits for it.
constexpr std::chrono::milliseconds kScheduleSlack{1};

}  // namespace

int32_t BusTiming::Transfer(size_t bytes) {
  switch (fault) {
    case BusFault::NoAck:
      return kI2cNoAck;
    case BusFault::StuckBusy:
      std::this_thread::sleep_for(std::chrono::milliseconds(timeoutMilliseconds));
      return kI2cPollingError;
    case BusFault::None:
      break;
  }
  if (clockKilohertz != 0) {
    const auto now = std::chrono::steady_clock::now();
    // Example: 2 data bytes at 100 kHz take 9*(4+2)+3 = 57 clocks, which is 570000 ns; an idle bus
    // starts counting from now.
    busFreeAt_ = std::max(busFreeAt_, now) +
                 std::chrono::nanoseconds(TransferClocks(bytes) * 1'000'000 / clockKilohertz);
    if (busFreeAt_ - now > kScheduleSlack) std::this_thread::sleep_until(busFreeAt_);
  } else if (microsecondsPerByte != 0) {
    std::this_thread::sleep_for(std::chrono::microseconds(microsecondsPerByte) *
                                static_cast<int64_t>(bytes));
  }
  return 0;
}

}  // namespace vorlik::commlib::sim
