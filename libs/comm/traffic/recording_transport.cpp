/*
 * Write and WriteRead both hand their call to Record, which reads the transfer clock only when the
 * ring keeps transfers or a trace is on. Fill copies the call into a CommTransfer, either in the
 * ring's own slot or in a local record used only for the trace line. trace_ is a reference, so a
 * change made by its owner takes effect at the next transfer.
 */
#include "libs/comm/traffic/recording_transport.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>

namespace vorlik::commlib {

RecordingTransport::RecordingTransport(ByteTransport& inner, TrafficRing& ring,
                                       const bool& traceToStderr)
    : inner_(inner), ring_(ring), trace_(traceToStderr) {}

template <typename Transfer>
int32_t RecordingTransport::Record(uint8_t slave, std::span<const uint8_t> out,
                                   std::span<uint8_t> in, bool reads, Transfer&& transfer) {
  const bool keeping = ring_.Keeping();
  if (!keeping && !trace_) return transfer();
  const TransferClock::Reading start = clock_.Start();
  const int32_t result = transfer();
  const auto [startMicroseconds, durationNanoseconds] = clock_.Finish(start);

  if (keeping) {
    // Filled in its slot of the ring: nothing is copied but the kept bytes.
    ring_.Record([&](CommTransfer& record) {
      Fill(record, startMicroseconds, durationNanoseconds, result, slave, out, in, reads);
      // Traced inside the ring's callback while its lock is held, so the line comes from the slot
      // just filled, without a copy.
      if (trace_) Trace(record);
    });
  } else {
    CommTransfer record;
    // Sequence 0, which the ring never hands out because its numbering starts at 1.
    record.sequence = 0;
    Fill(record, startMicroseconds, durationNanoseconds, result, slave, out, in, reads);
    Trace(record);
  }
  return result;
}

void RecordingTransport::Fill(CommTransfer& record, int64_t startMicroseconds,
                              int64_t durationNanoseconds, int32_t result, uint8_t slave,
                              std::span<const uint8_t> out, std::span<const uint8_t> in,
                              bool reads) const {
  record.startMicroseconds = startMicroseconds;
  // Clamped, so a duration above UINT32_MAX nanoseconds (about 4.29 s) is stored as UINT32_MAX
  // instead of wrapping.
  record.durationNanoseconds =
      static_cast<uint32_t>(std::min<int64_t>(durationNanoseconds, UINT32_MAX));
  record.result = result;
  record.slave = slave;
  record.reads = reads ? 1 : 0;
  record.reserved = 0;
  record.outLength = static_cast<uint32_t>(out.size());
  record.inLength = static_cast<uint32_t>(in.size());
  // Only the first kKeptBytes bytes are kept and the rest of the array is zeroed, while outLength
  // still holds the full size.
  const size_t outKept = std::min<size_t>(out.size(), CommTransfer::kKeptBytes);
  std::copy_n(out.begin(), outKept, record.out);
  std::fill(record.out + outKept, std::end(record.out), uint8_t{0});
  // A failed transfer read nothing worth keeping: the buffer holds what was there before.
  const size_t inKept = result == kOk ? std::min<size_t>(in.size(), CommTransfer::kKeptBytes) : 0;
  std::copy_n(in.begin(), inKept, record.in);
  std::fill(record.in + inKept, std::end(record.in), uint8_t{0});
  const std::string_view name = inner_.Info().name;
  // Leaves room for the terminating NUL; a longer name is cut.
  const size_t nameLength = std::min(name.size(), sizeof record.transport - 1);
  std::memcpy(record.transport, name.data(), nameLength);
  std::fill(record.transport + nameLength, std::end(record.transport), '\0');
}

void RecordingTransport::Trace(const CommTransfer& record) {
  // The first traced transfer is at time 0, and later lines count from it.
  if (traceOrigin_ < 0) traceOrigin_ = record.startMicroseconds;
  std::fprintf(stderr, "%s\n", TraceLine(record, traceOrigin_).c_str());
}

int32_t RecordingTransport::Write(uint8_t slave, std::span<const uint8_t> bytes) {
  return Record(slave, bytes, {}, false, [&] { return inner_.Write(slave, bytes); });
}

int32_t RecordingTransport::WriteRead(uint8_t slave, std::span<const uint8_t> out,
                                      std::span<uint8_t> in) {
  return Record(slave, out, in, true, [&] { return inner_.WriteRead(slave, out, in); });
}

}  // namespace vorlik::commlib
