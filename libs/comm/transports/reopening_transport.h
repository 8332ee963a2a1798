// A real bus that may not be there when its connection is chosen: an adapter not plugged in
// yet, the i2c-dev module not loaded, a permission not given. It is opened again on every
// transfer until it opens, so fixing the cause needs no new choice of connection; meanwhile
// every transfer answers the opening's result code (0x1C03 for an FTDI chip that is not plugged
// in) and Describe names the connection and the reason.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "transports/byte_transport.h"
#include "transports/open_failure.h"

namespace vorlik::commlib {

class ReopeningTransport final : public ByteTransport {
 public:
  using Opener = std::function<std::unique_ptr<ByteTransport>(OpenFailure*)>;

  // Tries to open at once, so Describe is right from the start.
  ReopeningTransport(const TransportInfo& info, std::string connection, Opener open);

  const TransportInfo& Info() const override { return info_; }
  std::string Describe() const override;
  int32_t Write(uint8_t slave, std::span<const uint8_t> bytes) override;
  int32_t WriteRead(uint8_t slave, std::span<const uint8_t> out, std::span<uint8_t> in) override;
  // Kept for a bus opened later, too.
  int32_t SetClockKhz(uint32_t kiloHertz) override;

 private:
  ByteTransport* Bus();

  const TransportInfo& info_;
  std::string connection_;
  Opener open_;
  std::unique_ptr<ByteTransport> bus_;
  OpenFailure failure_;
  uint32_t clockKhz_ = 0;  // 0: none asked for
};

}  // namespace vorlik::commlib
