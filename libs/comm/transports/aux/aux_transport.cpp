/*
 * Builds the "aux" transport for one DP AUX channel. OpenAuxTransport uses sysfs to find the
 * channel's kernel I2C-over-AUX adapter. It opens that adapter with the i2c-dev transport,
 * reporting failures with AUX result codes, and wraps it in AuxTransport, which forwards every
 * transfer and adds its own info and description. CreateAuxTransport parses a connection string
 * and defers opening to a ReopeningTransport. OpenDpcdChannel gives native DPCD access to the same
 * channel's device node.
 */
#include "libs/comm/transports/aux/aux_transport.h"

#include "libs/comm/bus/connection_string.h"
#include "libs/comm/bus/reopening_transport.h"
#include "libs/comm/transports/aux/aux_channels.h"
#include "libs/comm/transports/i2c_dev/i2c_dev_transport.h"

namespace vorlik::commlib::aux {

namespace {

// The i2c-dev transport reports its failures with these codes rather than its own, so opening and
// transfer errors name AUX. Both opening codes are kAuxInitFail.
constexpr i2c_dev::I2cDevResultCodes kAuxCodes{kAuxInitFail, kAuxInitFail, kAuxWriteFail,
                                               kAuxReadFail};

// Defaults and inclusive ranges the parser applies: channel 0 to 255, default 0; retries 0 to 10,
// default 2.
constexpr ParameterInfo kParameters[] = {
    {"channel", "The AUX channel's number N of /dev/drm_dp_auxN (vorlik-cli bus list names them)",
     ParameterKind::Integer, "0", 0, 255},
    {"retries", "How often a transfer the slave did not acknowledge is repeated",
     ParameterKind::Integer, "2", 0, 10},
};

constexpr TransportInfo kInfo{
    "aux", "The DisplayPort AUX channel of a graphics card's connector: I2C over AUX, DPCD",
    kParameters};

// The channel's own face on the I2C-over-AUX transfers of its adapter.
class AuxTransport final : public ByteTransport {
 public:
  // Takes sole ownership of the opened i2c-dev transport. Only Info and Describe answer for
  // themselves; every other call goes to it.
  AuxTransport(std::unique_ptr<ByteTransport> i2c, std::string description)
      : i2c_(std::move(i2c)), description_(std::move(description)) {}

  const TransportInfo& Info() const override { return kInfo; }
  std::string Describe() const override { return description_; }
  // The kernel cuts every I2C message into AUX transactions of 16 bytes itself; what limits a
  // transfer is the I2C adapter's message size.
  size_t MaxMessageBytes() const override { return i2c_->MaxMessageBytes(); }
  uint32_t NoAckRetries() const override { return i2c_->NoAckRetries(); }
  std::string Lost() const override { return i2c_->Lost(); }
  int32_t Write(uint8_t slave, std::span<const uint8_t> bytes) override {
    return i2c_->Write(slave, bytes);
  }
  int32_t WriteRead(uint8_t slave, std::span<const uint8_t> out, std::span<uint8_t> in) override {
    return i2c_->WriteRead(slave, out, in);
  }
  // AUX runs at its own fixed rate.
  int32_t SetClockKhz(uint32_t kiloHertz) override { return i2c_->SetClockKhz(kiloHertz); }

 private:
  std::unique_ptr<ByteTransport> i2c_;
  std::string description_;
};

std::string DevicePath(unsigned channel) {
  return "/dev/drm_dp_aux" + std::to_string(channel);
}

}  // namespace

const TransportInfo& AuxTransportInfo() {
  return kInfo;
}

std::unique_ptr<ByteTransport> OpenAuxTransport(const AuxOptions& options,
                                                i2c_dev::I2cDevKernel& kernel,
                                                OpenFailure* failure) {
  // Fills *failure only when a caller asks for it, and always yields null, so each early return
  // below reports kAuxInitFail with its message.
  auto fail = [&](std::string message) -> std::unique_ptr<ByteTransport> {
    if (failure) *failure = {kAuxInitFail, std::move(message)};
    return nullptr;
  };
  const std::string name = "aux:" + std::to_string(options.channel);
  // Reading sysfs at open time means a channel that appears later (a cable plugged in) is found by
  // a later attempt.
  const std::optional<AuxChannel> channel = FindAuxChannel(options.root, options.channel);
  if (!channel)
    return fail("no AUX channel " + name + " (" + DevicePath(options.channel) +
                "): vorlik-cli bus list shows those there are");
  // Names the channel by its connector, such as "card0-DP-1", and falls back to the channel's name
  // when it hangs below no connector.
  const std::string where = channel->connector.empty() ? channel->name : channel->connector;
  if (!channel->i2cAdapter)
    return fail(name + " (" + where + ") has no I2C-over-AUX adapter in the kernel");
  i2c_dev::I2cDevOptions i2c;
  i2c.bus = *channel->i2cAdapter;
  i2c.retries = options.retries;
  i2c.codes = kAuxCodes;
  // The same root is passed on, so the adapter's device node is looked up under the same tree as
  // the channel.
  i2c.root = options.root;
  std::unique_ptr<ByteTransport> transport = i2c_dev::OpenI2cDevTransport(i2c, kernel, failure);
  // The i2c-dev open has already filled *failure, with the AUX codes set above.
  if (!transport) return nullptr;
  // For example, channel 0 on card0-DP-1 with adapter 5 is described as "AUX aux:0 card0-DP-1 (I2C
  // over AUX through /dev/i2c-5)".
  return std::make_unique<AuxTransport>(
      std::move(transport), "AUX " + name + " " + where + " (I2C over AUX through /dev/i2c-" +
                                std::to_string(i2c.bus) + ")");
}

std::unique_ptr<DpcdChannel> OpenDpcdChannel(const std::filesystem::path& root, unsigned channel,
                                             DpcdAccess access, OpenFailure* failure) {
  // Drops the leading '/' of "/dev/drm_dp_auxN". Joining an absolute path would replace `root`
  // entirely, so "/" plus "dev/drm_dp_aux0" keeps the device under root.
  return DpcdChannel::Open(root / DevicePath(channel).substr(1), access, failure);
}

std::unique_ptr<ByteTransport> CreateAuxTransport(std::string_view parameters, std::string* error) {
  const std::optional<ParameterValues> values =
      ParseParameters(parameters, kInfo.parameters, error);
  if (!values) return nullptr;
  AuxOptions options;
  options.channel = IntegerParameter(*values, "channel");
  options.retries = IntegerParameter(*values, "retries");
  return std::make_unique<ReopeningTransport>(
      kInfo, "aux:" + std::to_string(options.channel), [options](OpenFailure* failure) {
        return OpenAuxTransport(options, i2c_dev::LinuxI2cDevKernel(), failure);
      },
      i2c_dev::kMaxMessageBytes);
}

}  // namespace vorlik::commlib::aux
