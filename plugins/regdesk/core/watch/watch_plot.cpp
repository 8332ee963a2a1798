/*
 * Builds the plotted step line of one watch item from the samples kept in the session's ring.
 * These are WatchSession members that hold its mutex and walk the ring oldest first through At. A
 * binary search finds where the range starts, the last good read before it gives the opening
 * level, and the samples in range give the changes, drawn as steps or, when too many, folded into
 * equal-time buckets.
 */
#include <algorithm>
#include <cmath>

#include "plugins/regdesk/core/watch/watch_session.h"

namespace vorlik::regdesk {

namespace {

std::optional<double> ValueOf(const WatchSample& sample, size_t item) {
  // A sample taken before the item was added has no value for it, and a failed read has no usable
  // value; both count as no reading.
  if (item >= sample.values.size() || sample.values[item].result != 0) return std::nullopt;
  return static_cast<double>(sample.values[item].value);
}

}  // namespace

std::optional<double> WatchSession::LatestSeconds() const {
  const std::lock_guard lock(mutex_);
  if (ring_.empty()) return std::nullopt;
  return At(ring_.size() - 1).seconds;
}

std::vector<PlotPoint> WatchSession::PlotPoints(size_t item, double from, double to,
                                                int buckets) const {
  const std::lock_guard lock(mutex_);
  std::vector<PlotPoint> points;
  // An empty or reversed range, such as `from` 5 and `to` 5, gives no points.
  if (ring_.empty() || !(to > from)) return points;
  // Sample times only grow, so the range starts where a binary search finds it.
  size_t low = 0, high = ring_.size();
  while (low < high) {
    const size_t middle = (low + high) / 2;
    if (At(middle).seconds < from) low = middle + 1;
    else high = middle;
  }
  std::optional<double> level;
  // Walks back from the sample just before the range to the newest one the item read successfully;
  // the loop stops at index 0 or once a level is found.
  for (size_t i = low; i-- > 0 && !level;) level = ValueOf(At(i), item);
  if (level) points.push_back({from, *level});

  std::vector<PlotPoint> changes;
  double lastSeconds = from;
  for (size_t i = low; i < ring_.size() && At(i).seconds <= to; ++i) {
    const WatchSample& sample = At(i);
    lastSeconds = sample.seconds;
    const std::optional<double> value = ValueOf(sample, item);
    if (!value) continue;
    // With no earlier good read, the first good read in range opens the line at its own time, not
    // at `from`.
    if (!level) {
      level = value;
      points.push_back({sample.seconds, *value});
    } else if (changes.empty() ? *value != *level : *value != changes.back().value) {
      changes.push_back({sample.seconds, *value});
    }
  }
  if (!level) return points;

  const int bucketCount = std::max(buckets, 1);
  // Every change takes two points, so up to two per bucket are drawn exactly.
  if (changes.size() <= static_cast<size_t>(bucketCount) * 2) {
    for (const PlotPoint& change : changes) {
      points.push_back({change.seconds, *level});
      points.push_back(change);
      level = change.value;
    }
  } else {
    const double width = (to - from) / bucketCount;
    for (size_t i = 0; i < changes.size();) {
      // For example, `from` 0, `to` 10 and one bucket give width 10, and changes at 1, 2 and 4 s
      // to 3, 7 and 5 from level 0 become (1,0), (1,3), (1,7), (1,5). A change exactly at `to`
      // gets index `bucketCount`, a group of its own.
      const auto bucket = static_cast<int64_t>(std::floor((changes[i].seconds - from) / width));
      const double at = changes[i].seconds;
      double lowest = changes[i].value, highest = changes[i].value;
      size_t j = i;
      for (; j < changes.size() &&
             static_cast<int64_t>(std::floor((changes[j].seconds - from) / width)) == bucket;
           ++j) {
        lowest = std::min(lowest, changes[j].value);
        highest = std::max(highest, changes[j].value);
      }
      const double last = changes[j - 1].value;
      points.push_back({at, *level});
      points.push_back({at, lowest});
      points.push_back({at, highest});
      points.push_back({at, last});
      level = last;
      i = j;
    }
  }
  // Extends the last level to the newest sample read in range, whether or not that sample changed
  // it.
  if (lastSeconds > points.back().seconds) points.push_back({lastSeconds, *level});
  return points;
}

}  // namespace vorlik::regdesk
