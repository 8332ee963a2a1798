#include "traffic/recording_transport.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>

namespace vorlik::commlib {

template <typename Transfer>
int32_t RecordingTransport::Record(uint8_t slave, std::span<const uint8_t> out,
                                   std::span<uint8_t> in, bool reads, Transfer&& transfer) {
  using namespace std::chrono;
  const auto wall = system_clock::now();
  const auto start = steady_clock::now();
  const int32_t result = transfer();
  const auto duration = steady_clock::now() - start;

  CommTransfer record{};
  record.startMicroseconds = duration_cast<microseconds>(wall.time_since_epoch()).count();
  record.durationNanoseconds = static_cast<uint32_t>(
      std::min<int64_t>(duration_cast<nanoseconds>(duration).count(), UINT32_MAX));
  record.result = result;
  record.slave = slave;
  record.reads = reads ? 1 : 0;
  record.outLength = static_cast<uint32_t>(out.size());
  record.inLength = static_cast<uint32_t>(in.size());
  std::copy_n(out.begin(), std::min<size_t>(out.size(), CommTransfer::kKeptBytes), record.out);
  // A failed transfer read nothing worth keeping: the buffer holds what was there before.
  if (result == kOk)
    std::copy_n(in.begin(), std::min<size_t>(in.size(), CommTransfer::kKeptBytes), record.in);
  const std::string_view name = inner_.Info().name;
  const size_t nameLength = std::min(name.size(), sizeof record.transport - 1);
  std::memcpy(record.transport, name.data(), nameLength);
  record.transport[nameLength] = '\0';
  record.sequence = ring_.Add(record);

  if (trace_) {
    if (traceOrigin_ < 0) traceOrigin_ = record.startMicroseconds;
    std::fprintf(stderr, "%s\n", TraceLine(record, traceOrigin_).c_str());
  }
  return result;
}

int32_t RecordingTransport::Write(uint8_t slave, std::span<const uint8_t> bytes) {
  return Record(slave, bytes, {}, false, [&] { return inner_.Write(slave, bytes); });
}

int32_t RecordingTransport::WriteRead(uint8_t slave, std::span<const uint8_t> out,
                                      std::span<uint8_t> in) {
  return Record(slave, out, in, true, [&] { return inner_.WriteRead(slave, out, in); });
}

}  // namespace vorlik::commlib
