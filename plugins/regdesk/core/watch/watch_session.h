// A register watch: its items read at every tick of an interval, each sample kept with its time
// in a ring of bounded size, changes counted, with the smallest and largest value of each item.
// The worker (watch_poller.h) records the samples; windows and the command line read them.
// Everything here may be called from any thread.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "plugins/regdesk/core/watch/watch_item.h"

namespace vorlik::regdesk {

// The shortest interval between samples; the bus may make the real one longer.
inline constexpr int64_t kMinWatchIntervalMs = 10;
inline constexpr int64_t kMaxWatchIntervalMs = 3'600'000;
// Samples kept by default: 100,000 samples of 8 items take about 20 MB.
inline constexpr size_t kDefaultWatchCapacity = 100'000;

// Why an interval cannot be used, or empty when it can.
std::string WatchIntervalProblem(int64_t milliseconds);

// One item's reading in a sample: a failed read keeps its result and no value.
struct WatchValue {
  uint64_t value = 0;
  int32_t result = 0;    // 0: read
  bool changed = false;  // read, and differs from the item's last value read
};

struct WatchSample {
  uint64_t sequence = 0;  // counts every sample since the session began, clears included
  std::chrono::system_clock::time_point time;
  double seconds = 0;  // since the session began, on a clock that never jumps
  // One per item, in item order; a sample taken before an item was added has fewer.
  std::vector<WatchValue> values;

  bool AnyChanged() const;
  bool AnyFailed() const;
};

// An item's figures over the samples since the last clear.
struct WatchStats {
  std::optional<uint64_t> current;  // last value read
  std::optional<uint64_t> minimum;
  std::optional<uint64_t> maximum;
  uint64_t changes = 0;
  uint64_t failures = 0;
  int32_t lastResult = 0;  // of the last read: non-zero while the item fails
};

// A point of an item's plotted step line: the time in seconds since the session began.
struct PlotPoint {
  double seconds = 0;
  double value = 0;
  bool operator==(const PlotPoint&) const = default;
};

class WatchSession {
 public:
  explicit WatchSession(std::vector<WatchItem> items = {},
                        size_t capacity = kDefaultWatchCapacity);

  // The items, as the worker reads them; adding one leaves the samples kept.
  std::shared_ptr<const std::vector<WatchItem>> Items() const;
  // Adds the item unless one with the same label is watched; its index either way.
  size_t AddItem(WatchItem item);

  // Records one sample: each value's change against the item's last value read, the figures,
  // the ring (dropping the oldest sample when full). Then hands it to the sample observer.
  WatchSample Record(std::vector<WatchValue> values, std::chrono::system_clock::time_point time,
                     double seconds);

  // Called on the recording thread with every sample recorded (the command line prints them).
  void SetSampleObserver(std::function<void(const WatchSample&)> observer);

  // The kept samples with a sequence of `sequence` or later, oldest first.
  std::vector<WatchSample> SamplesSince(uint64_t sequence) const;
  // The sequence the next sample will get.
  uint64_t NextSequence() const;
  size_t Size() const;
  size_t Capacity() const { return capacity_; }
  std::vector<WatchStats> Stats() const;

  // Forgets the samples and the figures; the sequence goes on counting.
  void Clear();

  // While paused the worker reads nothing.
  void SetPaused(bool paused);
  bool Paused() const;

  // The time of the newest sample kept.
  std::optional<double> LatestSeconds() const;

  // The step line of item `item` from `from` to `to` seconds: its level where the range begins,
  // then two points per change (the old and the new level at the change's time), and the level
  // held up to the newest sample in range. Failed reads leave the level as it was. When more
  // changes fall in range than `buckets` can show, each bucket with changes shows the level it
  // began with, its lowest and highest value and the level it ends with, so a plot stays
  // quick whatever the number of samples and still shows every excursion.
  std::vector<PlotPoint> PlotPoints(size_t item, double from, double to, int buckets) const;

  // Samples per second over the last second of samples; 0 before two samples.
  double AchievedRate() const;

 private:
  // The i-th oldest sample kept; the caller holds the lock.
  const WatchSample& At(size_t i) const { return ring_[(first_ + i) % ring_.size()]; }

  mutable std::mutex mutex_;
  std::shared_ptr<const std::vector<WatchItem>> items_;
  size_t capacity_;
  std::vector<WatchSample> ring_;  // ring_[(first_ + i) % capacity_] is the i-th oldest
  size_t first_ = 0;
  uint64_t nextSequence_ = 0;
  std::vector<WatchStats> stats_;
  std::deque<double> recentSeconds_;
  bool paused_ = false;
  std::function<void(const WatchSample&)> observer_;
};

}  // namespace vorlik::regdesk
