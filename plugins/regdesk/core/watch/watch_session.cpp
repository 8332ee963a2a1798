/*
 * Keeps the state of a register watch behind one mutex: the item list, a fixed-capacity ring of
 * samples with running sequence numbers, per-item figures, and the recent sample times for the
 * rate. Record is the only writer of samples and figures; the readers copy what they return while
 * they hold the lock. The item list is replaced, never changed in place, so a worker that took it
 * through Items keeps a stable list.
 */
#include "plugins/regdesk/core/watch/watch_session.h"

#include <algorithm>

namespace vorlik::regdesk {

namespace {

// The achieved rate is measured over the samples of this last stretch of time.
constexpr double kRateWindowSeconds = 1.0;

}  // namespace

std::string WatchIntervalProblem(int64_t milliseconds) {
  if (milliseconds < kMinWatchIntervalMs)
    return "The interval must be at least " + std::to_string(kMinWatchIntervalMs) + " ms";
  if (milliseconds > kMaxWatchIntervalMs)
    return "The interval must be at most " + std::to_string(kMaxWatchIntervalMs) + " ms";
  return {};
}

bool WatchSample::AnyChanged() const {
  return std::ranges::any_of(values, [](const WatchValue& value) { return value.changed; });
}

bool WatchSample::AnyFailed() const {
  return std::ranges::any_of(values, [](const WatchValue& value) { return value.result != 0; });
}

WatchSession::WatchSession(std::vector<WatchItem> items, size_t capacity)
    : items_(std::make_shared<const std::vector<WatchItem>>(std::move(items))),
      capacity_(std::max<size_t>(capacity, 1)),
      stats_(items_->size()) {}

std::shared_ptr<const std::vector<WatchItem>> WatchSession::Items() const {
  const std::lock_guard lock(mutex_);
  return items_;
}

size_t WatchSession::AddItem(WatchItem item) {
  const std::lock_guard lock(mutex_);
  const std::string label = item.Label();
  for (size_t i = 0; i < items_->size(); ++i)
    if ((*items_)[i].Label() == label) return i;
  // The worker may be reading the old list: it keeps its own reference to it.
  auto items = std::make_shared<std::vector<WatchItem>>(*items_);
  items->push_back(std::move(item));
  items_ = std::move(items);
  stats_.resize(items_->size());
  return items_->size() - 1;
}

WatchSample WatchSession::Record(std::vector<WatchValue> values,
                                 std::chrono::system_clock::time_point time, double seconds) {
  std::function<void(const WatchSample&)> observer;
  WatchSample sample;
  {
    const std::lock_guard lock(mutex_);
    // Values beyond the watched items are dropped, while a shorter list touches only the figures
    // it covers.
    if (values.size() > stats_.size()) values.resize(stats_.size());
    for (size_t i = 0; i < values.size(); ++i) {
      WatchValue& value = values[i];
      WatchStats& stats = stats_[i];
      stats.lastResult = value.result;
      value.changed = false;
      if (value.result != 0) {
        ++stats.failures;
        continue;
      }
      // The first good read has no current value, so it is never a change: reads of 5, 5, 7 give
      // one change, minimum 5, maximum 7. A failed read leaves current, minimum and maximum as
      // they were.
      if (stats.current && *stats.current != value.value) {
        value.changed = true;
        ++stats.changes;
      }
      stats.current = value.value;
      stats.minimum = std::min(stats.minimum.value_or(value.value), value.value);
      stats.maximum = std::max(stats.maximum.value_or(value.value), value.value);
    }
    sample = {nextSequence_++, time, seconds, std::move(values)};
    // Fills up to the capacity, then overwrites the oldest slot and moves `first_` on. With
    // capacity 3, sample 3 replaces sample 0 in slot 0 and `first_` becomes 1, so At(0) is sample
    // 1.
    if (ring_.size() < capacity_) {
      ring_.push_back(sample);
    } else {
      ring_[first_] = sample;
      first_ = (first_ + 1) % capacity_;
    }
    recentSeconds_.push_back(seconds);
    // Keeps at least two times, so the rate can still be measured when samples come more than a
    // second apart.
    while (recentSeconds_.size() > 2 && seconds - recentSeconds_.front() > kRateWindowSeconds)
      recentSeconds_.pop_front();
    observer = observer_;
  }
  // The observer is called after the lock is released, so it can call this session's methods
  // without blocking on its mutex.
  if (observer) observer(sample);
  return sample;
}

void WatchSession::SetSampleObserver(std::function<void(const WatchSample&)> observer) {
  const std::lock_guard lock(mutex_);
  observer_ = std::move(observer);
}

std::vector<WatchSample> WatchSession::SamplesSince(uint64_t sequence) const {
  const std::lock_guard lock(mutex_);
  std::vector<WatchSample> samples;
  // With `nextSequence_` 10 and 3 samples kept, the oldest is 7, and a request for 5 returns 7, 8
  // and 9. An empty ring makes `from` equal `nextSequence_`, so it returns before the modulo by
  // zero.
  const uint64_t oldest = nextSequence_ - ring_.size();
  const uint64_t from = std::max(sequence, oldest);
  if (from >= nextSequence_) return samples;
  samples.reserve(nextSequence_ - from);
  for (uint64_t s = from; s < nextSequence_; ++s)
    samples.push_back(ring_[(first_ + (s - oldest)) % ring_.size()]);
  return samples;
}

uint64_t WatchSession::NextSequence() const {
  const std::lock_guard lock(mutex_);
  return nextSequence_;
}

size_t WatchSession::Size() const {
  const std::lock_guard lock(mutex_);
  return ring_.size();
}

std::vector<WatchStats> WatchSession::Stats() const {
  const std::lock_guard lock(mutex_);
  return stats_;
}

void WatchSession::Clear() {
  const std::lock_guard lock(mutex_);
  ring_.clear();
  first_ = 0;
  // Figures restart empty for every item; the items, the pause and the sequence stay as they are.
  stats_.assign(items_->size(), {});
  recentSeconds_.clear();
}

void WatchSession::SetPaused(bool paused) {
  const std::lock_guard lock(mutex_);
  paused_ = paused;
  // The samples before the pause would make the rate look slower than the bus is.
  if (paused) recentSeconds_.clear();
}

bool WatchSession::Paused() const {
  const std::lock_guard lock(mutex_);
  return paused_;
}

double WatchSession::AchievedRate() const {
  const std::lock_guard lock(mutex_);
  if (recentSeconds_.size() < 2) return 0;
  const double span = recentSeconds_.back() - recentSeconds_.front();
  // Count of gaps over their span: times 0.0, 0.1, up to 1.0 are eleven samples over 1 s, giving
  // 10 per second.
  return span > 0 ? static_cast<double>(recentSeconds_.size() - 1) / span : 0;
}

}  // namespace vorlik::regdesk
