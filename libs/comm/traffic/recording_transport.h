// A transport that passes every transfer on to another and writes it into the traffic ring (when
// the ring keeps transfers), and, when a trace is asked for, as a line on stderr. With neither it
// only passes the transfer on: no clock is read.
#pragma once

#include <cstdint>

#include "libs/comm/bus/byte_transport.h"
#include "libs/comm/traffic/traffic_ring.h"
#include "libs/comm/traffic/transfer_clock.h"

namespace vorlik::commlib {

class RecordingTransport final : public ByteTransport {
 public:
  RecordingTransport(ByteTransport& inner, TrafficRing& ring, const bool& traceToStderr);

  const TransportInfo& Info() const override { return inner_.Info(); }
  std::string Describe() const override { return inner_.Describe(); }
  bool IsSimulated() const override { return inner_.IsSimulated(); }
  int32_t PowerCycle() override { return inner_.PowerCycle(); }
  int32_t SetClockKhz(uint32_t kiloHertz) override { return inner_.SetClockKhz(kiloHertz); }
  size_t MaxMessageBytes() const override { return inner_.MaxMessageBytes(); }
  uint32_t NoAckRetries() const override { return inner_.NoAckRetries(); }
  bool IsOpen() const override { return inner_.IsOpen(); }
  std::string Lost() const override { return inner_.Lost(); }

  int32_t Write(uint8_t slave, std::span<const uint8_t> bytes) override;
  int32_t WriteRead(uint8_t slave, std::span<const uint8_t> out, std::span<uint8_t> in) override;

 private:
  template <typename Transfer>
  int32_t Record(uint8_t slave, std::span<const uint8_t> out, std::span<uint8_t> in, bool reads,
                 Transfer&& transfer);
  void Fill(CommTransfer& record, int64_t startMicroseconds, int64_t durationNanoseconds,
            int32_t result, uint8_t slave, std::span<const uint8_t> out,
            std::span<const uint8_t> in, bool reads) const;
  void Trace(const CommTransfer& record);

  ByteTransport& inner_;
  TrafficRing& ring_;
  const bool& trace_;
  TransferClock clock_;
  int64_t traceOrigin_ = -1;  // wall time of the first transfer traced
};

}  // namespace vorlik::commlib
