// The last transfers on the bus, kept for the host's debug window and the command line's trace:
// a ring of fixed-size records, so recording never allocates.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "comm_extras.h"

namespace vorlik::commlib {

class TrafficRing {
 public:
  // A third of a second of the fastest Read All (the simulated monitor answering at once), so
  // the debug window, reading every 10 ms, loses nothing even when its thread is held up.
  static constexpr size_t kDefaultCapacity = 32768;
  explicit TrafficRing(size_t capacity = kDefaultCapacity) : records_(capacity) {}

  // Stores `transfer` under the next sequence number, which it returns; the oldest record goes
  // when the ring is full.
  uint64_t Add(CommTransfer transfer);
  // The slot of the next sequence number, its sequence set, for the caller to fill in place (the
  // recorder's way: no record is copied). Valid until the next Claim or Add; nullptr when the
  // ring holds nothing.
  CommTransfer* Claim();
  // The kept records above sequence `after`, oldest first, at most out.size(); how many.
  size_t ReadAfter(uint64_t after, std::span<CommTransfer> out) const;

 private:
  std::vector<CommTransfer> records_;
  uint64_t next_ = 1;
};

// One transfer as a line of a bus trace, `origin` being the wall time (microseconds) the trace
// counts from: "[    0.001234] sim a=0x6A w=5 [10-00-00-00-00] r=2 [00-41] ok 840us".
// Bytes beyond the kept ones show as "..."; a failed read shows only how many were asked for.
std::string TraceLine(const CommTransfer& transfer, int64_t originMicroseconds);

}  // namespace vorlik::commlib
