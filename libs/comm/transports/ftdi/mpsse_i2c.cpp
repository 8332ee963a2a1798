#include "libs/comm/transports/ftdi/mpsse_i2c.h"

#include <algorithm>

namespace vorlik::commlib::ftdi {

namespace {

constexpr uint32_t kThreePhaseBaseKiloHertz = 20000;  // 60 MHz / 3

// What one set-pins command lasts on the 60 MHz MPSSE, taken at its shortest: about a sixth of a
// microsecond.
constexpr uint32_t kPinCommandNanoseconds = 167;

// The longest of the start hold, repeated-start set-up, stop set-up and bus-free times the I2C
// bus's mode asks for at this clock: standard mode up to 100 kHz, fast mode up to 400 kHz, fast
// mode plus beyond.
uint32_t LongestConditionNanoseconds(uint32_t kiloHertz) {
  if (kiloHertz <= 100) return 4700;
  if (kiloHertz <= 400) return 1300;
  return 500;
}

}  // namespace

uint16_t ClockDivisor(uint32_t kiloHertz) {
  kiloHertz = std::clamp<uint32_t>(kiloHertz, 1, kThreePhaseBaseKiloHertz);
  const uint32_t divisor = (kThreePhaseBaseKiloHertz + kiloHertz / 2) / kiloHertz - 1;
  return static_cast<uint16_t>(std::min<uint32_t>(divisor, 0xFFFF));
}

uint32_t ClockKiloHertz(uint16_t divisor) {
  return kThreePhaseBaseKiloHertz / (static_cast<uint32_t>(divisor) + 1);
}

unsigned HoldRepeats(uint32_t kiloHertz) {
  const uint32_t kHz = ClockKiloHertz(ClockDivisor(kiloHertz));
  return (LongestConditionNanoseconds(kHz) + kPinCommandNanoseconds - 1) / kPinCommandNanoseconds;
}

std::vector<uint8_t> SetupCommands(uint16_t divisor) {
  using namespace mpsse;
  return {kDivideBy5Off,
          kAdaptiveClockOff,
          kThreePhaseOn,
          kLoopbackOff,
          kSetDivisor,
          static_cast<uint8_t>(divisor & 0xFF),
          static_cast<uint8_t>(divisor >> 8),
          kSetLowPins,
          0,
          0};
}

MpsseI2cCommands::MpsseI2cCommands(unsigned holdRepeats) : holdRepeats_(holdRepeats) {}

void MpsseI2cCommands::Pins(bool scl, bool sda, unsigned repeats) {
  // Open drain: a low line is driven low, a high one let go for the pull-up to raise.
  const uint8_t direction = (scl ? 0 : mpsse::kScl) | (sda ? 0 : mpsse::kSdaOut);
  for (unsigned i = 0; i < repeats; ++i)
    bytes_.insert(bytes_.end(), {mpsse::kSetLowPins, 0, direction});
}

void MpsseI2cCommands::Start() {
  // SDA high before SCL rises, so a repeated start after a byte is a start too.
  Pins(false, true, holdRepeats_);
  Pins(true, true, holdRepeats_);
  Pins(true, false, holdRepeats_);
  Pins(false, false, holdRepeats_);
}

void MpsseI2cCommands::Stop() {
  Pins(false, false, holdRepeats_);
  Pins(true, false, holdRepeats_);
  Pins(true, true, holdRepeats_);
}

void MpsseI2cCommands::WriteByte(uint8_t byte) {
  using namespace mpsse;
  // The MPSSE drives the data bits it clocks out.
  Pins(false, false, 1);
  bytes_.insert(bytes_.end(), {kClockBytesOutFalling, 0x00, 0x00, byte});
  // SDA let go for the slave's acknowledge.
  Pins(false, true, 1);
  bytes_.insert(bytes_.end(), {kClockBitsInRising, 0x00});
  replies_.push_back(Reply::Acknowledge);
}

void MpsseI2cCommands::ReadByte(bool acknowledge) {
  using namespace mpsse;
  Pins(false, true, 1);
  bytes_.insert(bytes_.end(), {kClockBytesInRising, 0x00, 0x00});
  replies_.push_back(Reply::Data);
  if (acknowledge) {
    Pins(false, false, 1);
    bytes_.insert(bytes_.end(), {kClockBitsOutFalling, 0x00, 0x00});
  } else {
    // The last byte's refusal: SDA stays let go through a clock that reads nothing of use.
    bytes_.insert(bytes_.end(), {kClockBitsInRising, 0x00});
    replies_.push_back(Reply::Ignored);
  }
}

std::vector<uint8_t> MpsseI2cCommands::Packet() const {
  std::vector<uint8_t> packet = bytes_;
  packet.push_back(mpsse::kSendImmediate);
  return packet;
}

}  // namespace vorlik::commlib::ftdi
