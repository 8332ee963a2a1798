// I2C on an FTDI chip's MPSSE: the command bytes for start, stop, a byte out with its acknowledge
// read back and a byte in with the master's acknowledge. SCL is ADBUS0, SDA is driven on ADBUS1
// and read on ADBUS2 (both wired to the bus's SDA line); the pull-ups are the bus's own. Both
// lines are open drain: high is the pin let go (its direction), never driven.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace vorlik::commlib::ftdi {

namespace mpsse {
inline constexpr uint8_t kSetLowPins = 0x80;  // value, direction of ADBUS0-7
inline constexpr uint8_t kReadLowPins = 0x81;
inline constexpr uint8_t kClockBytesOutFalling = 0x11;  // length-1 (2 bytes), data; MSB first
inline constexpr uint8_t kClockBitsOutFalling = 0x13;   // bits-1, data; MSB first
inline constexpr uint8_t kClockBytesInRising = 0x20;    // length-1 (2 bytes); MSB first
inline constexpr uint8_t kClockBitsInRising = 0x22;     // bits-1; MSB first, lands in the low bits
inline constexpr uint8_t kLoopbackOff = 0x85;
inline constexpr uint8_t kSetDivisor = 0x86;  // low, high
inline constexpr uint8_t kSendImmediate = 0x87;
inline constexpr uint8_t kDivideBy5Off = 0x8A;  // the 60 MHz master clock
inline constexpr uint8_t kThreePhaseOn = 0x8C;  // data held across both clock edges
inline constexpr uint8_t kAdaptiveClockOff = 0x97;
inline constexpr uint8_t kBadCommand = 0xAA;  // answered 0xFA 0xAA: the MPSSE is in step
inline constexpr uint8_t kBadCommandReply = 0xFA;

inline constexpr uint8_t kScl = 0x01;
inline constexpr uint8_t kSdaOut = 0x02;
inline constexpr uint8_t kSdaIn = 0x04;
}  // namespace mpsse

// The divisor of the 60 MHz clock for an I2C clock of about `kiloHertz` with three-phase
// clocking (SCL = 20 MHz / (divisor + 1)), and the clock a divisor gives.
uint16_t ClockDivisor(uint32_t kiloHertz);
uint32_t ClockKiloHertz(uint16_t divisor);

// The commands that put a fresh MPSSE into I2C shape: 60 MHz, three-phase, no adaptive clock,
// no loopback, the divisor, both lines let go.
std::vector<uint8_t> SetupCommands(uint16_t divisor);

// One packet of I2C commands. Every byte out answers one byte whose bit 0 is the acknowledge
// (0: acknowledged), every byte in answers the byte read (and the last one a byte of no use), in
// the order they were added.
class MpsseI2cCommands {
 public:
  // Each line change of a start or stop is held for `holdRepeats` pin commands, which sets their
  // timing (HoldRepeats).
  explicit MpsseI2cCommands(unsigned holdRepeats);

  void Start();  // also a repeated start
  void Stop();
  void WriteByte(uint8_t byte);
  void ReadByte(bool acknowledge);

  enum class Reply { Acknowledge, Data, Ignored };
  size_t ReplyBytes() const { return replies_.size(); }
  Reply ReplyKind(size_t index) const { return replies_[index]; }
  // The commands with the closing send-immediate that makes the chip answer at once.
  std::vector<uint8_t> Packet() const;

 private:
  // Each line low (driven) or high (let go), for `repeats` pin commands.
  void Pins(bool scl, bool sda, unsigned repeats);

  unsigned holdRepeats_;
  std::vector<uint8_t> bytes_;
  std::vector<Reply> replies_;
};

// Pin commands per line change of a start or stop at an I2C clock: enough for the set-up, hold and
// bus-free times of the bus's mode at the clock the chip makes of it (standard mode's 4.7 us up
// to 100 kHz, fast mode's 1.3 us up to 400 kHz).
unsigned HoldRepeats(uint32_t kiloHertz);

}  // namespace vorlik::commlib::ftdi
