#include "libs/comm/transports/ftdi/ftdi_transport.h"

#include <algorithm>
#include <chrono>
#include <thread>
#include <vector>

#include "libs/comm/bus/connection_string.h"
#include "libs/comm/bus/reopening_transport.h"
#include "libs/comm/transports/ftdi/mpsse_i2c.h"

namespace vorlik::commlib::ftdi {

namespace {

using Clock = std::chrono::steady_clock;

// Answers per packet: well inside the chip's smallest answer buffer (1 KiB on the FT232H), so
// the chip never stops for want of room while the packet is still being sent.
constexpr size_t kMaxRepliesPerPacket = 512;

constexpr std::string_view kInterfaces[] = {"A", "B"};

constexpr ParameterInfo kParameters[] = {
    {"index", "Which FTDI chip: its place in the list vorlik-cli bus list shows",
     ParameterKind::Integer, "0", 0, 31},
    {"interface", "The chip's MPSSE interface (an FT2232H or FT4232H has A and B)",
     ParameterKind::Choice, "A", 0, 0, kInterfaces},
    {"clock-khz", "The I2C clock in kHz: 100 (standard mode) or 400 (fast mode)",
     ParameterKind::Integer, "100", 10, 1000},
    {"retries", "How often a transfer the slave did not acknowledge is repeated",
     ParameterKind::Integer, "2", 0, 10},
    {"timeout-ms", "The longest wait for the chip's answer, in milliseconds",
     ParameterKind::Integer, "1000", 10, 60000},
};

constexpr TransportInfo kInfo{
    "ftdi", "I2C on an FT232H, FT2232H or FT4232H (MPSSE; AD0 SCL, AD1 and AD2 SDA)", kParameters};

class FtdiTransport final : public ByteTransport {
 public:
  FtdiTransport(const FtdiOptions& options, std::unique_ptr<FtdiPort> port,
                const FtdiDevice& device)
      : options_(options),
        port_(std::move(port)),
        name_("FTDI " + device.chip + " ftdi:" + std::to_string(options.index) + " interface " +
              std::string(kInterfaces[options.interfaceIndex]) +
              (device.serial.empty() ? std::string() : " (serial " + device.serial + ")")) {}

  const TransportInfo& Info() const override { return kInfo; }
  std::string Describe() const override {
    return name_ + " at " + std::to_string(ClockKiloHertz(ClockDivisor(options_.clockKhz))) +
           " kHz";
  }
  uint32_t NoAckRetries() const override { return options_.retries; }
  std::string Lost() const override { return lost_; }

  int32_t Write(uint8_t slave, std::span<const uint8_t> bytes) override {
    return Transfer(slave, bytes, {});
  }
  int32_t WriteRead(uint8_t slave, std::span<const uint8_t> out, std::span<uint8_t> in) override {
    return Transfer(slave, out, in);
  }

  int32_t SetClockKhz(uint32_t kiloHertz) override {
    if (kiloHertz == 0) return kInvalidParameter;
    options_.clockKhz = kiloHertz;
    const uint16_t divisor = ClockDivisor(kiloHertz);
    const uint8_t command[] = {mpsse::kSetDivisor, static_cast<uint8_t>(divisor & 0xFF),
                               static_cast<uint8_t>(divisor >> 8)};
    return Send(command);
  }

  // Sends the set-up and checks that the MPSSE echoes a bad command, so a chip that is not in
  // MPSSE mode or answers out of step is found before the first transfer.
  int32_t Prepare() {
    const uint8_t badCommand[] = {mpsse::kBadCommand, mpsse::kSendImmediate};
    uint8_t echo[2] = {};
    if (int32_t result = Exchange(badCommand, echo); result != kOk) return result;
    if (echo[0] != mpsse::kBadCommandReply || echo[1] != mpsse::kBadCommand) {
      Close("it answered out of step");
      return kFtdiBadCommandTestFail;
    }
    return Send(SetupCommands(ClockDivisor(options_.clockKhz)));
  }

 private:
  // One I2C transfer: start, address, `out`; when `in` is wanted a repeated start (or the only
  // start, without `out`), the address for reading and `in`; stop. Nothing is clocked after a
  // refused address or byte, and no repeated start follows a refusal (the controller would carry
  // out the frame at it): each address byte and each byte of `out` ends its packet (the last
  // one without a read shares its packet with the stop).
  int32_t Transfer(uint8_t slave, std::span<const uint8_t> out, std::span<uint8_t> in) {
    if (!port_) return kFtdiNoDevice;
    const unsigned hold = HoldRepeats(options_.clockKhz);
    MpsseI2cCommands commands(hold);
    size_t received = 0;
    auto send = [&]() {
      const int32_t result = Run(commands, in, received);
      commands = MpsseI2cCommands(hold);
      return result;
    };
    int32_t result = kOk;
    if (!out.empty() || in.empty()) {
      commands.Start();
      commands.WriteByte(slave & 0xFE);
      result = send();
      // One byte a packet: the MPSSE cannot stop on a refusal, and the bytes after a refused one
      // must not reach a slave that may take them. Reads, acknowledged by the master, batch.
      for (size_t i = 0; result == kOk && i < out.size(); ++i) {
        commands.WriteByte(out[i]);
        if (i + 1 < out.size() || !in.empty()) result = send();
      }
    }
    if (result == kOk && !in.empty()) {
      commands.Start();
      commands.WriteByte(slave | 0x01);
      result = send();
      for (size_t i = 0; result == kOk && i < in.size(); ++i) {
        commands.ReadByte(i + 1 < in.size());
        if (commands.ReplyBytes() >= kMaxRepliesPerPacket) result = send();
      }
    }
    if (!port_) return result;
    // Every transfer ends with a stop, a failed one too, so the bus is free for the next.
    commands.Stop();
    const int32_t last = Run(commands, in, received);
    return result != kOk ? result : last;
  }

