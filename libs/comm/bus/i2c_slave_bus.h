// The slaves on one I2C bus as the wire sees them, one condition or byte at a time. The simulated
// monitor is one; the test doubles of the real transports replay what a transport puts on the
// wire (i2c-dev's messages, the MPSSE command stream) against it.
#pragma once

#include <cstdint>

namespace vorlik::commlib {

class I2cSlaveBus {
 public:
  virtual ~I2cSlaveBus() = default;
  // A start or repeated start with the address byte (8-bit form, bit 0 set for a read). True when
  // a slave acknowledges it.
  virtual bool Start(uint8_t addressByte) = 0;
  // A byte the master writes; true when the addressed slave acknowledges it.
  virtual bool WriteByte(uint8_t byte) = 0;
  // A byte the addressed slave sends; `masterAcknowledges` is false for the last byte of a read.
  virtual uint8_t ReadByte(bool masterAcknowledges) = 0;
  virtual void Stop() = 0;
};

}  // namespace vorlik::commlib
