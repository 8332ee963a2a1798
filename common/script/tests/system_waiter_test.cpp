#include <gtest/gtest.h>

#include <chrono>

#include "common/script/cmd_table.h"

namespace vorlik::script {
namespace {

// The waits never end early; how much later they end is the scheduler's business.
TEST(SystemWaiter, WaitsAtLeastAsLongAsAsked) {
  using Clock = std::chrono::steady_clock;
  auto start = Clock::now();
  SystemWaiter().BusyWaitUs(300);
  EXPECT_GE(Clock::now() - start, std::chrono::microseconds(300));

  start = Clock::now();
  SystemWaiter().SleepMs(2);
  EXPECT_GE(Clock::now() - start, std::chrono::milliseconds(2));
}

}  // namespace
}  // namespace vorlik::script
