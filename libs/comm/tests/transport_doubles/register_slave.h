// A small I2C slave for the transports' tests: 256 byte registers at one address. A write's
// first byte sets the register pointer and the bytes after it fill the registers from there; a
// read goes on from the pointer. It logs every bus condition, so a test can compare exactly what
// two transports put on the wire.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "libs/comm/bus/i2c_slave_bus.h"

namespace vorlik::commlib::test {

class RegisterSlave : public I2cSlaveBus {
 public:
  explicit RegisterSlave(uint8_t address) : address_(address) {}

  bool Start(uint8_t addressByte) override;
  bool WriteByte(uint8_t byte) override;
  uint8_t ReadByte(bool masterAcknowledges) override;
  void Stop() override;

  std::array<uint8_t, 256> registers{};
  // "S6E+ W10+ S6F+ R5A+ R5B- P": start with the address byte (+ acknowledged, - not), bytes
  // written (+ acknowledged), bytes read (+ the master acknowledged), stop.
  std::string log;
  // Refuses every byte written after this many in one transfer (a busy controller); -1: never.
  int acceptedBytes = -1;

 private:
  void Note(char kind, uint8_t byte, bool acknowledged);

  uint8_t address_;
  uint8_t pointer_ = 0;
  bool addressed_ = false;
  bool pointerSet_ = false;
  int bytesWritten_ = 0;
};

}  // namespace vorlik::commlib::test
