/*
 * Reads the ring's kept records in order and formats one transfer as a line of the bus trace.
 */
#include "libs/comm/traffic/traffic_ring.h"

#include "common/comm/transfer_text.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>

namespace vorlik::commlib {

size_t TrafficRing::ReadAfter(uint64_t after, std::span<CommTransfer> out) const {
  const std::lock_guard lock(mutex_);
  // The readable sequences are oldest to next_-1. For example, with capacity 4 and next_ 10,
  // oldest is 6, and sequences 6 to 9 sit in slots 2, 3, 0 and 1.
  const uint64_t oldest = next_ > capacity_ ? next_ - capacity_ : 1;
  size_t count = 0;
  // Never starts below oldest, so a reader that fell behind loses the overwritten records instead
  // of reading newer ones from their slots.
  for (uint64_t sequence = std::max(after + 1, oldest); sequence < next_ && count < out.size();
       ++sequence)
    out[count++] = records_[sequence % capacity_];
  return count;
}

std::string TraceLine(const CommTransfer& transfer, int64_t originMicroseconds) {
  const int64_t since = transfer.startMicroseconds - originMicroseconds;
  char text[96];
  // Whole seconds since the origin, then the remaining microseconds padded to six digits.
  std::snprintf(text, sizeof text, "[%5" PRId64 ".%06" PRId64 "] %s a=0x%02X", since / 1'000'000,
                since % 1'000'000, transfer.transport, transfer.slave);
  std::string line = text;
  if (transfer.outLength != 0 || !transfer.reads)
    comm::AppendTransferBytes(line, "w", transfer.outLength, transfer.out, comm::HexCase::Lower);
  if (transfer.reads && transfer.result == 0)
    comm::AppendTransferBytes(line, "r", transfer.inLength, transfer.in, comm::HexCase::Lower);
  // A failed read has no bytes to show, only how many were asked for.
  if (transfer.reads && transfer.result != 0) line += " r=" + std::to_string(transfer.inLength);
  if (transfer.result == 0)
    line += " ok";
  else {
    std::snprintf(text, sizeof text, " ret=0x%04X", static_cast<unsigned>(transfer.result));
    line += text;
  }
  std::snprintf(text, sizeof text, " %" PRIu32 "us", transfer.durationNanoseconds / 1000);
  return line + text;
}

}  // namespace vorlik::commlib
