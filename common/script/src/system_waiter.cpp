/*
 * Supplies a process-wide Waiter: SleepMs blocks the thread with sleep_for, while BusyWaitUs spins
 * on steady_clock, without yielding, until its deadline passes.
 */
#include <chrono>
#include <thread>

#include "common/script/cmd_table.h"

namespace vorlik::script {

namespace {

class SteadyClockWaiter : public Waiter {
 public:
  void SleepMs(uint32_t milliseconds) override {
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
  }
  void BusyWaitUs(uint32_t microseconds) override {
    auto until = std::chrono::steady_clock::now() + std::chrono::microseconds(microseconds);
    while (std::chrono::steady_clock::now() < until) {
    }
  }
};

}  // namespace

Waiter& SystemWaiter() {
  // Built once on the first call; all callers share it.
  static SteadyClockWaiter waiter;
  return waiter;
}

}  // namespace vorlik::script
