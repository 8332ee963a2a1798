/*
 * Reads transfer records through a function that the communication library's module exports by
 * name, and turns each batch into log entries, putting a notice first where the sequence numbers
 * skip ahead of the last one seen.
 */
#include "plugins/debugmessage/core/traffic_follower.h"

#include "platform/core/dynamic_library.h"

namespace vorlik::debugmessage {

TrafficSource::TrafficSource(void* module) {
  Bind(module);
}

void TrafficSource::Bind(void* module) {
  // Binding the same module again changes nothing; a null module clears the function, and Read
  // then returns 0.
  if (module == module_) return;
  module_ = module;
  read_ = module ? reinterpret_cast<ReadTrafficFunction>(
                       platform::FindSymbol(module, kReadTrafficName))
                 : nullptr;
}

size_t TrafficSource::Read(uint64_t after, std::span<CommTransfer> out) const {
  // Nothing is read without a bound function or room in out; the count returned is what the
  // library's function reports.
  if (!read_ || out.empty()) return 0;
  return read_(out.data(), static_cast<uint32_t>(out.size()), after);
}

std::vector<LogEntry> TrafficFollower::Take(std::span<const CommTransfer> batch) {
  std::vector<LogEntry> entries;
  if (batch.empty()) return entries;
  entries.reserve(batch.size() + 1);
  const uint64_t first = batch.front().sequence;
  // last_ of 0 means no batch yet, so the first batch never gets a notice. Example: last_ 10 and a
  // batch starting at 14 gives a notice that 3 transfers were no longer kept, stamped with the
  // first transfer's start.
  if (last_ != 0 && first > last_ + 1) {
    const uint64_t missing = first - last_ - 1;
    entries.push_back(LogEntry::Notice(
        batch.front().startMicroseconds,
        std::to_string(missing) + (missing == 1 ? " transfer was" : " transfers were") +
            " no longer kept by the communication library"));
  }
  for (const CommTransfer& transfer : batch) entries.push_back(LogEntry::Transfer(transfer));
  // Remembering the batch's last sequence lets the next batch's first one be compared with it.
  last_ = batch.back().sequence;
  return entries;
}

}  // namespace vorlik::debugmessage
