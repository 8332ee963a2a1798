// The times the record of transfers keeps: when each transfer started, on the wall clock, and
// how long it took. Where the kernel keeps its own time by the processor's time-stamp counter (its
// clock source is "tsc": one rate on every core, whatever a core's speed), a transfer reads only
// that counter, before and after, which costs half a reading of the steady clock, and the counts
// are turned into steady-clock time at the rate the two have kept since the clock was made. The
// rate is measured again, with one reading of the steady clock, every 4,096 transfers and
// whenever 100 ms have gone by since (the steady clock is slewed by time synchronisation, the
// counter is not). Until the rate is known (the first millisecond), and where the counter is not
// the kernel's, a transfer reads the steady clock itself, before and after.
#pragma once

#include <cstdint>

namespace vorlik::commlib {

class TransferClock {
 public:
  // Where the readings come from: the system's, or a test's.
  struct Sources {
    uint64_t (*counter)();  // the time-stamp counter; null where it is not the kernel's clock
    int64_t (*steadyNanoseconds)();
    int64_t (*wallMicroseconds)();
  };
  static Sources SystemSources();

  explicit TransferClock(Sources sources = SystemSources());

  // Taken when a transfer begins.
  struct Reading {
    uint64_t counter = 0;
    int64_t steady = -1;  // read only while the counter's rate is not known, or without it
  };
  Reading Start();

  struct Times {
    int64_t startMicroseconds;  // wall clock, since 1970
    int64_t durationNanoseconds;
  };
  // The transfer that began at `start` has ended.
  Times Finish(const Reading& start);

 private:
  int64_t SteadyAt(uint64_t counter) const;
  void Measure(uint64_t counter, int64_t steady);

  Sources sources_;
  int64_t wallOffset_;  // wall clock minus steady clock, in microseconds, taken once
  uint64_t firstCounter_ = 0;
  int64_t firstSteady_ = 0;
  bool rateKnown_ = false;
  double nanosecondsPerCount_ = 0;
  // The latest pair of readings taken together: counts are turned into time from there.
  uint64_t lastCounter_ = 0;
  int64_t lastSteady_ = 0;
  uint64_t countsBetweenMeasures_ = 0;  // 100 ms
  uint32_t transfersSinceMeasure_ = 0;
};

}  // namespace vorlik::commlib
