/*
 * Wraps a bus that an opener makes on demand. Bus opens one when none is held, and each transfer
 * passes its result through CloseIfLost, which drops the bus when it reports a loss, so the next
 * transfer opens again. failure_ keeps the cause of the last failed opening or loss, which
 * Describe shows while no bus is held.
 */
#include "libs/comm/bus/reopening_transport.h"

namespace vorlik::commlib {

ReopeningTransport::ReopeningTransport(const TransportInfo& info, std::string connection,
                                       Opener open, size_t maxMessageBytes)
    : info_(info),
      connection_(std::move(connection)),
      open_(std::move(open)),
      maxMessageBytes_(maxMessageBytes) {
  Bus();
}

ByteTransport* ReopeningTransport::Bus() {
  if (bus_) return bus_.get();
  // Cleared first so a failed attempt reports only its own cause.
  failure_ = {};
  bus_ = open_(&failure_);
  if (bus_ && clockKhz_ != 0) bus_->SetClockKhz(clockKhz_);
  return bus_.get();
}

int32_t ReopeningTransport::CloseIfLost(int32_t result) {
  if (std::string lost = bus_->Lost(); !lost.empty()) {
    failure_ = {result, std::move(lost)};
    bus_.reset();
  }
  return result;
}

std::string ReopeningTransport::Describe() const {
  return bus_ ? bus_->Describe() : connection_ + ": " + failure_.message;
}

int32_t ReopeningTransport::Write(uint8_t slave, std::span<const uint8_t> bytes) {
  ByteTransport* bus = Bus();
  return bus ? CloseIfLost(bus->Write(slave, bytes)) : failure_.code;
}

int32_t ReopeningTransport::WriteRead(uint8_t slave, std::span<const uint8_t> out,
                                      std::span<uint8_t> in) {
  ByteTransport* bus = Bus();
  return bus ? CloseIfLost(bus->WriteRead(slave, out, in)) : failure_.code;
}

int32_t ReopeningTransport::SetClockKhz(uint32_t kiloHertz) {
  if (kiloHertz == 0) return kInvalidParameter;
  clockKhz_ = kiloHertz;
  return bus_ ? CloseIfLost(bus_->SetClockKhz(kiloHertz)) : kOk;
}

}  // namespace vorlik::commlib
