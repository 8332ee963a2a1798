// A real bus that may not be there: an adapter not plugged in yet or pulled out, the i2c-dev
// module not loaded, a permission not given. While it is not open every transfer tries to open it
// again, so fixing the cause needs no new choice of connection; meanwhile every transfer answers
// the opening's result code (0x1C03 for an FTDI chip that is not plugged in) and Describe names
// the connection and the reason. A bus that goes away under its transfers is closed at once (its
// descriptor is not kept) and opened again by the next transfer.
#pragma once

#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <string>

#include "libs/comm/bus/byte_transport.h"
#include "libs/comm/bus/open_failure.h"

namespace vorlik::commlib {

class ReopeningTransport final : public ByteTransport {
 public:
  using Opener = std::function<std::unique_ptr<ByteTransport>(OpenFailure*)>;

  // Tries to open at once, so Describe is right from the start. `maxMessageBytes` is what every
  // bus the opener opens takes, known before one is open.
  ReopeningTransport(const TransportInfo& info, std::string connection, Opener open,
                     size_t maxMessageBytes = std::numeric_limits<size_t>::max());

  const TransportInfo& Info() const override { return info_; }
  // The open bus's own description, or "i2c-dev:3: " and why it is not open.
  std::string Describe() const override;
  bool IsOpen() const override { return bus_ != nullptr; }
  size_t MaxMessageBytes() const override { return maxMessageBytes_; }
  // The open bus's.
  uint32_t NoAckRetries() const override { return bus_ ? bus_->NoAckRetries() : 0; }
  int32_t Write(uint8_t slave, std::span<const uint8_t> bytes) override;
  int32_t WriteRead(uint8_t slave, std::span<const uint8_t> out, std::span<uint8_t> in) override;
  // Kept for a bus opened later, too.
  int32_t SetClockKhz(uint32_t kiloHertz) override;

 private:
  ByteTransport* Bus();
  // Closes a bus that went away during the transfer that gave `result`.
  int32_t CloseIfLost(int32_t result);

  const TransportInfo& info_;
  std::string connection_;
  Opener open_;
  std::unique_ptr<ByteTransport> bus_;
  OpenFailure failure_;
  uint32_t clockKhz_ = 0;  // 0: none asked for
  size_t maxMessageBytes_;
};

}  // namespace vorlik::commlib
