#include "transports/ftdi/mpsse_i2c.h"

#include <algorithm>

namespace vorlik::commlib::ftdi {

namespace {

constexpr uint32_t kThreePhaseBaseKiloHertz = 20000;  // 60 MHz / 3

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
  return std::max<unsigned>(4, 1600 / std::max<uint32_t>(kiloHertz, 1));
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
          kScl | kSdaOut,
          kScl | kSdaOut};
}

MpsseI2cCommands::MpsseI2cCommands(unsigned holdRepeats) : holdRepeats_(holdRepeats) {}

void MpsseI2cCommands::Pins(bool scl, bool sda, bool driveSda, unsigned repeats) {
  const uint8_t value = (scl ? mpsse::kScl : 0) | (sda ? mpsse::kSdaOut : 0);
  const uint8_t direction = mpsse::kScl | (driveSda ? mpsse::kSdaOut : 0);
  for (unsigned i = 0; i < repeats; ++i)
    bytes_.insert(bytes_.end(), {mpsse::kSetLowPins, value, direction});
}

void MpsseI2cCommands::Start() {
  // SDA high before SCL rises, so a repeated start after a byte is a start too.
  Pins(false, true, true, holdRepeats_);
  Pins(true, true, true, holdRepeats_);
  Pins(true, false, true, holdRepeats_);
  Pins(false, false, true, holdRepeats_);
}

void MpsseI2cCommands::Stop() {
  Pins(false, false, true, holdRepeats_);
  Pins(true, false, true, holdRepeats_);
  Pins(true, true, true, holdRepeats_);
}

void MpsseI2cCommands::WriteByte(uint8_t byte) {
  using namespace mpsse;
  Pins(false, false, true, 1);
  bytes_.insert(bytes_.end(), {kClockBytesOutFalling, 0x00, 0x00, byte});
  // SDA released for the slave's acknowledge.
  Pins(false, true, false, 1);
  bytes_.insert(bytes_.end(), {kClockBitsInRising, 0x00});
  replyIsAcknowledge_.push_back(true);
}

void MpsseI2cCommands::ReadByte(bool acknowledge) {
  using namespace mpsse;
  Pins(false, true, false, 1);
  bytes_.insert(bytes_.end(), {kClockBytesInRising, 0x00, 0x00});
  Pins(false, false, true, 1);
  bytes_.insert(bytes_.end(),
                {kClockBitsOutFalling, 0x00, static_cast<uint8_t>(acknowledge ? 0x00 : 0xFF)});
  replyIsAcknowledge_.push_back(false);
}

std::vector<uint8_t> MpsseI2cCommands::Packet() const {
  std::vector<uint8_t> packet = bytes_;
  packet.push_back(mpsse::kSendImmediate);
  return packet;
}

}  // namespace vorlik::commlib::ftdi
