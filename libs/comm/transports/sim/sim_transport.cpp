/*
 * Plays a monitor on a simulated I2C bus behind the ByteTransport interface. CreateSimTransport
 * parses the connection parameters, builds the simulated slave bus from them and hands it to a
 * SimTransport, along with the bus timing, the fault and the message limit. Write and WriteRead
 * both go through Transfer, which drives the slave bus through start, address, bytes and stop. On
 * the way it counts clock periods and bytes in clocks_ and bytes_, then lets BusTiming spend the
 * time they take. Two faults cut each transfer short here; the other two go to the slave bus setup
 * instead.
 */
#include "libs/comm/transports/sim/sim_transport.h"

#include <chrono>
#include <limits>
#include <thread>

#include "libs/comm/bus/connection_string.h"
#include "libs/comm/simulator/sim_slave_bus.h"
#include "libs/comm/transports/sim/bus_timing.h"

namespace vorlik::commlib::sim {

namespace {

// The fault chosen by the "fault" parameter; None leaves the bus working normally.
enum class BusFault {
  None,
  NoAck,      // nothing answers: every transfer ends without acknowledge
  StuckBusy,  // a slave holds the clock low: every transfer times out
  BusyBit,    // the controller's USB and mailbox handshakes never clear their busy bit
  NoBlock,    // the controller refuses a stepping read of more than one 8/16-bit register
};

// Matched by position with kFaults, so both arrays must keep the same order and length.
constexpr std::string_view kFaultNames[] = {"none", "nack", "busy", "busy-bit", "no-block"};
constexpr BusFault kFaults[] = {BusFault::None, BusFault::NoAck, BusFault::StuckBusy,
                                BusFault::BusyBit, BusFault::NoBlock};

// Where a second controller answers: at its own addresses, or behind the first one's I2C master.
constexpr std::string_view kSecondChipPlaces[] = {"own", "master"};

// Each entry gives the key, the description, the kind, the default text, the minimum, the maximum
// and, for a choice, its allowed values.
constexpr ParameterInfo kParameters[] = {
    {"chip", "IC type of the controller the monitor plays", ParameterKind::Integer, "65", 1, 255},
    {"chip2", "IC type of a second controller, at slave 0x6E (ISP 0x98, 0x9A); 0: none",
     ParameterKind::Integer, "0", 0, 255},
    {"chip2-at",
     "own: the second controller answers at its own addresses; master: it sits behind the first "
     "one's I2C master, at the first one's addresses until the host gives it others",
     ParameterKind::Choice, "own", 0, 0, kSecondChipPlaces},
    {"delay-us", "bus time per byte on the wire, in microseconds", ParameterKind::Integer, "0", 0,
     1'000'000},
    {"bus-khz",
     "a clocked I2C bus of this speed, every start, byte and stop counted (0: per byte, see "
     "delay-us); the host's bus speed changes it",
     ParameterKind::Integer, "0", 0, 3'400},
    {"fault",
     "none; nack: nothing answers; busy: a slave holds the clock; busy-bit: the USB and mailbox "
     "handshakes never clear their busy bit; no-block: the controller answers \"Read fail!\" "
     "to a stepping read of more than one 8/16-bit register",
     ParameterKind::Choice, "none", 0, 0, kFaultNames},
    {"timeout-ms", "how long a transfer waits for a slave holding the clock",
     ParameterKind::Integer, "100", 0, 60'000},
    {"message-bytes",
     "the longest message one transfer may carry each way, as on a real bus (8192 on i2c-dev); "
     "0: any",
     ParameterKind::Integer, "0", 0, 1'000'000},
};

constexpr TransportInfo kInfo{"sim", "Simulated monitor", kParameters};

// One simulated bus per connection; clocks_ and bytes_ are per-transfer scratch, so transfers on
// one object must not overlap.
class SimTransport final : public ByteTransport {
 public:
  SimTransport(std::unique_ptr<SimSlaveBus> bus, BusTiming timing, BusFault fault,
               uint32_t timeoutMilliseconds, size_t maxMessageBytes, std::string connection)
      : bus_(std::move(bus)),
        timing_(timing),
        fault_(fault),
        timeout_(timeoutMilliseconds),
        maxMessageBytes_(maxMessageBytes),
        connection_(std::move(connection)) {}

  const TransportInfo& Info() const override { return kInfo; }
  std::string Describe() const override { return "Simulated monitor (" + connection_ + ")"; }
  bool IsSimulated() const override { return true; }
  size_t MaxMessageBytes() const override { return maxMessageBytes_; }
  int32_t PowerCycle() override { return bus_->PowerCycle(); }

  // Zero is refused because a clocked bus needs a speed. A per-byte or untimed bus answers kOk but
  // keeps no speed, so a later request still finds clockKilohertz at 0.
  int32_t SetClockKhz(uint32_t kiloHertz) override {
    if (kiloHertz == 0) return kUnsupportedParameter;
    // A bus without a clock takes no time whatever the host asks for.
    if (timing_.clockKilohertz != 0) timing_.clockKilohertz = kiloHertz;
    return kOk;
  }

  int32_t Write(uint8_t slave, std::span<const uint8_t> bytes) override {
    return Transfer(slave, bytes, {}, false);
  }
  int32_t WriteRead(uint8_t slave, std::span<const uint8_t> out, std::span<uint8_t> in) override {
    return Transfer(slave, out, in, true);
  }

 private:
  // `reads` tells WriteRead from Write, since an empty `out` alone cannot: a Write of nothing
  // still sends its address, but a read with nothing written skips the write phase.
  int32_t Transfer(uint8_t slave, std::span<const uint8_t> out, std::span<uint8_t> in, bool reads) {
    if (out.size() > maxMessageBytes_ || in.size() > maxMessageBytes_) return kInvalidParameter;
    // The whole timeout is spent before failing, as a real controller waits on a held clock; no
    // slave is touched and no bus time is booked.
    if (fault_ == BusFault::StuckBusy) {
      std::this_thread::sleep_for(std::chrono::milliseconds(timeout_));
      return kI2cPollingError;
    }
    // Reset here because a transfer refused for size or StuckBusy returns before reaching this
    // point.
    clocks_ = bytes_ = 0;
    // With NoAck no address goes out at all, so only the stop is counted. Bit 0 is cleared to mark
    // a write address.
    bool acknowledged = fault_ != BusFault::NoAck && Address(slave & 0xFE, !out.empty() || !reads);
    if (acknowledged && !out.empty()) {
      // Every byte up to the first one refused is on the wire, that one included.
      const size_t taken = bus_->WriteBytes(out);
      acknowledged = taken == out.size();
      // For example, five bytes with the third refused: taken is 2, so 3 bytes and 27 clocks are
      // counted.
      Count(kByteClocks, acknowledged ? taken : taken + 1);
    }
    if (acknowledged && reads) {
      acknowledged = Address(slave | 1, true);
      if (acknowledged) {
        bus_->ReadBytes(in);
        Count(kByteClocks, in.size());
      }
    }
    // The stop is sent even after a refusal, so the slave bus always sees the transfer end.
    bus_->Stop();
    clocks_ += kConditionClocks;
    timing_.Spend(clocks_, bytes_);
    return acknowledged ? kOk : kI2cNoAck;
  }

  // A start (or repeated start) with the address byte, when `sent`.
  bool Address(uint8_t addressByte, bool sent) {
    // A WriteRead with empty `out` has no write phase, so its read address comes with the only
    // start.
    if (!sent) return true;
    clocks_ += kConditionClocks;
    Count(kByteClocks);
    return bus_->Start(addressByte);
  }

  // For example, a WriteRead of 1 byte out and 2 in counts 5 bytes and 48 clocks, as
  // TransferClocks(true, 1, 2) gives.
  void Count(uint64_t clocksEach, uint64_t bytes = 1) {
    clocks_ += clocksEach * bytes;
    bytes_ += bytes;
  }

  std::unique_ptr<SimSlaveBus> bus_;
  BusTiming timing_;
  BusFault fault_;
  uint32_t timeout_;
  size_t maxMessageBytes_;
  std::string connection_;
  uint64_t clocks_ = 0;  // of the transfer under way
  uint64_t bytes_ = 0;
};

}  // namespace

const TransportInfo& SimTransportInfo() {
  return kInfo;
}

std::unique_ptr<ByteTransport> CreateSimTransport(std::string_view parameters, std::string* error) {
  const std::optional<ParameterValues> values = ParseParameters(parameters, kParameters, error);
  if (!values) return nullptr;
  BusFault fault = BusFault::None;
  for (size_t i = 0; i < std::size(kFaultNames); ++i)
    if (values->at("fault") == kFaultNames[i]) fault = kFaults[i];
  SimMonitorSetup setup;
  setup.chip = static_cast<int>(IntegerParameter(*values, "chip"));
  setup.secondChip = static_cast<int>(IntegerParameter(*values, "chip2"));
  setup.secondBehindMaster = values->at("chip2-at") == "master";
  setup.busyBitStuck = fault == BusFault::BusyBit;
  setup.blockReadsRefused = fault == BusFault::NoBlock;
  std::unique_ptr<SimSlaveBus> bus = MakeSimMonitorBus(setup, error);
  if (!bus) return nullptr;
  BusTiming timing;
  timing.microsecondsPerByte = IntegerParameter(*values, "delay-us");
  timing.clockKilohertz = IntegerParameter(*values, "bus-khz");
  // The connection text keeps only the chip placement; timing, fault and limits are not part of
  // it.
  std::string connection = "sim:" + std::to_string(setup.chip);
  if (setup.secondChip != 0) connection += ",chip2=" + std::to_string(setup.secondChip);
  if (setup.secondBehindMaster) connection += ",chip2-at=master";
  const uint32_t messageBytes = IntegerParameter(*values, "message-bytes");
  // A message-bytes of 0 becomes the largest size_t, so Transfer's size check never refuses.
  return std::make_unique<SimTransport>(
      std::move(bus), timing, fault, IntegerParameter(*values, "timeout-ms"),
      messageBytes == 0 ? std::numeric_limits<size_t>::max() : messageBytes, std::move(connection));
}

}  // namespace vorlik::commlib::sim
