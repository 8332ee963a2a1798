// The last transfers on the bus, kept for the host's debug window and the command line's trace:
// a ring of fixed-size records, so recording never allocates. Thread-safe on its own.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <vector>

#include "common/comm/comm_extras.h"

namespace vorlik::commlib {

class TrafficRing {
 public:
  // The fastest Read All (the simulated monitor answering at once) makes some 40,000 transfers
  // between two of the debug window's 10 ms reads; this holds three times that. The records are
  // left untouched until written, so a process that makes few transfers does not pay for them.
  static constexpr size_t kDefaultCapacity = 131072;
  explicit TrafficRing(size_t capacity = kDefaultCapacity)
      : records_(capacity ? new CommTransfer[capacity] : nullptr), capacity_(capacity) {}

  // Calls fill(slot) with the slot of the next sequence number, its sequence set, to be filled in
  // place (no record is copied); returns that sequence, or 0 when the ring holds nothing. The
  // oldest record goes when the ring is full.
  template <typename Fill>
  uint64_t Record(Fill&& fill) {
    const std::lock_guard lock(mutex_);
    if (capacity_ == 0) return 0;
    CommTransfer& slot = records_[next_ % capacity_];
    slot.sequence = next_++;
    fill(slot);
    return slot.sequence;
  }
  // Whether transfers are recorded (the default). A process in which nothing reads the ring (the
  // command line) turns it off and spares every transfer the recorder's work.
  void Keep(bool keep) { keeping_.store(keep, std::memory_order_relaxed); }
  bool Keeping() const { return keeping_.load(std::memory_order_relaxed); }
  // The kept records above sequence `after`, oldest first, at most out.size(); how many.
  size_t ReadAfter(uint64_t after, std::span<CommTransfer> out) const;

 private:
  // The ring's own lock, not the library's: the debug window reads the record while a Read All
  // holds the library busy, and would otherwise wait for the end of it while the ring overflows.
  mutable std::mutex mutex_;
  std::unique_ptr<CommTransfer[]> records_;  // only those below next_ are ever read
  size_t capacity_;
  uint64_t next_ = 1;
  std::atomic<bool> keeping_ = true;
};

// One transfer as a line of a bus trace, `origin` being the wall time (microseconds) the trace
// counts from: "[    0.001234] sim a=0x6A w=5 [10-00-00-00-00] r=2 [00-41] ok 840us".
// Bytes beyond the kept ones show as "..."; a failed read shows only how many were asked for.
std::string TraceLine(const CommTransfer& transfer, int64_t originMicroseconds);

}  // namespace vorlik::commlib
