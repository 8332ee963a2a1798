// An FTDI chip's MPSSE for tests: it interprets the command stream the ftdi transport sends bit
// by bit (the levels of SCL on ADBUS0 and of SDA, driven on ADBUS1 and read on ADBUS2, and the
// clock-data commands), recognises start and stop conditions, plays the I2C slave's side of every
// clock against a slave model, and answers what the real chip would: the levels sampled on the
// clocks that read, and 0xFA and the command for a bad command. It refuses a stream that drives
// a line high (I2C lines are open drain), clocks on after a refused address, or sends a repeated
// start after a refused byte.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "libs/comm/bus/i2c_slave_bus.h"
#include "libs/comm/transports/ftdi/ftdi_usb.h"

namespace vorlik::commlib::test {

class MpsseInterpreter {
 public:
  explicit MpsseInterpreter(I2cSlaveBus& bus) : bus_(bus) {}

  // One packet of commands; answers are appended to `replies`.
  void Execute(std::span<const uint8_t> commands);

  std::deque<uint8_t> replies;
  // The first command, MPSSE rule or I2C rule the packets broke; empty while they keep them.
  std::string error;
  uint16_t divisor = 0;
  bool divideBy5 = true;
  bool threePhase = false;

 private:
  struct Step {
    enum Kind { Lines, Sample, Reply } kind;
    bool scl = true;  // Lines: the levels the master leaves on SCL and SDA (true: released high)
    bool sda = true;
    bool lastBit = false;  // Sample: the last bit of an answer byte
    uint8_t reply = 0;     // Reply
  };

  void Decode(std::span<const uint8_t> commands, std::vector<Step>& steps);
  void ClockOut(bool bit, std::vector<Step>& steps);
  void ClockIn(bool lastBit, std::vector<Step>& steps);
  bool MasterScl() const;
  bool MasterSda() const;
  void Fail(std::string text);

  void Run(const std::vector<Step>& steps);
  void OnStart();
  void OnStop();
  void OnRise(bool sda);
  void OnFall(const std::vector<Step>& steps, size_t index);
  // Loads the next byte to send once the master's acknowledge of it is known; `index` is the
  // step the slave is at (-1: before the first).
  void LoadByte(const std::vector<Step>& steps, size_t index);

  I2cSlaveBus& bus_;
  // The master's pin registers (ADBUS0-7 value and direction).
  uint8_t value_ = 0;
  uint8_t direction_ = 0;
  // The wire.
  bool scl_ = true;
  bool masterSda_ = true;
  bool slaveSda_ = true;
  unsigned sampled_ = 0;
  // The slave's side.
  enum class Phase { Idle, Receive, Transmit, Ignore } phase_ = Phase::Idle;
  bool started_ = false;
  bool addressByte_ = false;
  bool reading_ = false;
  bool acknowledged_ = false;
  unsigned bitCount_ = 0;
  uint8_t shift_ = 0;
  uint8_t transmit_ = 0;
  unsigned transmitBit_ = 0;
  bool masterAcknowledged_ = false;
  bool loadPending_ = false;
  // What the slave refused since the last start: after its address nothing but a stop or start
  // may follow, after a byte written no repeated start.
  enum class Refused { Nothing, Address, Byte } refused_ = Refused::Nothing;
};

// FTDI chips on a test USB: Find lists `devices`; Open gives a port whose MPSSE is an
// interpreter on `bus`.
class FtdiUsbDouble : public ftdi::FtdiUsb {
 public:
  explicit FtdiUsbDouble(I2cSlaveBus& bus) : bus_(bus) {}

  std::vector<ftdi::FtdiDevice> Find(std::string* error) override;
  std::unique_ptr<ftdi::FtdiPort> Open(unsigned index, unsigned interfaceIndex, unsigned timeoutMs,
                                       OpenFailure* failure) override;

  std::vector<ftdi::FtdiDevice> devices;
  // The device is unplugged when this many packets have been written; -1: never.
  int unplugAfterWrites = -1;
  // The chip takes commands and never answers.
  bool silent = false;
  int writes = 0;
  int opens = 0;
  // The interpreter of the port opened last.
  std::shared_ptr<MpsseInterpreter> mpsse;

 private:
  I2cSlaveBus& bus_;
};

// The chip a test plugs in.
ftdi::FtdiDevice TestFt232h();

}  // namespace vorlik::commlib::test