  // Sends a packet and sorts its answers: acknowledges checked, bytes read stored in `in`.
  int32_t Run(const MpsseI2cCommands& commands, std::span<uint8_t> in, size_t& received) {
    std::vector<uint8_t> replies(commands.ReplyBytes());
    if (int32_t result = Exchange(commands.Packet(), replies); result != kOk) return result;
    bool acknowledged = true;
    for (size_t i = 0; i < replies.size(); ++i) {
      if (commands.ReplyKind(i) == MpsseI2cCommands::Reply::Acknowledge)
        acknowledged = acknowledged && (replies[i] & 0x01) == 0;
      else if (commands.ReplyKind(i) == MpsseI2cCommands::Reply::Data && received < in.size())
        in[received++] = replies[i];
    }
    return acknowledged ? kOk : kI2cNoAck;
  }

  int32_t Send(std::span<const uint8_t> packet) { return Exchange(packet, {}); }

  // Writes a packet and waits, at most the timeout, for exactly `replies.size()` answer bytes.
  int32_t Exchange(std::span<const uint8_t> packet, std::span<uint8_t> replies) {
    if (!port_) return kFtdiNoDevice;
    if (port_->Write(packet) < 0) {
      Close("USB refused a packet: the adapter was unplugged");
      return kFtdiWriteFail;
    }
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(options_.timeoutMs);
    size_t got = 0;
    while (got < replies.size()) {
      const int count = port_->Read(replies.subspan(got));
      if (count < 0) {
        Close("USB gave no answer: the adapter was unplugged");
        return kFtdiReadFail;
      }
      got += static_cast<size_t>(count);
      if (got < replies.size() && Clock::now() >= deadline) {
        Close("the chip did not answer within " + std::to_string(options_.timeoutMs) + " ms");
        return kFtdiReadTimeout;
      }
      if (count == 0) std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
    return kOk;
  }

  // What the chip might still send would be out of step: it is closed, and opened afresh by the
  // reopening transport's next transfer.
  void Close(std::string why) {
    port_.reset();
    lost_ = name_ + " is closed: " + std::move(why);
  }

  FtdiOptions options_;
  std::unique_ptr<FtdiPort> port_;
  std::string name_;
  std::string lost_;
};

}  // namespace

const TransportInfo& FtdiTransportInfo() {
  return kInfo;
}

std::unique_ptr<ByteTransport> OpenFtdiTransport(const FtdiOptions& options, FtdiUsb& usb,
                                                 OpenFailure* failure) {
  auto fail = [&](int32_t code, std::string message) -> std::unique_ptr<ByteTransport> {
    if (failure) *failure = {code, std::move(message)};
    return nullptr;
  };
  const std::string name = "ftdi:" + std::to_string(options.index);
  std::string searchError;
  const std::vector<FtdiDevice> devices = usb.Find(&searchError);
  if (options.index >= devices.size()) {
    if (!searchError.empty())
      return fail(kFtdiNoDevice,
                  "no FTDI device " + name + ": USB cannot be searched (" + searchError + ")");
    return fail(kFtdiNoDevice,
                devices.empty()
                    ? "no FTDI device " + name + ": no FT232H, FT2232H or FT4232H is plugged in"
                    : "no FTDI device " + name + ": only " + std::to_string(devices.size()) +
                          " found (vorlik-cli bus list shows them)");
  }
  const FtdiDevice& device = devices[options.index];
  if (options.interfaceIndex >= device.mpsseInterfaces)
    return fail(kFtdiMpsseModeFail,
                device.mpsseInterfaces == 0
                    ? name + " is an " + device.chip + ", which has no MPSSE to drive I2C"
                    : name + " (" + device.chip + ") has no MPSSE on interface " +
                          std::string(kInterfaces[options.interfaceIndex]));
  std::unique_ptr<FtdiPort> port =
      usb.Open(options.index, options.interfaceIndex, options.timeoutMs, failure);
  if (!port) return nullptr;
  auto transport = std::make_unique<FtdiTransport>(options, std::move(port), device);
  if (const int32_t result = transport->Prepare(); result != kOk)
    return fail(result, name + " (" + device.chip + ") does not answer in MPSSE mode");
  return transport;
}

std::unique_ptr<ByteTransport> CreateFtdiTransport(std::string_view parameters,
                                                   std::string* error) {
  const std::optional<ParameterValues> values =
      ParseParameters(parameters, kInfo.parameters, error);
  if (!values) return nullptr;
  FtdiOptions options;
  options.index = IntegerParameter(*values, "index");
  options.interfaceIndex = values->at("interface") == "A" ? 0 : 1;
  options.clockKhz = IntegerParameter(*values, "clock-khz");
  options.retries = IntegerParameter(*values, "retries");
  options.timeoutMs = IntegerParameter(*values, "timeout-ms");
  return std::make_unique<ReopeningTransport>(
      kInfo, "ftdi:" + std::to_string(options.index), [options](OpenFailure* failure) {
        return OpenFtdiTransport(options, LibFtdiUsb(), failure);
      });
}

}  // namespace vorlik::commlib::ftdi
