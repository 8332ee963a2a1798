/*
 * Times transfers. Until the counter's rate is known, or when there is no counter, each transfer
 * reads the steady clock at its start and end. Once Measure has found the nanoseconds per count
 * since construction, only the counter is read and its counts are converted, with a new measure
 * every 4096 transfers or about 100 ms. An offset fixed at construction turns steady times into
 * wall microseconds.
 */
#include "libs/comm/traffic/transfer_clock.h"

#include <chrono>
#include <fstream>
#include <string>

#if defined(__x86_64__)
#include <x86intrin.h>
#endif

namespace vorlik::commlib {

namespace {

constexpr int64_t kRateKnownAfterNanoseconds = 1'000'000;
constexpr int64_t kMeasureEveryNanoseconds = 100'000'000;
constexpr uint32_t kMeasureEveryTransfers = 4096;

int64_t SteadyNanoseconds() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

int64_t WallMicroseconds() {
  return std::chrono::duration_cast<std::chrono::microseconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

#if defined(__x86_64__)
uint64_t TimeStampCounter() {
  return __rdtsc();
}
#endif

// Whether the kernel keeps time by the time-stamp counter: then it runs at one rate on every core.
bool CounterIsTheKernelsClock() {
  std::ifstream source("/sys/devices/system/clocksource/clocksource0/current_clocksource");
  std::string name;
  return std::getline(source, name) && name == "tsc";
}

}  // namespace

TransferClock::Sources TransferClock::SystemSources() {
#if defined(__x86_64__)
  // Static, so the sysfs file is read once per process. Without this clock source there is no
  // counter, and every transfer reads the steady clock.
  static const bool counter = CounterIsTheKernelsClock();
  return {counter ? TimeStampCounter : nullptr, SteadyNanoseconds, WallMicroseconds};
#else
  return {nullptr, SteadyNanoseconds, WallMicroseconds};
#endif
}

TransferClock::TransferClock(Sources sources)
    : sources_(sources),
      wallOffset_(sources.wallMicroseconds() - sources.steadyNanoseconds() / 1000) {
  if (!sources_.counter) return;
  firstCounter_ = lastCounter_ = sources_.counter();
  firstSteady_ = lastSteady_ = sources_.steadyNanoseconds();
}

TransferClock::Reading TransferClock::Start() {
  Reading reading;
  if (sources_.counter) reading.counter = sources_.counter();
  // A steady reading is taken only while the rate is unknown, and its presence selects the steady
  // path in Finish.
  if (!rateKnown_) reading.steady = sources_.steadyNanoseconds();
  return reading;
}

TransferClock::Times TransferClock::Finish(const Reading& start) {
  if (start.steady >= 0) {
    const int64_t end = sources_.steadyNanoseconds();
    if (sources_.counter && end - firstSteady_ >= kRateKnownAfterNanoseconds)
      Measure(sources_.counter(), end);
    return {start.steady / 1000 + wallOffset_, end - start.steady};
  }
  const uint64_t end = sources_.counter();
  // The rate is measured again after 4096 transfers, or once a transfer starts a measure
  // interval's worth of counts after the last measure.
  if (++transfersSinceMeasure_ >= kMeasureEveryTransfers ||
      start.counter - lastCounter_ >= countsBetweenMeasures_)
    Measure(sources_.counter(), sources_.steadyNanoseconds());
  const auto duration =
      static_cast<int64_t>(static_cast<double>(end - start.counter) * nanosecondsPerCount_);
  return {SteadyAt(start.counter) / 1000 + wallOffset_, duration};
}

int64_t TransferClock::SteadyAt(uint64_t counter) const {
  // Counts before the last measure (a transfer that began before it) go back from there.
  const double counts = counter >= lastCounter_ ? static_cast<double>(counter - lastCounter_)
                                                : -static_cast<double>(lastCounter_ - counter);
  return lastSteady_ + static_cast<int64_t>(counts * nanosecondsPerCount_);
}

void TransferClock::Measure(uint64_t counter, int64_t steady) {
  // A span of zero or less would make the rate meaningless, so the old rate is kept.
  if (counter <= firstCounter_ || steady <= firstSteady_) return;
  nanosecondsPerCount_ =
      static_cast<double>(steady - firstSteady_) / static_cast<double>(counter - firstCounter_);
  lastCounter_ = counter;
  lastSteady_ = steady;
  countsBetweenMeasures_ =
      static_cast<uint64_t>(static_cast<double>(kMeasureEveryNanoseconds) / nanosecondsPerCount_);
  transfersSinceMeasure_ = 0;
  rateKnown_ = true;
}

}  // namespace vorlik::commlib
