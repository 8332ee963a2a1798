// Follows the communication library's traffic record: the record is a ring of the last
// transfers, read in batches by sequence number; what a batch adds becomes log entries, and
// transfers the ring no longer held when it was read are said to be missing, never silently
// skipped.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "common/comm/comm_extras.h"
#include "plugins/debugmessage/core/debug_log.h"

namespace vorlik::debugmessage {

// The library's ReadTraffic export, found in the library `module` (null: nothing to read).
// Copies transfers above `after`, oldest first, at most out.size(); returns how many.
class TrafficSource {
 public:
  explicit TrafficSource(void* module = nullptr);
  void Bind(void* module);
  bool Bound() const { return read_ != nullptr; }
  size_t Read(uint64_t after, std::span<CommTransfer> out) const;

 private:
  ReadTrafficFunction read_ = nullptr;
  void* module_ = nullptr;
};

class TrafficFollower {
 public:
  // The entries for a batch read after LastSequence(), oldest first. A batch that starts past
  // the next sequence begins with a notice of how many transfers were not kept; the first batch
  // ever read is taken as it is (what happened before the window was opened).
  std::vector<LogEntry> Take(std::span<const CommTransfer> batch);
  uint64_t LastSequence() const { return last_; }

 private:
  uint64_t last_ = 0;
};

}  // namespace vorlik::debugmessage
