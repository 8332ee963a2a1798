// What a byte transport offers: it only moves bytes between the host and the I2C slaves on its
// bus. Register spaces, page select, MCU and 32-bit access belong to the controller protocol
// (protocol/), so every transport (transports/<name>/) is these few calls over its own bus.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <span>
#include <string>

#include "libs/comm/bus/result_codes.h"
#include "libs/comm/bus/transport_info.h"

namespace vorlik::commlib {

// `slave` is the 8-bit bus form everywhere (the 7-bit address shifted left, read/write bit clear).
class ByteTransport {
 public:
  virtual ~ByteTransport() = default;
  virtual const TransportInfo& Info() const = 0;
  // What is connected, as the status bar and the CLI show it: "Simulated monitor (sim:65)",
  // "i2c-dev /dev/i2c-3 (AMDGPU DM aux hw bus 1)".
  virtual std::string Describe() const = 0;

  // Start, address, `bytes`, stop. kI2cNoAck when the address or a byte is not acknowledged.
  virtual int32_t Write(uint8_t slave, std::span<const uint8_t> bytes) = 0;
  // Start, address, `out` (none: a read at the slave's current position), repeated start,
  // address, `in` (the master acknowledges every byte but the last), stop.
  virtual int32_t WriteRead(uint8_t slave, std::span<const uint8_t> out,
                            std::span<uint8_t> in) = 0;

  // The longest message one transfer may carry in either direction (the bytes written, the bytes
  // read); a longer one is refused with kInvalidParameter before anything reaches the bus. The
  // protocol splits register transfers into frames within it.
  virtual size_t MaxMessageBytes() const { return std::numeric_limits<size_t>::max(); }
  // How often a transfer that was not acknowledged may be tried again. A transport never repeats
  // a transfer on its own: only its caller knows whether running it twice is harmless.
  virtual uint32_t NoAckRetries() const { return 0; }
  // Whether the bus is there now. One that is not (not plugged in yet, unplugged, not permitted)
  // fails every transfer; Describe says why and the next transfer tries to open it again.
  virtual bool IsOpen() const { return true; }
  // Why an open bus went away under its transfers (its adapter unplugged, its driver removed),
  // after which it fails every transfer; empty while it is usable.
  virtual std::string Lost() const { return {}; }

  // The bus clock the host asked for; a transport that cannot run at it takes the nearest it can.
  virtual int32_t SetClockKhz(uint32_t kiloHertz) = 0;

  // Whether the bus is the simulated monitor's, where nothing real can be harmed: the command
  // line asks before writing to any other.
  virtual bool IsSimulated() const { return false; }
  // Switches the devices on the bus off and on; only a simulated monitor can be.
  virtual int32_t PowerCycle() { return kFunctionNotSupported; }
};

}  // namespace vorlik::commlib
